#pragma once
// "Menù del ristorante": the dishes of the site's active menus, each marked sold out for today,
// lunch or dinner, or made available again. Online only: each marking is one call, shown at
// once and undone when the cloud refuses it.

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include <qcoro/qcorotask.h>

#include "base/container.h"
#include "base/keyed_list_model.h"
#include "base/stream.h"
#include "features/page/page_state.h"
#include "models/menu.h"
#include "models/user_site.h"

namespace qv {

// One line of the dish list: a menu title, a section title or a dish card.
struct MenuRow {
    enum Kind { MenuTitle, SectionTitle, Dish };
    Kind kind = Dish;
    QString text = {};
    QString key = {};                    // by the row's place in the configuration                   // the title, or the dish's name
    QString description = {};            // dishes only; empty when none
    std::optional<QString> itemId = {};  // dishes only
    std::optional<qint64> priceCents = {};
    bool soldOut = false;
    bool operator==(const MenuRow &) const = default;
};

// The rows shown for `menus` under `query` with `soldOut` marked: active menus with sections,
// titles only over matching dishes.
QList<MenuRow> menuRows(const QList<RestaurantMenuM> &menus, const QString &query, const QSet<QString> &soldOut);

// The row as the list shows it.
KeyedListModel::Row menuRowMap(const MenuRow &row);

// The sold-out scopes with the choice labels that send them, in the sheet's order.
QList<std::pair<QString, QString>> menuScopes();

// The menus the page shows: active, with at least one section, in order.
QList<RestaurantMenuM> shownMenus(const QList<RestaurantMenuM> &menus);

class MenuPageState : public qv::PageState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made for a site")
    // "loading", "error", "empty" or "list".
    Q_PROPERTY(QString view READ view NOTIFY pageChanged)
    Q_PROPERTY(QString loadError READ loadError NOTIFY pageChanged)
    Q_PROPERTY(bool editEnabled READ editEnabled NOTIFY pageChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    // Each row: key, kind ("menu", "section", "dish"), text, description, price, markable,
    // soldOut, the colours, itemId. A keyed list: a search keystroke removes and inserts rows, the
    // cards that stay are not made again.
    Q_PROPERTY(qv::KeyedListModel *rows READ rowModel CONSTANT)
public:
    MenuPageState(state::Container &container, UserSite site, QObject *parent = nullptr);
    ~MenuPageState() override;

    const UserSite &site() const { return m_site; }
    QString view() const;
    QString loadError() const;
    bool editEnabled() const { return config() != nullptr; }
    QString query() const { return m_query; }
    void setQuery(const QString &query);
    const QList<MenuRow> &rows() const { return m_rows; }
    KeyedListModel *rowModel() const { return m_model; }
    const QSet<QString> &soldOut() const { return m_soldOut; }

    // The dish card's buttons: "Termina" opens the choice sheet, "Riattiva" marks "off".
    Q_INVOKABLE void termina(const QString &itemId);
    Q_INVOKABLE void riattiva(const QString &itemId);
    Q_INVOKABLE void openEditor();
    void pageClosed() override;

    // Marks at once, then asks the cloud; undone with a snack bar when the call fails.
    QCoro::Task<void> set(QString itemId, QString scope);
    // The choice sheet for the dish; its choice is marked.
    QCoro::Task<void> chooseScope(QString itemId);

Q_SIGNALS:
    void pageChanged();
    void queryChanged();
    void rowsChanged();

private:
    const MenuConfigView *config() const;
    void onConfig();
    void rebuild();
    void mark(const QString &itemId, bool soldOut);

    UserSite m_site;
    QString m_query;
    QSet<QString> m_soldOut;
    bool m_filled = false;
    state::AsyncValue<MenuConfigView> m_config;
    QList<MenuRow> m_rows;
    KeyedListModel *m_model;
    Subscription m_watch;
};

// The menu page of `site`, ready to push.
PageOpen menuPage(state::Container &container, const UserSite &site);

}  // namespace qv
