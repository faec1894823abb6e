#pragma once
// "News ed eventi": the site's news items and events as the cloud lists them, each opening the
// editor sheet; the sheet's writes reload the list.

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "base/keyed_list_model.h"
#include "core/shown_answer.h"
#include "features/page/page_state.h"
#include "models/news_item.h"
#include "models/user_site.h"

namespace qv {

// A status pill: its word and its two colours.
struct ContentPill {
    QString label;
    QColor background;
    QColor text;
};

ContentPill newsStatusPill(const QString &status);
// The grey line under a card's title.
QString newsTileLine(const NewsItem &item);
// One card of the list: id, title, pill, icon, line.
KeyedListModel::Row newsTileRow(const NewsItem &item);

class NewsPageState : public qv::PageState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made for a site")
    // "progress", "error", "empty" or "list".
    Q_PROPERTY(QString view READ view NOTIFY listChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY listChanged)
    Q_PROPERTY(bool reloading READ reloading NOTIFY listChanged)
    Q_PROPERTY(qv::KeyedListModel *items READ items CONSTANT)
public:
    NewsPageState(state::Container &container, UserSite site, QObject *parent = nullptr);
    ~NewsPageState() override;

    QString view() const;
    QString errorText() const { return m_answer.errorText(); }
    bool reloading() const { return m_answer.reloading(); }
    KeyedListModel *items() const { return m_items; }

    // "Riprova" and the pull-down.
    Q_INVOKABLE void reload() { m_answer.reload(); }
    // The sheet for the listed item `id`, or for a new one when `id` is empty.
    Q_INVOKABLE void openEditor(const QString &id = {});
    void pageClosed() override;

Q_SIGNALS:
    void listChanged();

private:
    void refresh();

    UserSite m_site;
    ShownAnswer<QList<NewsItem>> m_answer;
    KeyedListModel *m_items;
};

PageOpen newsPage(state::Container &container, const UserSite &site);

}  // namespace qv
