#pragma once
// The account block at the end of the dashboard: who is signed in, the on-call switches, the
// site's modules, voice-assistant linking, the change of site, the user's phone and sign-out.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "base/container.h"
#include "base/stream.h"
#include "features/page/page_state.h"
#include "features/screens/screen_registry.h"
#include "models/user_site.h"
#include "state/session.h"

namespace qv {

// The avatar's letter: the first character (a whole one) of the name, else of the e-mail,
// upper-cased; "Q" when neither has one or nobody is signed in.
QString accountLetter(const SessionState &session);

// The address to open for a site's public pages: `siteUrl`, else `subdomainUrl`, with
// "https://" put in front when it has no scheme; empty unless it is http(s) with a host and
// no user part.
QUrl siteAddressLink(const UserSite &site);

// The user's availability for the site's phone line.
class OnCallTileState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the account section")
    Q_PROPERTY(bool known READ known NOTIFY changed)
    Q_PROPERTY(bool checked READ checked NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    Q_PROPERTY(bool switchEnabled READ switchEnabled NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
public:
    OnCallTileState(state::Container &container, UserSite site, QObject *parent = nullptr);
    ~OnCallTileState() override;

    std::optional<bool> value() const { return m_value; }
    bool known() const { return m_value.has_value(); }
    bool checked() const { return m_value.value_or(false); }
    bool saving() const { return m_saving; }
    bool switchEnabled() const { return m_value && !m_saving; }
    QString subtitle() const;

    // Loads once, as the tile is made.
    QCoro::Task<void> load();
    Q_INVOKABLE void set(bool onCall);

Q_SIGNALS:
    // Also after a failed save, so a switch moved by hand goes back to the confirmed value.
    void changed();

private:
    QCoro::Task<void> save(bool onCall);
    QPointer<state::Container> m_container;
    UserSite m_site;
    std::optional<bool> m_value;
    bool m_saving = false;
};

// The support operator's availability for forwarded calls.
class OperatorOnCallTileState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the account section")
    Q_PROPERTY(bool checked READ value NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
public:
    OperatorOnCallTileState(state::Container &container, bool initialOnCall, QObject *parent = nullptr);
    ~OperatorOnCallTileState() override;

    bool value() const { return m_value.value_or(m_initial); }
    bool saving() const { return m_saving; }
    QString subtitle() const;
    Q_INVOKABLE void set(bool onCall);

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<void> save(bool onCall);
    QPointer<state::Container> m_container;
    bool m_initial;
    std::optional<bool> m_value;
    bool m_saving = false;
};

// The phone dialog's field and what it tells about the current number.
class PhoneDialogModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the account section")
    Q_PROPERTY(QString phone READ phone WRITE setPhone NOTIFY phoneChanged)
    Q_PROPERTY(bool readFailed READ readFailed CONSTANT)
    Q_PROPERTY(QString note READ note CONSTANT)
public:
    static constexpr const char *kReadFailed =
        "Non siamo riusciti a leggere il numero attuale: lascia il campo vuoto per non cambiarlo.";

    PhoneDialogModel(QString phone, bool readFailed, QObject *parent = nullptr)
        : QObject(parent), m_phone(std::move(phone)), m_readFailed(readFailed)
    {}
    QString phone() const { return m_phone; }
    void setPhone(const QString &phone)
    {
        if (phone != m_phone) {
            m_phone = phone;
            Q_EMIT phoneChanged();
        }
    }
    bool readFailed() const { return m_readFailed; }
    QString note() const { return m_readFailed ? QString::fromUtf8(kReadFailed) : QString(); }

Q_SIGNALS:
    void phoneChanged();

private:
    QString m_phone;
    bool m_readFailed;
};

class AccountSectionState : public qv::PageState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the dashboard for its site")
    Q_PROPERTY(QString letter READ letter NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(bool expanded READ expanded WRITE setExpanded NOTIFY changed)
    Q_PROPERTY(qv::OnCallTileState *onCallTile READ onCallTile NOTIFY changed)
    Q_PROPERTY(qv::OperatorOnCallTileState *operatorTile READ operatorTile NOTIFY changed)
    Q_PROPERTY(bool showsModules READ showsModules NOTIFY changed)
    Q_PROPERTY(QString siteName READ siteName NOTIFY changed)
public:
    AccountSectionState(state::Container &container, UserSite site, QObject *parent = nullptr);
    ~AccountSectionState() override;

    const UserSite &site() const { return m_site; }
    QString letter() const;
    QString title() const;
    QString subtitle() const;
    bool expanded() const { return m_expanded; }
    // Expanding makes the switches afresh; collapsing drops them.
    void setExpanded(bool expanded);
    OnCallTileState *onCallTile() const { return m_onCall; }
    OperatorOnCallTileState *operatorTile() const { return m_operator; }
    bool showsModules() const { return m_site.isOwner(); }
    // businessName, else businessType.
    QString siteName() const;

    Q_INVOKABLE void openModules();
    Q_INVOKABLE void openAlexa();
    Q_INVOKABLE void changeSite();
    Q_INVOKABLE void editPhone();
    Q_INVOKABLE void logout();

    QCoro::Task<void> editPhoneDialog();
    QCoro::Task<void> confirmLogout();

private:
    void rebuildTiles();
    SessionState session() const;

    UserSite m_site;
    Subscription m_session;
    Subscription m_operatorStatus;
    bool m_expanded = false;
    QPointer<OnCallTileState> m_onCall;
    QPointer<OperatorOnCallTileState> m_operator;
};

}  // namespace qv
