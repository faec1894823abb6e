#include "features/menu/menu_page.h"

#include <QPointer>

#include "core/api_client.h"
#include "core/format.h"
#include "core/qv.h"
#include "core/qv_dialogs.h"
#include "core/qv_snackbar.h"
#include "core/theme.h"
#include "features/menu/menu_editor_page.h"
#include "state/data_providers.h"

namespace qv {

namespace {

const QString kOff = QStringLiteral("off");

QString kindWord(MenuRow::Kind kind)
{
    switch (kind) {
    case MenuRow::MenuTitle:
        return QStringLiteral("menu");
    case MenuRow::SectionTitle:
        return QStringLiteral("section");
    case MenuRow::Dish:
        break;
    }
    return QStringLiteral("dish");
}

// Built apart from the coroutines: GCC 12 mishandles initializer lists inside them.
QVariantMap sheetProps(const QString &name)
{
    QVariantList choices;
    for (const auto &[scope, label] : menuScopes())
        choices.append(QVariantMap{{QStringLiteral("scope"), scope}, {QStringLiteral("label"), label}});
    return {{QStringLiteral("title"), QStringLiteral("Termina \"") + name + QLatin1Char('"')}, {QStringLiteral("choices"), choices}};
}

}  // namespace

QList<std::pair<QString, QString>> menuScopes()
{
    return {{QStringLiteral("today"), QStringLiteral("Per oggi")},
            {QStringLiteral("lunch"), QStringLiteral("Solo a pranzo")},
            {QStringLiteral("dinner"), QStringLiteral("Per la cena")}};
}

QList<RestaurantMenuM> shownMenus(const QList<RestaurantMenuM> &menus)
{
    QList<RestaurantMenuM> out;
    for (const RestaurantMenuM &menu : menus)
        if (menu.active() && !menu.sections().isEmpty())
            out.append(menu);
    return out;
}

QList<MenuRow> menuRows(const QList<RestaurantMenuM> &menus, const QString &query, const QSet<QString> &soldOut)
{
    QList<MenuRow> out;
    int m = 0;
    for (const RestaurantMenuM &menu : shownMenus(menus)) {
        const QString menuKey = QString::number(m++);
        const qsizetype menuAt = out.size();
        bool menuMatched = false;
        int s = 0;
        for (const MenuSectionM &section : menu.sections()) {
            const QString sectionKey = menuKey + QLatin1Char('.') + QString::number(s++);
            const qsizetype sectionAt = out.size();
            bool sectionMatched = false;
            int i = 0;
            for (const MenuItemM &item : section.items()) {
                const QString itemKey = sectionKey + QLatin1Char('.') + QString::number(i++);
                if (!qvMatches(query, {item.name(), item.description()}))
                    continue;
                sectionMatched = true;
                MenuRow row;
                row.text = item.name();
                row.key = itemKey;
                row.description = item.description().value_or(QString());
                row.itemId = item.id();
                row.priceCents = item.priceCents();
                row.soldOut = item.id() && soldOut.contains(*item.id());
                out.append(row);
            }
            if (sectionMatched && !section.title().isEmpty())
                out.insert(sectionAt, MenuRow{MenuRow::SectionTitle, section.title().toUpper(), QStringLiteral("s") + sectionKey});
            menuMatched = menuMatched || sectionMatched;
        }
        if (menuMatched)
            out.insert(menuAt, MenuRow{MenuRow::MenuTitle, menu.title(), QStringLiteral("m") + menuKey});
    }
    return out;
}

KeyedListModel::Row menuRowMap(const MenuRow &row)
{
    return {{QStringLiteral("key"), row.key},
            {QStringLiteral("kind"), kindWord(row.kind)},
            {QStringLiteral("text"), row.text},
            {QStringLiteral("description"), row.description},
            {QStringLiteral("price"), row.priceCents ? euro(*row.priceCents) : QString()},
            {QStringLiteral("markable"), row.itemId.has_value()},
            {QStringLiteral("soldOut"), row.soldOut},
            {QStringLiteral("titleColor"), row.soldOut ? Theme::muted() : Theme::ink()},
            {QStringLiteral("priceColor"), row.itemId ? Theme::muted() : Theme::ink()},
            {QStringLiteral("itemId"), row.itemId.value_or(QString())}};
}

MenuPageState::MenuPageState(state::Container &container, UserSite site, QObject *parent)
    : PageState(container, parent),
      m_site(std::move(site)),
      m_model(new KeyedListModel({"key", "kind", "text", "description", "price", "markable", "soldOut", "titleColor", "priceColor", "itemId"},
                                 "key", this))
{
    m_watch = container.listen(menuConfigProvider(m_site.id()), [this] { onConfig(); });
    onConfig();
}

MenuPageState::~MenuPageState() = default;

void MenuPageState::pageClosed()
{
    PageState::pageClosed();
    m_watch.cancel();
}

const MenuConfigView *MenuPageState::config() const { return m_config.valuePtr(); }

void MenuPageState::onConfig()
{
    if (!m_container)
        return;
    m_config = m_container->read(menuConfigProvider(m_site.id()));
    // Filled once: later arrivals (an editor save) must not undo this page's own markings.
    if (const MenuConfigView *view = config(); view && !m_filled) {
        m_soldOut = QSet<QString>(view->soldOut().begin(), view->soldOut().end());
        m_filled = true;
    }
    rebuild();
    Q_EMIT pageChanged();
}

QString MenuPageState::view() const
{
    if (const MenuConfigView *view = config())
        return shownMenus(view->menus()).isEmpty() ? QStringLiteral("empty") : QStringLiteral("list");
    if (m_config.hasError())
        return QStringLiteral("error");
    return QStringLiteral("loading");
}

QString MenuPageState::loadError() const
{
    return m_config.hasError() && !config() ? apiErrorMessage(m_config.error()) : QString();
}

void MenuPageState::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    m_query = query;
    Q_EMIT queryChanged();
    rebuild();
}

void MenuPageState::rebuild()
{
    QList<MenuRow> rows;
    if (const MenuConfigView *view = config())
        rows = menuRows(view->menus(), m_query, m_soldOut);
    if (rows == m_rows)
        return;
    m_rows = std::move(rows);
    QList<KeyedListModel::Row> maps;
    maps.reserve(m_rows.size());
    for (const MenuRow &row : m_rows)
        maps.append(menuRowMap(row));
    m_model->setRows(std::move(maps));
    Q_EMIT rowsChanged();
}

void MenuPageState::mark(const QString &itemId, bool soldOut)
{
    if (soldOut)
        m_soldOut.insert(itemId);
    else
        m_soldOut.remove(itemId);
    rebuild();
}

QCoro::Task<void> MenuPageState::set(QString itemId, QString scope)
{
    // The page's state may be gone by the answer (its page closed and collected).
    QPointer<MenuPageState> self(this);
    const bool soldOut = scope != kOff;
    mark(itemId, soldOut);
    auto repository = m_container->read(menuRepositoryProvider);
    const QString siteId = m_site.id();
    QString failure;
    try {
        QCoro::Task<void> task = repository->setAvailability(siteId, itemId, scope);
        co_await std::move(task);
    } catch (...) {
        failure = apiErrorMessage(std::current_exception());
    }
    if (failure.isNull() || !self || !shown())
        co_return;
    mark(itemId, !soldOut);
    m_container->read(snackbarProvider)->show(failure);
}

QCoro::Task<void> MenuPageState::chooseScope(QString itemId)
{
    QString name;
    for (const MenuRow &row : m_rows)
        if (row.itemId == itemId)
            name = row.text;
    QPointer<MenuPageState> self(this);
    auto dialogs = m_container->read(dialogsProvider);
    const QVariant picked = co_await dialogs->openSheet(QUrl(moduleFile("features/menu/TerminaSheet.qml")), sheetProps(name));
    if (!self || !shown() || !picked.isValid() || picked.isNull())
        co_return;
    QCoro::Task<void> marking = set(itemId, picked.toString());
    co_await std::move(marking);
}

void MenuPageState::termina(const QString &itemId)
{
    if (shown() && !itemId.isEmpty())
        start(chooseScope(itemId), QStringLiteral("termina piatto"));
}

void MenuPageState::riattiva(const QString &itemId)
{
    if (shown() && !itemId.isEmpty())
        start(set(itemId, kOff), QStringLiteral("riattiva piatto"));
}

void MenuPageState::openEditor()
{
    // Every menu, active or not: the editor saves the whole list back. It invalidates the
    // configuration itself after a save, so nothing waits for it here.
    if (const MenuConfigView *view = config(); shown() && view)
        openPage(menuEditorPage(*m_container, m_site, view->menus()));
}

PageOpen menuPage(state::Container &container, const UserSite &site)
{
    return {moduleFile("features/menu/MenuPage.qml"), pageStateProperties(new MenuPageState(container, site))};
}

}  // namespace qv
