#include "voce_page.h"

#include <QColor>

#include <stdexcept>

#include "call/call_service.h"
#include "core/api_client.h"
#include "core/format.h"
#include "core/qv.h"
#include "core/qv_dialogs.h"
#include "core/qv_snackbar.h"
#include "features/voce/in_call_screen.h"
#include "features/voce/voce_config_page.h"
#include "features/voce/voce_call_page.h"
#include "state/data_providers.h"

namespace qv {

namespace {

const QString kGreen = QStringLiteral("#1D6B34");
const QString kBlue = QStringLiteral("#17337F");
const QString kRed = QStringLiteral("#C93A32");
const QString kAmber = QStringLiteral("#F0B114");
const QString kGrey = QStringLiteral("#57607E");

int digitCount(const QString &text)
{
    int n = 0;
    for (QChar c : text)
        n += c.isDigit() && c.unicode() < 128;
    return n;
}

QString badgeOf(const QString &name)
{
    const QString first = firstCharacter(name);
    return first.isEmpty() ? QStringLiteral("?") : first.toUpper();
}

QVariantMap numberChoice(const AddressBookNumber &n)
{
    return {{QStringLiteral("number"), n.number},
            {QStringLiteral("label"), n.labelKind == QStringLiteral("custom") ? n.customLabel : QString()}};
}

}  // namespace

QString voceDurationLabel(qint64 seconds)
{
    if (seconds < 60)
        return QString::number(seconds) + u's';
    return QStringLiteral("%1m %2s").arg(seconds / 60).arg(seconds % 60);
}

QString dialableNumber(const QString &typed)
{
    QString out;
    for (QChar c : typed)
        if ((c >= u'0' && c <= u'9') || c == u'+')
            out.append(c);
    return out;
}

VoceCallStatus voceCallStatus(bool live, const std::optional<QString> &outcome)
{
    if (live)
        return {QStringLiteral("In corso"), kGreen};
    if (outcome == QStringLiteral("answered"))
        return {QStringLiteral("Risposta"), kBlue};
    if (outcome == QStringLiteral("missed"))
        return {QStringLiteral("Persa"), kRed};
    if (outcome == QStringLiteral("message"))
        return {QStringLiteral("Messaggio"), kAmber};
    return {QStringLiteral("Assistente"), kGrey};
}

KeyedListModel::Row callTileRow(const VoceCallRow &call)
{
    const QString outcome = call.outcome().value_or(QString());
    const VoceCallStatus status = voceCallStatus(call.live(), call.outcome());
    const bool missed = !call.live() && outcome == QStringLiteral("missed");
    QString icon, iconColour;
    if (call.live())
        icon = QStringLiteral("phone_in_talk"), iconColour = kGreen;
    else if (call.direction() != QStringLiteral("out"))
        icon = QStringLiteral("call_received"), iconColour = missed ? kRed : kGreen;
    else
        icon = QStringLiteral("call_made"), iconColour = kBlue;
    QString when = dayShortLabel(call.startedAt()) + u' ' + timeLabel(call.startedAt());
    if (call.durationSec())
        when += QStringLiteral(" · ") + voceDurationLabel(*call.durationSec());
    return {{QStringLiteral("callId"), call.callId()},
            {QStringLiteral("title"), call.caller().isEmpty() ? QStringLiteral("Numero sconosciuto") : call.caller()},
            {QStringLiteral("missed"), missed},
            {QStringLiteral("lastTurn"), call.lastTurn().value_or(QString())},
            {QStringLiteral("status"), status.label},
            {QStringLiteral("statusColor"), status.colour},
            {QStringLiteral("when"), QStringLiteral(" · ") + when},
            {QStringLiteral("icon"), icon},
            {QStringLiteral("iconColor"), iconColour},
            {QStringLiteral("canRecall"), !call.caller().isEmpty() && !call.live()}};
}

QCoro::Task<void> startVoceOutboundCall(QPointer<VocePageState> screen, QString number, QString siteId,
                                        std::optional<QString> displayName)
{
    const QString dialled = dialableNumber(number);
    if (digitCount(dialled) < 3 || !screen || !screen->isShown())
        co_return;
    QPointer<state::Container> c(screen->container());
    std::shared_ptr<CallService> service = c->read(callServiceProvider);
    std::shared_ptr<QvDialogs> dialogs = c->read(dialogsProvider);
    if (!service->mediaAvailable()) {
        // Without audio the cloud would ring the other side and we could only drop them.
        co_await dialogs->alert(QStringLiteral("Presto disponibile"),
                                QStringLiteral("Le chiamate in uscita saranno presto disponibili sul tuo numero."),
                                QStringLiteral("Ok"));
        co_return;
    }
    const bool named = displayName && !displayName->isEmpty();
    const QString label = named ? *displayName + QStringLiteral(" (") + dialled + u')' : dialled;
    const bool confirmed = co_await dialogs->confirmFilled(QStringLiteral("Chiamata in uscita"),
                                                           QStringLiteral("Chiama ") + label + QStringLiteral(" dal numero del sito?"),
                                                           QStringLiteral("Chiama"), QStringLiteral("Annulla"), QColor(kGreen));
    if (!confirmed || !screen || !screen->isShown() || !c)
        co_return;
    std::shared_ptr<VoceRepository> repo = c->read(voceRepositoryProvider);
    std::shared_ptr<QvSnackbar> snackbar = c->read(snackbarProvider);
    std::optional<QString> callId;
    bool screenShown = false;
    std::exception_ptr failure;
    try {
        const VoceCallJoin room = co_await repo->outbound(siteId, dialled);
        callId = room.callId();
        if (!c)
            co_return;
        QPointer<InCallScreenState> inCall = showInCallScreen(*c, service, named ? *displayName : dialled, dialled,
                                                              QStringLiteral("Chiamata dal numero del sito"));
        if (!inCall)
            throw std::runtime_error("la schermata della chiamata non si apre");
        screenShown = true;
        // However the call's screen goes, the cloud ends the call it placed.
        if (callId)
            QObject::connect(inCall.data(), &PageState::closed, inCall.data(), [repo, siteId, id = *callId] {
                fireAndForget(repo->hangup(siteId, id), QStringLiteral("riaggancio"));
            });
        co_await service->join(room.url(), room.token());
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return;
    co_await service->hangup();
    // A screen shown ends the call as it goes (the hang-up's update closes it).
    if (callId && !screenShown)
        fireAndForget(repo->hangup(siteId, *callId), QStringLiteral("riaggancio"));
    if (!screen || !screen->isShown())
        co_return;
    bool gone = false;
    try {
        std::rethrow_exception(failure);
    } catch (const ApiError &e) {
        gone = e.status() == 410;
    } catch (...) {
    }
    if (gone)
        co_await dialogs->alert(QStringLiteral("Presto disponibile"),
                                QStringLiteral("Le chiamate in uscita saranno presto disponibili sul tuo numero."),
                                QStringLiteral("Ok"));
    else
        snackbar->show(apiErrorMessage(failure));
}

VocePageState::VocePageState(state::Container &container, UserSite site, QObject *parent)
    : PageState(container, parent),
      m_site(std::move(site)),
      m_callRows(new KeyedListModel({"callId", "title", "missed", "lastTurn", "status", "statusColor", "when", "icon",
                                     "iconColor", "canRecall"},
                                    "callId", this)),
      m_customerRows(new KeyedListModel({"id", "name", "badge", "recapito", "canCall"}, "id", this)),
      m_contactRows(new KeyedListModel({"index", "name", "badge", "number"}, "index", this))
{
    m_calls.watch(container, voceCallsProvider(m_site.id()), [this] { refreshCalls(); });
    m_customers.watch(container, clientiProvider(m_site.id()), [this] { refreshCustomers(); });
    refreshCalls();
    refreshCustomers();
}

VocePageState::~VocePageState() = default;

void VocePageState::setTab(int tab)
{
    if (tab == m_tab || tab < 0 || tab > 3)
        return;
    m_tab = tab;
    // The keypad and the customers' search start afresh when their tab comes back; the
    // address book is read once per page.
    if (tab == 0 && !m_number.isEmpty()) {
        m_number.clear();
        Q_EMIT numberChanged();
    }
    if (tab == 2 && !m_customerQuery.isEmpty())
        setCustomerQuery(QString());
    if (tab == 3 && !m_contactsStarted)
        loadContacts();
    Q_EMIT tabChanged();
}

QVariantList VocePageState::keys() const
{
    static const char *const table[][2] = {{"1", ""},    {"2", "ABC"}, {"3", "DEF"},  {"4", "GHI"},
                                           {"5", "JKL"}, {"6", "MNO"}, {"7", "PQRS"}, {"8", "TUV"},
                                           {"9", "WXYZ"}, {"*", ""},   {"0", "+"},    {"#", ""}};
    QVariantList out;
    for (const auto &k : table)
        out.append(QVariantMap{{QStringLiteral("key"), QString::fromLatin1(k[0])},
                               {QStringLiteral("letters"), QString::fromLatin1(k[1])}});
    return out;
}

void VocePageState::append(const QString &key)
{
    static const QString allowed = QStringLiteral("0123456789*#+");
    if (key.size() != 1 || !allowed.contains(key) || m_number.size() >= kMaxTyped)
        return;
    m_number += key;
    Q_EMIT numberChanged();
}

void VocePageState::backspace()
{
    if (m_number.isEmpty())
        return;
    m_number.chop(1);
    Q_EMIT numberChanged();
}

void VocePageState::call()
{
    if (digitCount(m_number) < 3 || !shown())
        return;
    fireAndForget(startVoceOutboundCall(this, m_number, m_site.id()), QStringLiteral("chiamata in uscita"));
}

void VocePageState::refreshCalls()
{
    const auto &answer = m_calls.take();
    m_callList = answer.hasValue() ? answer.value() : QList<VoceCallRow>{};
    QList<KeyedListModel::Row> rows;
    for (const VoceCallRow &c : std::as_const(m_callList))
        rows.append(callTileRow(c));
    m_callRows->setRows(std::move(rows));
    Q_EMIT callsChanged();
}

void VocePageState::reloadCalls()
{
    if (shown())
        m_calls.reload();
}

void VocePageState::openCall(const QString &callId)
{
    if (!shown())
        return;
    for (const VoceCallRow &c : std::as_const(m_callList))
        if (c.callId() == callId) {
            openPage(voceCallPage(*m_container, m_site.id(), c.callId(),
                                  c.caller().isEmpty() ? std::nullopt : std::optional<QString>(c.caller())));
            return;
        }
}

void VocePageState::recall(const QString &callId)
{
    for (const VoceCallRow &c : std::as_const(m_callList))
        if (c.callId() == callId && !c.caller().isEmpty() && !c.live()) {
            fireAndForget(startVoceOutboundCall(this, c.caller(), m_site.id()), QStringLiteral("richiamata"));
            return;
        }
}

void VocePageState::setCustomerQuery(const QString &text)
{
    const QString q = text.trimmed().toLower();
    if (q == m_customerQuery)
        return;
    m_customerQuery = q;
    refreshCustomers();
}

void VocePageState::refreshCustomers()
{
    const auto &answer = m_customers.take();
    m_customerList.clear();
    if (answer.hasValue())
        for (const ClienteRow &c : answer.value())
            if (m_customerQuery.isEmpty() || c.name().toLower().contains(m_customerQuery)
                || c.phone().value_or(QString()).contains(m_customerQuery))
                m_customerList.append(c);
    QList<KeyedListModel::Row> rows;
    for (const ClienteRow &c : std::as_const(m_customerList))
        rows.append({{QStringLiteral("id"), c.id()},
                     {QStringLiteral("name"), c.name()},
                     {QStringLiteral("badge"), badgeOf(c.name())},
                     {QStringLiteral("recapito"), c.recapito()},
                     {QStringLiteral("canCall"), !c.phone().value_or(QString()).isEmpty()}});
    m_customerRows->setRows(std::move(rows));
    Q_EMIT customersChanged();
}

QString VocePageState::customersEmpty() const
{
    if (!m_customerQuery.isEmpty())
        return QStringLiteral("Nessun cliente trovato.");
    return QStringLiteral("Nessun cliente in rubrica.\nI clienti arrivano da prenotazioni, WhatsApp e form del sito.");
}

void VocePageState::reloadCustomers()
{
    if (shown())
        m_customers.reload();
}

void VocePageState::callCustomer(const QString &id)
{
    for (const ClienteRow &c : std::as_const(m_customerList))
        if (c.id() == id && !c.phone().value_or(QString()).isEmpty()) {
            // The stored phone may already carry its "+": never dial "++39…".
            fireAndForget(startVoceOutboundCall(this, withPlus(*c.phone()), m_site.id(), c.name()),
                          QStringLiteral("chiamata al cliente"));
            return;
        }
}

void VocePageState::setContactQuery(const QString &text)
{
    const QString q = text.trimmed().toLower();
    if (q == m_contactQuery)
        return;
    m_contactQuery = q;
    refreshContacts();
}

QString VocePageState::contactsView() const
{
    if (m_contactsLoading)
        return QStringLiteral("progress");
    if (m_contactsDenied)
        return QStringLiteral("denied");
    return m_shownContacts.isEmpty() ? QStringLiteral("empty") : QStringLiteral("list");
}

QString VocePageState::contactsEmpty() const
{
    return m_contactQuery.isEmpty() ? QStringLiteral("Nessun contatto con numero di telefono sul dispositivo.")
                                    : QStringLiteral("Nessun contatto trovato.");
}

void VocePageState::refreshContacts()
{
    m_shownContacts.clear();
    for (const AddressBookContact &c : std::as_const(m_allContacts)) {
        bool keep = m_contactQuery.isEmpty() || c.displayName.toLower().contains(m_contactQuery);
        for (const AddressBookNumber &n : c.numbers)
            keep = keep || n.number.contains(m_contactQuery);
        if (keep)
            m_shownContacts.append(c);
    }
    QList<KeyedListModel::Row> rows;
    for (int i = 0; i < m_shownContacts.size(); ++i) {
        const AddressBookContact &c = m_shownContacts[i];
        rows.append({{QStringLiteral("index"), i},
                     {QStringLiteral("name"), c.displayName},
                     {QStringLiteral("badge"), badgeOf(c.displayName)},
                     {QStringLiteral("number"), c.numbers.value(0).number}});
    }
    m_contactRows->setRows(std::move(rows));
    Q_EMIT contactsChanged();
}

void VocePageState::loadContacts()
{
    if (!shown())
        return;
    m_contactsStarted = true;
    fireAndForget(readAddressBook(), QStringLiteral("rubrica"));
}

QCoro::Task<void> VocePageState::readAddressBook()
{
    QPointer<VocePageState> alive(this);
    m_contactsLoading = true;
    m_contactsDenied = false;
    Q_EMIT contactsChanged();
    std::shared_ptr<AddressBook> book = m_container->read(addressBookProvider);
    bool denied = false;
    QList<AddressBookContact> read;
    try {
        if (!co_await book->requestPermission())
            denied = true;
        else if (alive && shown())
            read = co_await book->readContacts();
    } catch (...) {
        denied = true;
    }
    if (!alive || !shown())
        co_return;
    m_contactsDenied = denied;
    m_contactsLoading = false;
    m_allContacts.clear();
    for (const AddressBookContact &c : std::as_const(read))
        if (!c.numbers.isEmpty())
            m_allContacts.append(c);
    refreshContacts();
}

void VocePageState::callContact(int index)
{
    if (index < 0 || index >= m_shownContacts.size() || !shown())
        return;
    fireAndForget(dialContact(m_shownContacts[index]), QStringLiteral("chiamata al contatto"));
}

QCoro::Task<std::optional<QString>> VocePageState::chooseNumber(AddressBookContact contact)
{
    QVariantList numbers;
    for (const AddressBookNumber &n : contact.numbers)
        numbers.append(numberChoice(n));
    std::shared_ptr<QvDialogs> dialogs = m_container->read(dialogsProvider);
    QVariantMap props;
    props.insert(QStringLiteral("title"), QStringLiteral("Quale numero di ") + contact.displayName + u'?');
    props.insert(QStringLiteral("numbers"), numbers);
    const QVariant picked = co_await dialogs->openSheet(moduleFile("features/voce/VoceNumberSheet.qml"), props);
    if (picked.isNull() || !picked.isValid())
        co_return std::nullopt;
    co_return picked.toString();
}

QCoro::Task<void> VocePageState::dialContact(AddressBookContact contact)
{
    QPointer<VocePageState> alive(this);
    std::optional<QString> number;
    if (contact.numbers.size() == 1)
        number = contact.numbers.first().number;
    else
        number = co_await chooseNumber(contact);
    if (!number || number->isEmpty() || !alive || !shown())
        co_return;
    co_await startVoceOutboundCall(alive, *number, m_site.id(), contact.displayName);
}

void VocePageState::openConfig()
{
    if (shown())
        openPage(voceConfigPage(*m_container, m_site));
}

void VocePageState::pageClosed()
{
    PageState::pageClosed();
    m_calls.stop();
    m_customers.stop();
}

PageOpen vocePage(state::Container &container, const UserSite &site)
{
    return {moduleFile("features/voce/VocePage.qml"), pageStateProperties(new VocePageState(container, site))};
}

}  // namespace qv
