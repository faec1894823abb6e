#pragma once
// State of the update screen: whether an update is required and opening the store.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "base/container.h"
#include "base/stream.h"
#include "features/page/page_state.h"

namespace qv {

class UpdatePageState : public qv::PageState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the router makes the page's state")
    Q_PROPERTY(bool canUpdate READ canUpdate NOTIFY changed)
    Q_PROPERTY(QString storeUrl READ storeUrl NOTIFY changed)
public:
    explicit UpdatePageState(state::Container &container, QObject *parent = nullptr);

    bool canUpdate() const;
    QString storeUrl() const;

    // Opens the store address with the system's handler; the outcome is not looked at.
    Q_INVOKABLE void openStore();

private:
    Subscription m_update;
};

}  // namespace qv
