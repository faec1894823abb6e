#pragma once
// "Vetrina viaggi": the travel agency's trip sheets as the cloud lists them, each opening the
// editor sheet; the sheet's writes reload the list.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "base/keyed_list_model.h"
#include "core/shown_answer.h"
#include "features/page/page_state.h"
#include "models/trip.h"
#include "models/user_site.h"

namespace qv {

// The grey line under a card's title: the destination (or the category), then the price.
QString tripTileLine(const Trip &trip);
// One card of the list: id, title, processing, pill, line.
KeyedListModel::Row tripTileRow(const Trip &trip);

class ViaggiPageState : public qv::PageState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made for a site")
    // "progress", "error", "empty" or "list".
    Q_PROPERTY(QString view READ view NOTIFY listChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY listChanged)
    Q_PROPERTY(bool reloading READ reloading NOTIFY listChanged)
    Q_PROPERTY(qv::KeyedListModel *trips READ trips CONSTANT)
public:
    ViaggiPageState(state::Container &container, UserSite site, QObject *parent = nullptr);
    ~ViaggiPageState() override;

    QString view() const;
    QString errorText() const { return m_answer.errorText(); }
    bool reloading() const { return m_answer.reloading(); }
    KeyedListModel *trips() const { return m_trips; }

    Q_INVOKABLE void reload() { m_answer.reload(); }
    // The sheet for the listed trip `id`, or for a new one when `id` is empty.
    Q_INVOKABLE void openEditor(const QString &id = {});
    void pageClosed() override;

Q_SIGNALS:
    void listChanged();

private:
    void refresh();

    UserSite m_site;
    ShownAnswer<QList<Trip>> m_answer;
    KeyedListModel *m_trips;
};

PageOpen viaggiPage(state::Container &container, const UserSite &site);

}  // namespace qv
