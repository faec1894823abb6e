#include "search_page.h"

#include "base/iso_time.h"
#include "core/api_client.h"
#include "core/format.h"
#include "core/record_readers.h"
#include "core/url_path.h"
#include "state/session.h"

namespace qv {

namespace {

struct KindRow {
    const char *type;
    const char *label;
    const char *icon;
    SearchTarget target;
};

const KindRow kKinds[] = {
    {"cliente", "Clienti", "person_outline", SearchTarget::Clienti},
    {"prenotazione", "Prenotazioni", "event_available", SearchTarget::Agenda},
    {"ordine", "Ordini", "shopping_bag", SearchTarget::Orders},
    {"prodotto", "Catalogo", "inventory_2", SearchTarget::Orders},
    {"richiesta", "Richieste", "mark_email_unread", SearchTarget::Contacts},
    {"whatsapp", "WhatsApp", "chat_bubble_outline", SearchTarget::Whatsapp},
    {"piatto", "Menù", "restaurant_menu", SearchTarget::Menu},
};

QList<SearchHit> readHits(const Json &answer)
{
    const Json &object = answerObject(answer);
    QList<SearchHit> hits;
    for (const Json &item : json::array(object, "results"))
        hits.append(SearchHit::fromJson(json::requireObject(item, "results")));
    return hits;
}

}  // namespace

SearchHit SearchHit::fromJson(const Json &json)
{
    json::requireObject(json, "hit");
    checkText(json, "id");
    SearchHit hit;
    hit.m_type = json::text(json, "type");
    hit.m_title = json::text(json, "title");
    hit.m_subtitle = json::optText(json, "subtitle");
    if (const std::optional<QString> date = json::optText(json, "date"))
        hit.m_date = parseIso8601(*date);
    return hit;
}

QString SearchHit::secondLine() const
{
    QStringList parts;
    if (m_date)
        parts.append(dayLabel(*m_date) + QLatin1Char(' ') + timeLabel(*m_date));
    if (m_subtitle)
        parts.append(*m_subtitle);
    return parts.join(QStringLiteral(" · "));
}

SearchKind searchKind(const QString &type)
{
    for (const KindRow &row : kKinds)
        if (type == QLatin1String(row.type))
            return {QString::fromUtf8(row.label), QString::fromLatin1(row.icon), row.target};
    return {type, QStringLiteral("search"), SearchTarget::Clienti};
}

PageOpen searchTargetPage(SearchTarget target, state::Container &, const UserSite &)
{
    // The screens of these sections come with their own issues; until then each opens the
    // placeholder under its own name.
    switch (target) {
    case SearchTarget::Clienti: return placeholderPage(QStringLiteral("Clienti"));
    case SearchTarget::Agenda: return placeholderPage(QStringLiteral("Agenda"));
    case SearchTarget::Orders: return placeholderPage(QStringLiteral("Ordini"));
    case SearchTarget::Contacts: return placeholderPage(QStringLiteral("Richieste dal sito"));
    case SearchTarget::Whatsapp: return placeholderPage(QStringLiteral("WhatsApp"));
    case SearchTarget::Menu: return placeholderPage(QStringLiteral("Menù"));
    }
    return placeholderPage(QStringLiteral("Clienti"));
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
    Http http = c->read(apiClientProvider);
    const QString path = sitePath(m_site.id(), {QStringLiteral("search")});
    const Query query{{QStringLiteral("q"), text}};
    std::optional<QList<SearchHit>> hits;
    try {
        const Json answer = co_await http->get(path, query);
        hits = readHits(answer);
    } catch (const ApiError &) {
    } catch (...) {
        // A malformed answer is handled like a failed request: the spinner stops, hits stay.
        diagnostic(QStringLiteral("Ricerca: risposta non valida: ") + describeException(std::current_exception()));
    }
    if (!self || !shown() || !m_generation.isCurrent(ticket))
        co_return;
    if (hits)
        m_results = std::move(*hits);
    m_loading = false;
    m_searched = true;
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
    QString shown = m_query.trimmed();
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
    const PageOpen page = searchTargetPage(searchKind(m_results[index].type()).target, *m_container, m_site);
    Q_EMIT openPage(page.page, page.properties);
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
