#pragma once
// State of the login screen: the three steps (e-mail, e-mailed code, password), one request
// at a time behind the busy flag, the error line, the reviewer rule and the hidden switch of
// the API environment (ten quick taps on the footer).

#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

#include "base/container.h"
#include "base/stream.h"
#include "core/config.h"
#include "features/page/page_state.h"

namespace qv {

class LoginPageState : public qv::PageState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the router makes the page's state")
    Q_PROPERTY(Step step READ step NOTIFY changed)
    Q_PROPERTY(QString emailText READ emailText WRITE setEmailText NOTIFY fieldsChanged)
    Q_PROPERTY(QString codeText READ codeText WRITE setCodeText NOTIFY fieldsChanged)
    Q_PROPERTY(QString passwordText READ passwordText WRITE setPasswordText NOTIFY fieldsChanged)
    // The main and secondary buttons: off while a request runs.
    Q_PROPERTY(bool actionsEnabled READ actionsEnabled NOTIFY changed)
    Q_PROPERTY(QString heading READ heading NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(QString mainLabel READ mainLabel NOTIFY changed)
    Q_PROPERTY(QStringList secondaryLabels READ secondaryLabels NOTIFY changed)
    Q_PROPERTY(bool showsEmailField READ showsEmailField NOTIFY changed)
    Q_PROPERTY(bool showsPasswordField READ showsPasswordField NOTIFY changed)
    Q_PROPERTY(bool showsCodeField READ showsCodeField NOTIFY changed)
    Q_PROPERTY(QString footerText READ footerText NOTIFY footerChanged)
    Q_PROPERTY(QColor footerColor READ footerColor NOTIFY footerChanged)
    Q_PROPERTY(int footerWeight READ footerWeight NOTIFY footerChanged)
public:
    enum Step { Email, Code, Password };
    Q_ENUM(Step)

    static constexpr int kCodeLength = 6;
    static constexpr int kTapsToSwitch = 10;
    static constexpr qint64 kTapGapMs = 2000;

    explicit LoginPageState(state::Container &container, QObject *parent = nullptr);
    ~LoginPageState() override;

    Step step() const { return m_step; }
    QString emailText() const { return m_email; }
    QString codeText() const { return m_code; }
    QString passwordText() const { return m_password; }
    void setEmailText(const QString &text);
    void setCodeText(const QString &text);  // at most six characters are kept
    void setPasswordText(const QString &text);
    bool actionsEnabled() const { return !m_busy; }
    QString info() const { return m_info; }
    QString heading() const;
    QString subtitle() const;
    QString mainLabel() const;
    QStringList secondaryLabels() const;
    bool showsEmailField() const { return m_step != Code; }
    bool showsPasswordField() const { return m_step == Password; }
    bool showsCodeField() const { return m_step == Code; }
    QString footerText() const;
    QColor footerColor() const;
    int footerWeight() const;

    // The e-mail as sent: trimmed and lower-cased.
    QString email() const;

    // Switches the step; clears the error and the info text, keeps what was typed.
    Q_INVOKABLE void go(qv::LoginPageState::Step step);

    QCoro::Task<void> sendCode();
    QCoro::Task<void> verify();
    QCoro::Task<void> loginWithPassword();
    QCoro::Task<void> forceDevForReviewer();
    QCoro::Task<void> onFooterTap();

    // What the page's controls do.
    Q_INVOKABLE void mainAction();
    Q_INVOKABLE void secondaryAction(int index);
    // Enter in the e-mail field: sends the code in the e-mail step. Enter in the password
    // field: signs in. Neither starts a second request while one runs.
    Q_INVOKABLE void emailEntered();
    Q_INVOKABLE void passwordEntered();
    // A change typed in the code field: the sixth character checks the code by itself.
    Q_INVOKABLE void codeEdited(const QString &text);
    Q_INVOKABLE void footerTapped();
    // The page went away: answers that arrive later change nothing.
    void pageClosed() override;

Q_SIGNALS:
    void fieldsChanged();
    void footerChanged();
    // The code step was shown afresh (also again over itself): the code field takes the focus.
    void codeStepShown();

private:
    QCoro::Task<void> sendCodeSteps();
    QCoro::Task<void> verifySteps(QString email, QString code);
    QCoro::Task<void> passwordSteps();
    QCoro::Task<void> showEnvSwitched(AppEnv env);
    bool isDev() const;
    void showCodeStep(const QString &info);
    bool emailLooksValid();

    Subscription m_env;
    QString m_email;
    QString m_code;
    QString m_password;
    Step m_step = Email;
    QString m_info;
    int m_footerTaps = 0;
    QDateTime m_lastFooterTap = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
};

}  // namespace qv
