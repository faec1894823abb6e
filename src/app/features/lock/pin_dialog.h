#pragma once
// The gate that screens call before opening a protected page, the PIN dialog with its
// app-wide cool-down, and the lock state the home shell watches for a site.

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "base/container.h"
#include "base/stream.h"
#include "features/page/page_state.h"
#include "state/kiosk.h"

namespace qv {

class QvDialogRequest;

// Wrong PINs since the last correct one or the last cool-down start, and the end of the
// running cool-down; one for the whole app, shared by every PIN dialog, never stored.
struct PinCoolDown {
    static constexpr int kAttempts = 3;
    static constexpr qint64 kCoolDownMs = 30'000;
    int failedPinAttempts = 0;
    QDateTime pinCoolDownUntil;

    // Whole seconds left (the running second counted as begun); 0 when no cool-down runs.
    int secondsLeft(const QDateTime &now) const;
};

extern const state::Provider<std::shared_ptr<PinCoolDown>> pinCoolDownProvider;

class PinDialogState : public qv::PageState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("opened by askKioskPin")
    Q_PROPERTY(Mode mode READ mode NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString dots READ dots NOTIFY changed)
    Q_PROPERTY(bool backspaceEnabled READ backspaceEnabled NOTIFY changed)
    Q_PROPERTY(QString passwordText READ passwordText WRITE setPasswordText NOTIFY passwordTextChanged)
    Q_PROPERTY(QString unlockLabel READ unlockLabel NOTIFY changed)
    Q_PROPERTY(bool unlockEnabled READ unlockEnabled NOTIFY changed)
public:
    enum Mode { Keypad, Password };
    Q_ENUM(Mode)

    static constexpr const char *kWrongPin = "PIN sbagliato.";
    static constexpr const char *kUnknownAccount = "Account non riconosciuto: esci e rientra.";
    // Shown when the site's lock settings cannot be read: only the password can unlock.
    static constexpr const char *kUnreadableLock = "Impostazioni del blocco non leggibili: sblocca con la password dell'account.";

    PinDialogState(state::Container &container, KioskConfig config, Mode mode = Keypad, QString error = {},
                   QObject *parent = nullptr);
    ~PinDialogState() override;

    Mode mode() const { return m_mode; }
    QString title() const;
    QString dots() const;
    QString typed() const { return m_typed; }
    bool backspaceEnabled() const { return !m_typed.isEmpty(); }
    QString passwordText() const { return m_password; }
    void setPasswordText(const QString &text);
    QString unlockLabel() const;
    bool unlockEnabled() const { return !m_busy; }
    // Set once the dialog closed: its answer.
    std::optional<bool> outcome() const { return m_outcome; }

    static QString coolDownText(int seconds);

    // The request that shows this dialog; closing goes through it.
    void attach(QvDialogRequest *request);

    Q_INVOKABLE void pressDigit(int digit);
    Q_INVOKABLE void backspace();
    Q_INVOKABLE void forgotPin();
    Q_INVOKABLE void submitPassword();
    Q_INVOKABLE void cancel();

Q_SIGNALS:
    void passwordTextChanged();

private:
    QCoro::Task<void> checkPassword();
    void close(bool ok);
    QDateTime now() const;

    KioskConfig m_config;
    std::shared_ptr<PinCoolDown> m_coolDown;
    std::shared_ptr<const Clock> m_clock;
    QPointer<QvDialogRequest> m_request;
    Mode m_mode = Keypad;
    QString m_typed;
    QString m_password;
    std::optional<bool> m_outcome;
};

// Shows the PIN dialog for `config`; true only when it closed with a correct PIN or password.
// It does not unlock by itself.
QCoro::Task<bool> askKioskPin(state::Container &container, KioskConfig config);

// True when the caller may open the protected page. An unlocked device passes; otherwise it
// waits for the site's settings: unusable settings pass, usable ones ask for the PIN, and
// settings that cannot be read ask for the account password. A correct answer unlocks.
QCoro::Task<bool> kioskGate(state::Container &container, QString siteId);

// The lock of one site as the home shell shows it. While the settings load, or when they
// cannot be read, the device counts as locked with no section open, unless it is unlocked.
class KioskLockState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the shell for its site")
    Q_PROPERTY(bool usable READ usable NOTIFY changed)
    Q_PROPERTY(bool locked READ locked NOTIFY changed)
    Q_PROPERTY(bool unlocked READ unlocked NOTIFY changed)
    // The rail's lock button: none, "Sblocca la postazione (PIN)" or "Riblinda la postazione".
    Q_PROPERTY(bool showsLockButton READ showsLockButton NOTIFY changed)
    Q_PROPERTY(QString lockButtonTooltip READ lockButtonTooltip NOTIFY changed)
public:
    KioskLockState(state::Container &container, QString siteId, QObject *parent = nullptr);
    ~KioskLockState() override;

    bool usable() const;
    bool locked() const;
    bool unlocked() const;
    bool showsLockButton() const;
    QString lockButtonTooltip() const;
    // Whether the tab `key` may open now.
    Q_INVOKABLE bool allows(const QString &key) const;
    // The lock button: asks and unlocks while locked, locks again while unlocked.
    Q_INVOKABLE void toggle();
    Q_INVOKABLE void unlock();
    Q_INVOKABLE void lock();

Q_SIGNALS:
    void changed();
    // The lock came back (time over, "Riblinda", or new settings): protected pages close.
    void relocked();

private:
    void update();

    QPointer<state::Container> m_container;
    QString m_siteId;
    Subscription m_config;
    Subscription m_unlock;
    bool m_wasLocked = false;
};

}  // namespace qv
