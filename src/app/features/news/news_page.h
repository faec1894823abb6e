#pragma once
// "News ed eventi": the site's news items and events as the cloud lists them, each opening the
// editor sheet; the sheet's writes reload the list.

#include <QColor>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "base/keyed_list_model.h"
#include "features/news/content_list.h"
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

class NewsPageState : public qv::ContentListState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made for a site")
public:
    NewsPageState(state::Container &container, UserSite site, QObject *parent = nullptr);
};

PageOpen newsPage(state::Container &container, const UserSite &site);

}  // namespace qv
