#pragma once
// State of the update screen: whether an update is required and opening the store.

#include <QObject>
#include <QPointer>
#include <QString>

#include "base/stream.h"
#include "base/container.h"

namespace qv {

class UpdatePageState : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool canUpdate READ canUpdate NOTIFY changed)
    Q_PROPERTY(QString storeUrl READ storeUrl NOTIFY changed)
public:
    explicit UpdatePageState(state::Container &container, QObject *parent = nullptr);

    bool canUpdate() const;
    QString storeUrl() const;

    // Opens the store address with the system's handler; the outcome is not looked at.
    Q_INVOKABLE void openStore();

Q_SIGNALS:
    void changed();

private:
    QPointer<state::Container> m_container;
    Subscription m_update;
};

}  // namespace qv
