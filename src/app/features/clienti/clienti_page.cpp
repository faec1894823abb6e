#include "clienti_page.h"

#include <algorithm>

#include "core/qv.h"
#include "features/clienti/cliente_detail_page.h"
#include "features/clienti/customer_sheet.h"
#include "state/data_providers.h"

namespace qv {

QString clienteCountsLine(const ClienteRow &row)
{
    QStringList parts;
    if (row.bookings() > 0)
        parts.append(QString::number(row.bookings()) + QStringLiteral(" pren."));
    if (row.chats() > 0)
        parts.append(QString::number(row.chats()) + QStringLiteral(" chat"));
    if (row.contacts() > 0)
        parts.append(QString::number(row.contacts()) + QStringLiteral(" form"));
    return parts.join(QStringLiteral(" · "));
}

KeyedListModel::Row clienteTileRow(const ClienteRow &row)
{
    return {{QStringLiteral("id"), row.id()},
            {QStringLiteral("name"), row.name()},
            {QStringLiteral("recapito"), row.recapito()},
            {QStringLiteral("counts"), clienteCountsLine(row)}};
}

ClientiPageState::ClientiPageState(state::Container &container, UserSite site, QObject *parent)
    : PageState(container, parent),
      m_site(std::move(site)),
      m_rows(new KeyedListModel({"id", "name", "recapito", "counts"}, "id", this))
{
    m_answer.watch(container, clientiProvider(m_site.id()), [this] { refresh(); });
    refresh();
}

ClientiPageState::~ClientiPageState() = default;

void ClientiPageState::setQuery(const QString &text)
{
    if (text == m_query)
        return;
    m_query = text;
    Q_EMIT queryChanged();
    refresh(false);
}

void ClientiPageState::refresh(bool answered)
{
    const auto &answer = answered ? m_answer.take() : m_answer.answer();
    const QList<ClienteRow> none;
    const QList<ClienteRow> &all = answer.hasValue() ? answer.value() : none;
    if (answered || !m_rowsMade || m_cards.size() != all.size()) {
        m_cards.clear();
        m_cards.reserve(all.size());
        const auto lowered = [](const std::optional<QString> &text) { return text ? text->toLower() : QString(); };
        for (const ClienteRow &c : all)
            m_cards.append({clienteTileRow(c), {c.name().toLower(), lowered(c.phone()), lowered(c.email()), lowered(c.note())}});
        m_rowsMade = true;
        m_keptFor.reset();
    }
    // As qvMatches: the query trimmed, in lower case, inside any field.
    const QString q = m_query.trimmed().toLower();
    const bool narrower = m_keptFor && q.contains(*m_keptFor);
    QList<qsizetype> kept;
    const auto consider = [&](qsizetype i) {
        const Card &card = m_cards[i];
        if (q.isEmpty() || std::any_of(card.texts.begin(), card.texts.end(), [&](const QString &t) { return t.contains(q); }))
            kept.append(i);
    };
    if (narrower) {
        for (qsizetype i : std::as_const(m_kept))
            consider(i);
    } else {
        kept.reserve(m_cards.size());
        for (qsizetype i = 0; i < m_cards.size(); ++i)
            consider(i);
    }
    m_kept = std::move(kept);
    m_keptFor = q;
    m_shown.clear();
    m_shown.reserve(m_kept.size());
    QList<KeyedListModel::Row> rows;
    rows.reserve(m_kept.size());
    for (qsizetype i : std::as_const(m_kept)) {
        m_shown.append(all[i]);
        rows.append(m_cards[i].row);
    }
    m_rows->setRows(std::move(rows));
    Q_EMIT listChanged();
}

QString ClientiPageState::emptyText() const
{
    const QString typed = m_query.trimmed();
    if (!typed.isEmpty())
        return QStringLiteral("Nessun cliente corrisponde a \"") + typed + QStringLiteral("\".");
    return QStringLiteral(
        "Nessun cliente.\nLe schede si creano da sole con prenotazioni, WhatsApp e form, oppure aggiungine uno.");
}

void ClientiPageState::reload()
{
    if (shown())
        m_answer.reload();
}

void ClientiPageState::open(const QString &id)
{
    if (!shown())
        return;
    for (const ClienteRow &c : std::as_const(m_shown))
        if (c.id() == id) {
            openPage(clienteDetailPage(*m_container, m_site, c.id(), c.name()));
            return;
        }
}

void ClientiPageState::newCustomer()
{
    if (shown())
        start(newCustomerSteps(this), QStringLiteral("Nuovo cliente"));
}

QCoro::Task<void> ClientiPageState::newCustomerSteps(QPointer<ClientiPageState> self)
{
    QPointer<state::Container> c = self->m_container;
    const QString site = self->m_site.id();
    QCoro::Task<bool> sheet = openCustomerSheet(*c, self->m_site, std::nullopt, self);
    const bool saved = co_await std::move(sheet);
    if (saved && c)
        c->invalidate(clientiProvider(site));
}

void ClientiPageState::pageClosed()
{
    PageState::pageClosed();
    m_answer.stop();
}

PageOpen clientiPage(state::Container &container, const UserSite &site)
{
    return {moduleFile("features/clienti/ClientiPage.qml"), pageStateProperties(new ClientiPageState(container, site))};
}

}  // namespace qv
