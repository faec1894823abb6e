#include "search_page.h"

#include "core/api_client.h"
#include "data/search_repository.h"
#include "state/session.h"

namespace qv {

namespace {

struct KindRow {
    const char *type;
    const char *label;
    const char *icon;
    Screen target;
};

const KindRow kKinds[] = {
    {"cliente", "Clienti", "person_outline", Screen::Clienti},
    {"prenotazione", "Prenotazioni", "event_available", Screen::Agenda},
    {"ordine", "Ordini", "shopping_bag", Screen::Orders},
    {"prodotto", "Catalogo", "inventory_2", Screen::Orders},
    {"richiesta", "Richieste", "mark_email_unread", Screen::Contacts},
    {"whatsapp", "WhatsApp", "chat_bubble_outline", Screen::Whatsapp},
    {"piatto", "Menù", "restaurant_menu", Screen::Menu},
};

}  // namespace

SearchKind searchKind(const QString &type)
{
    for (const KindRow &row : kKinds)
        if (type == QLatin1String(row.type))
            return {QString::fromUtf8(row.label), QString::fromLatin1(row.icon), row.target};
    return {type, QStringLiteral("search"), Screen::Clienti};
}

SearchPageState::SearchPageState(state::Container &container, UserSite site, QObject *parent)
    : PageState(container, parent), m_site(std::move(site))
{
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(kDebounceMs);
    connect(&m_debounce, &QTimer::timeout, this, &SearchPageState::run);
}

SearchPageState::~SearchPageState() = default;

void SearchPageState::setQuery(const QString &text)
{
    if (m_closed)
        return;
    if (text != m_query) {
        m_query = text;
        Q_EMIT queryChanged();
    }
    m_debounce.start();
}

void SearchPageState::submit()
{
    if (!m_closed)
        run();
}

void SearchPageState::run()
{
    const QString text = m_query.trimmed();
    // Every run takes a ticket, short ones too: an answer to an older query is then stale.
    const quint64 ticket = m_generation.next();
    if (text.size() < kMinChars) {
        m_results.clear();
        m_searched = false;
        m_loading = false;
        m_failure.clear();
        Q_EMIT resultsChanged();
        return;
    }
    m_loading = true;
    Q_EMIT resultsChanged();
    start(search(text, ticket), QStringLiteral("ricerca"));
}

QCoro::Task<void> SearchPageState::search(QString text, quint64 ticket)
{
    QPointer<SearchPageState> self(this);
    QPointer<state::Container> c = m_container;
    if (!c)
        co_return;
    SearchRepository repository(c->read(apiClientProvider));
    std::optional<QList<SearchHit>> hits;
    std::exception_ptr failure;
    try {
        hits = co_await repository.search(m_site.id(), text);
    } catch (const ApiError &) {
        failure = std::current_exception();
    } catch (...) {
        failure = std::current_exception();
        diagnostic(QStringLiteral("Ricerca: risposta non valida: ") + describeException(failure));
    }
    if (!self || !shown() || !m_generation.isCurrent(ticket))
        co_return;
    m_loading = false;
    if (hits) {
        // A failed search leaves the hits before it, and says so under the field.
        m_results = std::move(*hits);
        m_resultsQuery = text;
        m_searched = true;
        m_failure.clear();
    } else {
        m_failure = apiErrorMessage(failure);
    }
    Q_EMIT resultsChanged();
}

QVariantList SearchPageState::groups() const
{
    QStringList order;
    QHash<QString, QVariantList> hits;
    for (int i = 0; i < m_results.size(); ++i) {
        const SearchHit &hit = m_results[i];
        if (!hits.contains(hit.type()))
            order.append(hit.type());
        hits[hit.type()].append(QVariantMap{
            {QStringLiteral("title"), hit.title()}, {QStringLiteral("secondLine"), hit.secondLine()}, {QStringLiteral("index"), i}});
    }
    QVariantList out;
    for (const QString &type : order) {
        const SearchKind kind = searchKind(type);
        out.append(QVariantMap{
            {QStringLiteral("label"), kind.label}, {QStringLiteral("icon"), kind.icon}, {QStringLiteral("hits"), hits[type]}});
    }
    return out;
}

QString SearchPageState::view() const
{
    if (!m_searched)
        return QStringLiteral("hint");
    return m_results.isEmpty() ? QStringLiteral("none") : QStringLiteral("list");
}

QString SearchPageState::noneText() const
{
    // A long query is cut, so the message stays a line or two under the field.
    constexpr qsizetype kShownChars = 40;
    QString shown = m_resultsQuery;
    if (shown.size() > kShownChars) {
        const qsizetype cut = shown.at(kShownChars - 1).isHighSurrogate() ? kShownChars - 1 : kShownChars;
        shown = shown.left(cut).trimmed() + QChar(0x2026);
    }
    return QStringLiteral("Niente per \"%1\".").arg(shown);
}

void SearchPageState::open(int index)
{
    if (m_closed || !m_container || index < 0 || index >= m_results.size())
        return;
    openPage(openScreen(searchKind(m_results[index].type()).target, *m_container, m_site));
}

void SearchPageState::pageClosed()
{
    PageState::pageClosed();
    m_debounce.stop();
    m_generation.invalidate();
}

PageOpen searchPage(state::Container &container, const UserSite &site)
{
    PageOpen out;
    out.page = moduleFile("features/search/SearchPage.qml");
    out.properties = pageStateProperties(new SearchPageState(container, site));
    return out;
}

}  // namespace qv
