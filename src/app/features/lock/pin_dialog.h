#pragma once
// The gate that screens call before opening a protected page, and the PIN dialog with its
// app-wide cool-down. The shell applies the lock through ShellLock (features/home).

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "base/container.h"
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

}  // namespace qv
