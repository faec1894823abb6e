#include "contacts_tab.h"

#include "core/format.h"
#include "core/qv.h"
#include "features/contacts/contact_detail_page.h"
#include "state/data_providers.h"

namespace qv {

const QStringList &contactStatuses()
{
    static const QStringList statuses{QStringLiteral("new"), QStringLiteral("in_progress"), QStringLiteral("replied"),
                                      QStringLiteral("closed")};
    return statuses;
}

QString contactsSubtitle(int unread)
{
    if (unread == 0)
        return QStringLiteral("Tutto letto");
    if (unread == 1)
        return QStringLiteral("1 da leggere");
    return QString::number(unread) + QStringLiteral(" da leggere");
}

KeyedListModel::Row contactCardRow(const ContactRow &row)
{
    const StatusUi ui = row.statusUi();
    return {{QStringLiteral("id"), row.id()},
            {QStringLiteral("name"), row.name()},
            {QStringLiteral("day"), dayShortLabel(row.createdAt())},
            {QStringLiteral("message"), row.message()},
            {QStringLiteral("unread"), row.status() == QLatin1String("new")},
            {QStringLiteral("statusLabel"), ui.label()},
            {QStringLiteral("statusColor"), ui.color()}};
}

ContactsTabState::ContactsTabState(state::Container &container, UserSite site, QObject *parent)
    : PageState(container, parent),
      m_site(std::move(site)),
      m_rows(new KeyedListModel({"id", "name", "day", "message", "unread", "statusLabel", "statusColor"}, "id", this))
{
    m_answer.watch(container, contactsProvider(m_site.id()), [this] { refresh(); });
    refresh();
}

ContactsTabState::~ContactsTabState() = default;

int ContactsTabState::unread() const
{
    const auto &answer = m_answer.answer();
    if (!answer.hasValue())
        return 0;
    int n = 0;
    for (const ContactRow &row : answer.value())
        n += row.status() == QLatin1String("new") ? 1 : 0;
    return n;
}

QVariantList ContactsTabState::chips() const
{
    QVariantList out{QVariantMap{{QStringLiteral("key"), QString()},
                                 {QStringLiteral("label"), QStringLiteral("Tutte")},
                                 {QStringLiteral("selected"), !m_filter.has_value()}}};
    for (const QString &status : contactStatuses())
        out.append(QVariantMap{{QStringLiteral("key"), status},
                               {QStringLiteral("label"), contactStatusUi(status).label()},
                               {QStringLiteral("selected"), m_filter == status}});
    return out;
}

void ContactsTabState::chooseFilter(const QString &key)
{
    const std::optional<QString> next = key.isEmpty() ? std::nullopt : std::optional<QString>(key);
    if (next == m_filter)
        return;
    m_filter = next;
    Q_EMIT filterChanged();
    refresh();
}

void ContactsTabState::setQuery(const QString &text)
{
    if (text == m_query)
        return;
    m_query = text;
    Q_EMIT queryChanged();
    refresh();
}

void ContactsTabState::refresh()
{
    const auto &answer = m_answer.take();
    m_shown.clear();
    if (answer.hasValue())
        for (const ContactRow &row : answer.value())
            if ((!m_filter || row.status() == *m_filter) &&
                qvMatches(m_query, {row.name(), row.email(), row.phone(), row.message()}))
                m_shown.append(row);
    QList<KeyedListModel::Row> rows;
    rows.reserve(m_shown.size());
    for (const ContactRow &row : std::as_const(m_shown))
        rows.append(contactCardRow(row));
    m_rows->setRows(std::move(rows));
    Q_EMIT listChanged();
}

void ContactsTabState::reload()
{
    if (shown())
        m_answer.reload();
}

void ContactsTabState::open(const QString &id)
{
    if (!shown())
        return;
    for (const ContactRow &row : std::as_const(m_shown))
        if (row.id() == id) {
            openPage(contactDetailPage(*m_container, row, m_site));
            return;
        }
}

void ContactsTabState::pageClosed()
{
    PageState::pageClosed();
    m_answer.stop();
}

PageOpen contactsTab(state::Container &container, const UserSite &site)
{
    return {moduleFile("features/contacts/ContactsTab.qml"), pageStateProperties(new ContactsTabState(container, site))};
}

}  // namespace qv
