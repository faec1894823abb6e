#pragma once
// "Vetrina viaggi": the travel agency's trip sheets as the cloud lists them, each opening the
// editor sheet; the sheet's writes reload the list.

#include <QString>
#include <QtQml/qqmlregistration.h>

#include "base/keyed_list_model.h"
#include "features/news/content_list.h"
#include "models/trip.h"
#include "models/user_site.h"

namespace qv {

// The grey line under a card's title: the destination (or the category), then the price.
QString tripTileLine(const Trip &trip);
// One card of the list: id, title, processing, pill, line.
KeyedListModel::Row tripTileRow(const Trip &trip);

class ViaggiPageState : public qv::ContentListState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made for a site")
public:
    ViaggiPageState(state::Container &container, UserSite site, QObject *parent = nullptr);
};

PageOpen viaggiPage(state::Container &container, const UserSite &site);

}  // namespace qv
