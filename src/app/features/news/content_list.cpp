#include "content_list.h"

namespace qv {

ContentListState::ContentListState(state::Container &container, UserSite site, QList<QByteArray> roles, QObject *parent)
    : PageState(container, parent), m_site(std::move(site)), m_items(new KeyedListModel(std::move(roles), "id", this))
{}

ContentListState::~ContentListState() = default;

void ContentListState::show(QString view, QString errorText, bool reloading, QList<KeyedListModel::Row> rows)
{
    m_items->setRows(std::move(rows));
    m_view = std::move(view);
    m_errorText = std::move(errorText);
    m_reloading = reloading;
    Q_EMIT listChanged();
}

void ContentListState::reload()
{
    if (shown() && m_reload)
        m_reload();
}

void ContentListState::openEditor(const QString &id)
{
    if (shown() && m_open)
        m_open(id);
}

void ContentListState::pageClosed()
{
    PageState::pageClosed();
    if (m_stop)
        m_stop();
}

}  // namespace qv
