#pragma once
// The page of "/": loads the user's sites, settles the site the app works on (the picker when
// there are several), and shows the shell of that site. The shell is made per site: another
// site ends the old site's shell, and with it that site's background work.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

#include "base/container.h"
#include "base/stream.h"
#include "features/home/home_shell.h"
#include "features/page/page_state.h"
#include "models/user_site.h"
#include "state/home_sites.h"

namespace qv::engine {
class Channels;
}

namespace qv {

class HomeGateState : public qv::PageState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the router makes the page's state")
    Q_PROPERTY(Face face READ face NOTIFY gateChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY gateChanged)
    // One card per site: id, title, subtitle.
    Q_PROPERTY(QVariantList pickerSites READ pickerSites NOTIFY gateChanged)
    Q_PROPERTY(qv::HomeShellState *shell READ shell NOTIFY gateChanged)
public:
    enum Face { Loading, Error, NoSite, Picker, Shell };
    Q_ENUM(Face)

    explicit HomeGateState(state::Container &container, QObject *parent = nullptr);
    ~HomeGateState() override;

    Face face() const { return m_face; }
    QString errorText() const { return m_errorText; }
    QVariantList pickerSites() const;
    HomeShellState *shell() const { return m_shell; }

    Q_INVOKABLE void retry();
    Q_INVOKABLE void logout();
    Q_INVOKABLE void pick(const QString &siteId);
    void pageClosed() override;
    // The device's copy of the account's sites, shown while the first load still runs.
    void showKeptWhileLoading(HomeSites kept);

Q_SIGNALS:
    void gateChanged();

private:
    void update();
    void show(Face face, const UserSite *site = nullptr);
    void endShell();
    void selectSoon(const QString &siteId);
    void onConnectivity(const QStringList &kinds);
    void onSelection();
    void stopListening();

    Face m_face = Loading;
    QString m_errorText;
    QList<UserSite> m_sites;  // the list on show
    HomeShellState *m_shell = nullptr;
    bool m_selecting = false;
    // The last selection seen, and whether a cleared one ended the device's kept choice.
    std::optional<QString> m_selected;
    bool m_keptChoiceDropped = false;
    std::optional<HomeSites> m_keptWhileLoading;
    Subscription m_sitesWatch;
    Subscription m_selectedWatch;
    std::shared_ptr<engine::Channels> m_channels;
    QMetaObject::Connection m_connectivity;
};

PageRoute homeRoute();

}  // namespace qv
