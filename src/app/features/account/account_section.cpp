#include "account_section.h"

#include <QQmlEngine>

#include "base/async.h"
#include "core/links.h"
#include "core/format.h"
#include "core/qv_dialogs.h"
#include "core/qv_snackbar.h"
#include "data/operator_repository.h"
#include "data/profile_repository.h"
#include "features/page/page_state.h"
#include "state/data_providers.h"

namespace qv {

namespace {

const QString kProductInitial = QStringLiteral("Q");
const QString kNotDone = QStringLiteral("Non riuscito, riprova");

void snack(const QPointer<state::Container> &c, const QString &text)
{
    if (c)
        c->read(snackbarProvider)->show(text);
}

QString siteNameOf(const UserSite &site) { return site.businessName().value_or(site.businessType()); }

}  // namespace

QString accountLetter(const SessionState &session)
{
    const auto *signedIn = std::get_if<SessionAuthenticated>(&session);
    if (!signedIn)
        return kProductInitial;
    QString letter;
    if (signedIn->name && !signedIn->name->isEmpty())
        letter = firstCharacter(*signedIn->name);
    else if (signedIn->email)
        letter = firstCharacter(*signedIn->email);
    return letter.trimmed().isEmpty() ? kProductInitial : letter.toUpper();
}

QUrl siteAddressLink(const UserSite &site)
{
    QString address = site.siteUrl().value_or(site.subdomainUrl().value_or(QString())).trimmed();
    if (address.isEmpty())
        return {};
    // Only a scheme before "://" counts: "www.bottega.it:8080" has none.
    if (!address.contains(QStringLiteral("://")))
        address.prepend(QStringLiteral("https://"));
    return webLink(address);
}

// ---------------------------------------------------------------------------------------------

OnCallTileState::OnCallTileState(state::Container &container, UserSite site, QObject *parent)
    : QObject(parent), m_container(&container), m_site(std::move(site))
{
    fireAndForget(load(), QStringLiteral("disponibilità alle chiamate"));
}

OnCallTileState::~OnCallTileState() = default;

QString OnCallTileState::subtitle() const
{
    if (!m_value)
        return QStringLiteral("Carico…");
    return QStringLiteral("Se attivo, il centralino ti fa squillare per ") + siteNameOf(m_site);
}

QCoro::Task<void> OnCallTileState::load()
{
    QPointer<OnCallTileState> self(this);
    QPointer<state::Container> c = m_container;
    if (!c)
        co_return;
    std::shared_ptr<ProfileRepository> profile = c->read(profileRepositoryProvider);
    const QString siteId = m_site.id();
    bool value = false;
    try {
        value = co_await profile->onCall(siteId);
    } catch (...) {
        value = false;  // the switch shows off and can be used
    }
    if (!self)
        co_return;
    m_value = value;
    Q_EMIT changed();
}

void OnCallTileState::set(bool onCall)
{
    if (!switchEnabled())
        return;
    fireAndForget(save(onCall), QStringLiteral("disponibilità alle chiamate"));
}

QCoro::Task<void> OnCallTileState::save(bool onCall)
{
    QPointer<OnCallTileState> self(this);
    QPointer<state::Container> c = m_container;
    if (!c)
        co_return;
    m_saving = true;
    Q_EMIT changed();
    std::shared_ptr<ProfileRepository> profile = c->read(profileRepositoryProvider);
    const QString siteId = m_site.id();
    std::optional<bool> confirmed;
    try {
        confirmed = co_await profile->setOnCall(siteId, onCall);
    } catch (...) {
    }
    if (!self)
        co_return;
    if (confirmed)
        m_value = *confirmed;  // what the service holds, not what was asked
    else
        snack(c, kNotDone);
    m_saving = false;
    Q_EMIT changed();
}

OperatorOnCallTileState::OperatorOnCallTileState(state::Container &container, bool initialOnCall, QObject *parent)
    : QObject(parent), m_container(&container), m_initial(initialOnCall)
{}

OperatorOnCallTileState::~OperatorOnCallTileState() = default;

QString OperatorOnCallTileState::subtitle() const
{
    return value() ? QStringLiteral("Riceverai le chiamate quando l'assistenza le inoltra")
                   : QStringLiteral("Le chiamate inoltrate non ti faranno squillare");
}

void OperatorOnCallTileState::set(bool onCall)
{
    if (m_saving)
        return;
    fireAndForget(save(onCall), QStringLiteral("disponibilità per l'assistenza"));
}

QCoro::Task<void> OperatorOnCallTileState::save(bool onCall)
{
    QPointer<OperatorOnCallTileState> self(this);
    QPointer<state::Container> c = m_container;
    if (!c)
        co_return;
    m_saving = true;
    Q_EMIT changed();
    std::shared_ptr<OperatorRepository> repo = c->read(operatorRepositoryProvider);
    std::optional<bool> confirmed;
    try {
        confirmed = co_await repo->setOnCall(onCall);
    } catch (...) {
    }
    if (!self)
        co_return;
    if (confirmed)
        m_value = *confirmed;
    else
        snack(c, kNotDone);
    m_saving = false;
    Q_EMIT changed();
}

// ---------------------------------------------------------------------------------------------

AccountSectionState::AccountSectionState(state::Container &container, UserSite site, QObject *parent)
    : qv::PageState(container, parent), m_site(std::move(site))
{
    m_session = container.listen(sessionProvider, [this] { Q_EMIT changed(); });
    m_operatorStatus = container.listen(operatorStatusProvider, [this] {
        rebuildTiles();
        Q_EMIT changed();
    });
}

AccountSectionState::~AccountSectionState() = default;

SessionState AccountSectionState::session() const
{
    return m_container ? m_container->read(sessionProvider) : SessionState(SessionUnauthenticated{});
}

QString AccountSectionState::letter() const { return accountLetter(session()); }

QString AccountSectionState::title() const
{
    const SessionState s = session();
    const auto *signedIn = std::get_if<SessionAuthenticated>(&s);
    return signedIn && signedIn->name ? *signedIn->name : QStringLiteral("Il tuo account");
}

QString AccountSectionState::subtitle() const
{
    const SessionState s = session();
    const auto *signedIn = std::get_if<SessionAuthenticated>(&s);
    return signedIn ? signedIn->email.value_or(QString()) : QString();
}

QString AccountSectionState::siteName() const { return siteNameOf(m_site); }

void AccountSectionState::setExpanded(bool expanded)
{
    if (expanded == m_expanded)
        return;
    m_expanded = expanded;
    rebuildTiles();
    Q_EMIT changed();
}

void AccountSectionState::rebuildTiles()
{
    const bool wantsOnCall = m_expanded && m_site.hasModule(QStringLiteral("voce"));
    if (!wantsOnCall && m_onCall) {
        m_onCall->deleteLater();
        m_onCall.clear();
    }
    if (wantsOnCall && !m_onCall && m_container)
        m_onCall = new OnCallTileState(*m_container, m_site, this);

    std::optional<bool> operatorOnCall;
    if (m_container) {
        const state::AsyncValue<OperatorStatus> status = m_container->read(operatorStatusProvider);
        if (status.hasValue() && status.value().isOperator())
            operatorOnCall = status.value().onCall();
    }
    const bool wantsOperator = m_expanded && operatorOnCall;
    if (!wantsOperator && m_operator) {
        m_operator->deleteLater();
        m_operator.clear();
    }
    if (wantsOperator && !m_operator)
        m_operator = new OperatorOnCallTileState(*m_container, *operatorOnCall, this);
}

void AccountSectionState::openModules()
{
    if (!showsModules())
        return;
    if (m_container)
        openPage(openScreen(Screen::Modules, *m_container, m_site));
}

void AccountSectionState::openAlexa()
{
    if (m_container)
        openPage(openScreen(Screen::Alexa, *m_container, m_site));
}

void AccountSectionState::changeSite()
{
    if (m_container)
        fireAndForget(m_container->notifier(selectedSiteIdProvider).select(std::nullopt), QStringLiteral("cambio sito"));
}

void AccountSectionState::editPhone() { fireAndForget(editPhoneDialog(), QStringLiteral("telefono")); }

void AccountSectionState::logout() { fireAndForget(confirmLogout(), QStringLiteral("uscita dall'account")); }

QCoro::Task<void> AccountSectionState::editPhoneDialog()
{
    QPointer<AccountSectionState> self(this);
    QPointer<state::Container> c = m_container;
    if (!c)
        co_return;
    std::shared_ptr<ProfileRepository> profile = c->read(profileRepositoryProvider);
    QString current;
    bool readFailed = false;
    try {
        const std::optional<QString> stored = co_await profile->phone();
        current = stored.value_or(QString());
    } catch (...) {
        readFailed = true;
    }
    if (!self || !c)
        co_return;
    // The dialog's items go with the event loop's next turn; the model must not go before them.
    std::shared_ptr<PhoneDialogModel> model(new PhoneDialogModel(current, readFailed),
                                            [](PhoneDialogModel *m) { m->deleteLater(); });
    QQmlEngine::setObjectOwnership(model.get(), QQmlEngine::CppOwnership);
    std::shared_ptr<QvDialogs> dialogs = c->read(dialogsProvider);
    const QUrl url = moduleFile("features/account/PhoneDialog.qml");
    const QVariantMap props{{QStringLiteral("model"), QVariant::fromValue(static_cast<QObject *>(model.get()))}};
    const QVariant result = co_await dialogs->openDialog(url, props);
    if (!self || !c || result.metaType() != QMetaType::fromType<bool>() || !result.toBool())
        co_return;
    const QString phone = model->phone().trimmed();
    if (readFailed && phone.isEmpty())
        co_return;  // the real number was never seen: an empty field must not wipe it
    bool saved = false;
    try {
        const std::optional<QString> stored = co_await profile->updatePhone(phone);
        Q_UNUSED(stored);
        saved = true;
    } catch (...) {
    }
    if (self)
        snack(c, saved ? QStringLiteral("Telefono salvato") : QStringLiteral("Salvataggio non riuscito"));
}

QCoro::Task<void> AccountSectionState::confirmLogout()
{
    QPointer<state::Container> c = m_container;
    if (!c)
        co_return;
    std::shared_ptr<QvDialogs> dialogs = c->read(dialogsProvider);
    // Started outside the co_await: GCC 12 destroys temporaries of its operand twice.
    QCoro::Task<bool> asked = dialogs->confirm(QStringLiteral("Vuoi uscire dall'account?"), QString(), QStringLiteral("Esci"),
                                               QStringLiteral("Annulla"), true);
    const bool out = co_await std::move(asked);
    if (out && c)
        co_await c->notifier(sessionProvider).logout();
}

}  // namespace qv
