#include "features/menu/menu_editor_page.h"

#include <QPointer>

#include "core/api_client.h"
#include "core/format.h"
#include "core/qv_dialogs.h"
#include "core/qv_snackbar.h"
#include "state/data_providers.h"

namespace qv {

namespace menu_editor {

namespace {

const QString kFixed = QStringLiteral("fisso");

std::optional<QString> trimmedText(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    const QString trimmed = text->trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

}  // namespace

QList<std::pair<QString, QString>> menuTypes()
{
    return {{QStringLiteral("carta"), QStringLiteral("Alla carta")},
            {QStringLiteral("giorno"), QStringLiteral("Menù del giorno")},
            {kFixed, QStringLiteral("Menù fisso")}};
}

QList<std::pair<QString, QString>> dietTags()
{
    return {{QStringLiteral("vegetariano"), QStringLiteral("Vegetariano")},
            {QStringLiteral("vegano"), QStringLiteral("Vegano")},
            {QStringLiteral("senza-glutine"), QStringLiteral("Senza glutine")},
            {QStringLiteral("piccante"), QStringLiteral("Piccante")}};
}

QString plainPrice(qint64 cents)
{
    // Through the integer parts: exact for every qint64, also the most negative.
    const bool negative = cents < 0;
    const quint64 magnitude = negative ? quint64(0) - quint64(cents) : quint64(cents);
    return (negative ? QStringLiteral("-") : QString()) + QString::number(magnitude / 100) + QLatin1Char('.') +
        QStringLiteral("%1").arg(uint(magnitude % 100), 2, 10, QLatin1Char('0'));
}

// ItemDraft

ItemDraft *ItemDraft::from(const MenuItemM &item, QObject *parent)
{
    auto *draft = new ItemDraft(parent);
    draft->m_id = item.id();
    draft->m_name = item.name();
    draft->m_description = item.description();
    draft->m_priceCents = item.priceCents();
    draft->m_tags = item.tags();
    draft->m_extra = item.extra();
    return draft;
}

Json ItemDraft::toJson() const
{
    Json out = m_extra.is_object() ? m_extra : Json::object();
    if (m_id)
        out["id"] = toStd(*m_id);
    out["name"] = toStd(m_name.trimmed());
    if (const std::optional<QString> description = trimmedText(m_description))
        out["description"] = toStd(*description);
    if (m_priceCents)
        out["priceCents"] = *m_priceCents;
    if (!m_tags.isEmpty()) {
        Json tags = Json::array();
        for (const QString &tag : m_tags)
            tags.push_back(toStd(tag));
        out["tags"] = std::move(tags);
    }
    return out;
}

QString ItemDraft::priceText() const { return m_priceCents ? plainPrice(*m_priceCents) : QString(); }

QVariantList ItemDraft::chips() const
{
    QVariantList out;
    for (const auto &[tag, label] : dietTags())
        out.append(QVariantMap{{QStringLiteral("tag"), tag}, {QStringLiteral("label"), label}, {QStringLiteral("selected"), m_tags.contains(tag)}});
    return out;
}

void ItemDraft::setName(const QString &name)
{
    if (name == m_name)
        return;
    m_name = name;
    Q_EMIT changed();
}

void ItemDraft::setDescription(const QString &description)
{
    if (m_description == description)
        return;
    m_description = description;
    Q_EMIT changed();
}

void ItemDraft::setPriceText(const QString &typed)
{
    const std::optional<qint64> cents = typedPriceCents(typed);
    if (cents == m_priceCents)
        return;
    m_priceCents = cents;
    Q_EMIT changed();
}

void ItemDraft::setTag(const QString &tag, bool selected)
{
    if (selected == m_tags.contains(tag))
        return;
    if (selected)
        m_tags.append(tag);
    else
        m_tags.removeAll(tag);
    Q_EMIT tagsChanged();
}

// SectionDraft

SectionDraft *SectionDraft::from(const MenuSectionM &section, QObject *parent)
{
    auto *draft = new SectionDraft(parent);
    draft->m_title = section.title();
    draft->m_extra = section.extra();
    for (const MenuItemM &item : section.items())
        draft->m_items.append(ItemDraft::from(item, draft));
    return draft;
}

SectionDraft *SectionDraft::fresh(QObject *parent)
{
    auto *draft = new SectionDraft(parent);
    draft->m_items.append(new ItemDraft(draft));
    return draft;
}

Json SectionDraft::toJson() const
{
    Json out = m_extra.is_object() ? m_extra : Json::object();
    out["title"] = toStd(m_title.trimmed());
    Json items = Json::array();
    for (const ItemDraft *item : m_items)
        if (!item->name().trimmed().isEmpty())
            items.push_back(item->toJson());
    out["items"] = std::move(items);
    return out;
}

QVariantList SectionDraft::itemsValue() const
{
    QVariantList out;
    for (ItemDraft *item : m_items)
        out.append(QVariant::fromValue(item));
    return out;
}

void SectionDraft::setTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    Q_EMIT titleChanged();
}

void SectionDraft::addItem()
{
    m_items.append(new ItemDraft(this));
    Q_EMIT itemsChanged();
}

void SectionDraft::removeItem(int index)
{
    if (index < 0 || index >= m_items.size())
        return;
    // Kept (a child still) until the editor goes: the row that asked may still be on its way
    // out of QML, binding to it.
    m_items.removeAt(index);
    Q_EMIT itemsChanged();
}

// MenuDraft

MenuDraft::MenuDraft(QObject *parent) : QObject(parent) {}

MenuDraft *MenuDraft::from(const RestaurantMenuM &menu, QObject *parent)
{
    auto *draft = new MenuDraft(parent);
    draft->m_title = menu.title();
    draft->m_type = menu.type();
    draft->m_active = menu.active();
    draft->m_note = menu.note();
    draft->m_priceCents = menu.priceCents();
    for (const MenuSectionM &section : menu.sections())
        draft->adopt(SectionDraft::from(section, draft));
    return draft;
}

MenuDraft *MenuDraft::fresh(const QString &type, QObject *parent)
{
    auto *draft = new MenuDraft(parent);
    draft->m_type = type;
    draft->m_title = MenuEditorPageState::typeLabel(type);
    draft->m_open = true;
    draft->adopt(SectionDraft::fresh(draft));
    return draft;
}

void MenuDraft::adopt(SectionDraft *section)
{
    // The header counts the dishes of every section.
    connect(section, &SectionDraft::itemsChanged, this, &MenuDraft::headerChanged);
    m_sections.append(section);
}

Json MenuDraft::toJson() const
{
    Json out = Json::object();
    out["title"] = toStd(m_title.trimmed());
    out["type"] = toStd(m_type);
    out["active"] = m_active;
    if (const std::optional<QString> note = trimmedText(m_note))
        out["note"] = toStd(*note);
    if (fixed() && m_priceCents)
        out["priceCents"] = *m_priceCents;
    Json sections = Json::array();
    for (const SectionDraft *section : m_sections)
        sections.push_back(section->toJson());
    out["sections"] = std::move(sections);
    return out;
}

QString MenuDraft::priceText() const { return m_priceCents ? plainPrice(*m_priceCents) : QString(); }

QVariantList MenuDraft::sectionsValue() const
{
    QVariantList out;
    for (SectionDraft *section : m_sections)
        out.append(QVariant::fromValue(section));
    return out;
}

bool MenuDraft::fixed() const { return m_type == kFixed; }

int MenuDraft::itemCount() const
{
    int count = 0;
    for (const SectionDraft *section : m_sections)
        count += int(section->items().size());
    return count;
}

QString MenuDraft::heading() const { return m_title.isEmpty() ? QStringLiteral("Nuovo menù") : m_title; }

QString MenuDraft::summary() const
{
    QString line = typeLabel() + QStringLiteral(" · ") + QString::number(itemCount()) + QStringLiteral(" piatti");
    if (fixed() && m_priceCents)
        line += QStringLiteral(" · ") + plainPrice(*m_priceCents) + QStringLiteral(" €");
    return line;
}

QString MenuDraft::typeLabel() const { return MenuEditorPageState::typeLabel(m_type); }

QString MenuDraft::visibilityLabel() const { return m_active ? QStringLiteral("Nascondi dal sito") : QStringLiteral("Mostra sul sito"); }

QString MenuDraft::toggleIcon() const { return m_open ? QStringLiteral("unfold_less") : QStringLiteral("edit"); }

QString MenuDraft::toggleTip() const { return m_open ? QStringLiteral("Chiudi") : QStringLiteral("Modifica"); }

void MenuDraft::setTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    Q_EMIT headerChanged();
}

void MenuDraft::setType(const QString &type)
{
    if (type.isEmpty() || type == m_type)
        return;
    m_type = type;
    Q_EMIT typeChanged();
    Q_EMIT headerChanged();
}

void MenuDraft::setNote(const QString &note)
{
    if (m_note == note)
        return;
    m_note = note;
    Q_EMIT noteChanged();
}

void MenuDraft::setPriceText(const QString &typed)
{
    const std::optional<qint64> cents = typedPriceCents(typed);
    if (cents == m_priceCents)
        return;
    m_priceCents = cents;
    Q_EMIT headerChanged();
}

void MenuDraft::toggleOpen()
{
    m_open = !m_open;
    Q_EMIT openChanged();
}

void MenuDraft::toggleActive()
{
    m_active = !m_active;
    Q_EMIT headerChanged();
}

void MenuDraft::addSection()
{
    adopt(SectionDraft::fresh(this));
    Q_EMIT sectionsChanged();
    Q_EMIT headerChanged();
}

void MenuDraft::removeSection(int index)
{
    if (index < 0 || index >= m_sections.size())
        return;
    // Kept until the editor goes, as a removed dish.
    m_sections.takeAt(index)->disconnect(this);
    Q_EMIT sectionsChanged();
    Q_EMIT headerChanged();
}

}  // namespace menu_editor

using menu_editor::MenuDraft;

namespace {

const QString kHide = QStringLiteral("hide");
const QString kDelete = QStringLiteral("delete");

// Built apart from the coroutines: GCC 12 mishandles initializer lists inside them.
QVariantMap choiceSheet(const QString &title, const QList<std::pair<QString, QString>> &choices, const QString &icon)
{
    QVariantList rows;
    for (const auto &[value, label] : choices)
        rows.append(QVariantMap{{QStringLiteral("value"), value}, {QStringLiteral("label"), label}, {QStringLiteral("icon"), icon}});
    return {{QStringLiteral("title"), title}, {QStringLiteral("choices"), rows}};
}

QVariantMap actionSheet(const MenuDraft &menu)
{
    QVariantMap sheet = choiceSheet(menu.heading(), {{kHide, menu.visibilityLabel()}}, menu.active() ? QStringLiteral("visibility_off") : QStringLiteral("visibility"));
    QVariantList rows = sheet.value(QStringLiteral("choices")).toList();
    rows.append(QVariantMap{{QStringLiteral("value"), kDelete}, {QStringLiteral("label"), QStringLiteral("Elimina menù")}, {QStringLiteral("icon"), QStringLiteral("delete")}});
    sheet.insert(QStringLiteral("choices"), rows);
    return sheet;
}

}  // namespace

MenuEditorPageState::MenuEditorPageState(state::Container &container, UserSite site, const QList<RestaurantMenuM> &menus,
                                         QObject *parent)
    : PageState(container, parent), m_site(std::move(site))
{
    for (const RestaurantMenuM &menu : menus)
        m_menus.append(MenuDraft::from(menu, this));
}

MenuEditorPageState::~MenuEditorPageState() = default;

QString MenuEditorPageState::typeLabel(const QString &type)
{
    for (const auto &[word, label] : menu_editor::menuTypes())
        if (word == type)
            return label;
    return type;
}

QVariantList MenuEditorPageState::menusValue() const
{
    QVariantList out;
    for (MenuDraft *menu : m_menus)
        out.append(QVariant::fromValue(menu));
    return out;
}

QString MenuEditorPageState::saveLabel() const
{
    return m_saving ? QStringLiteral("Salvataggio…") : QStringLiteral("Salva e pubblica sul sito");
}

QVariantList MenuEditorPageState::addButtons() const
{
    QVariantList out;
    for (const auto &[type, label] : menu_editor::menuTypes())
        out.append(QVariantMap{{QStringLiteral("type"), type}, {QStringLiteral("label"), label}});
    return out;
}

Json MenuEditorPageState::menusJson() const
{
    Json out = Json::array();
    for (const MenuDraft *menu : m_menus)
        if (!menu->title().trimmed().isEmpty() || menu->itemCount() > 0)
            out.push_back(menu->toJson());
    return out;
}

void MenuEditorPageState::addMenu(const QString &type)
{
    if (!shown())
        return;
    m_menus.append(MenuDraft::fresh(type, this));
    Q_EMIT menusChanged();
}

void MenuEditorPageState::removeMenu(QObject *menu)
{
    const qsizetype at = m_menus.indexOf(qobject_cast<MenuDraft *>(menu));
    if (at < 0)
        return;
    // Kept until the editor goes, as a removed dish.
    m_menus.removeAt(at);
    Q_EMIT menusChanged();
}

void MenuEditorPageState::chooseType(QObject *menu)
{
    if (auto *draft = qobject_cast<MenuDraft *>(menu); draft && shown())
        start(pickType(draft), QStringLiteral("tipo di menù"));
}

void MenuEditorPageState::menuActions(QObject *menu)
{
    if (auto *draft = qobject_cast<MenuDraft *>(menu); draft && shown())
        start(pickAction(draft), QStringLiteral("azioni del menù"));
}

QCoro::Task<void> MenuEditorPageState::pickType(QPointer<MenuDraft> menu)
{
    QPointer<MenuEditorPageState> self(this);
    auto dialogs = m_container->read(dialogsProvider);
    const QVariantMap props = choiceSheet(QStringLiteral("Tipo"), menu_editor::menuTypes(), QStringLiteral("restaurant_menu"));
    const QVariant picked = co_await dialogs->openSheet(QUrl(moduleFile("features/menu/MenuChoiceSheet.qml")), props);
    if (!self || !shown() || !menu)
        co_return;
    // A sheet closed without a choice keeps the type.
    menu->setType(picked.toString());
}

QCoro::Task<void> MenuEditorPageState::pickAction(QPointer<MenuDraft> menu)
{
    QPointer<MenuEditorPageState> self(this);
    auto dialogs = m_container->read(dialogsProvider);
    const QVariantMap props = actionSheet(*menu);
    const QVariant picked = co_await dialogs->openSheet(QUrl(moduleFile("features/menu/MenuChoiceSheet.qml")), props);
    if (!self || !shown() || !menu)
        co_return;
    const QString action = picked.toString();
    if (action == kHide)
        menu->toggleActive();
    else if (action == kDelete)
        removeMenu(menu);
}

void MenuEditorPageState::save()
{
    if (shown() && !m_saving)
        start(saveMenus(), QStringLiteral("salvataggio del menù"));
}

QCoro::Task<void> MenuEditorPageState::saveMenus()
{
    if (!shown() || m_saving)
        co_return;
    QPointer<MenuEditorPageState> self(this);
    QPointer<state::Container> container = m_container;
    const QString siteId = m_site.id();
    m_saving = true;
    Q_EMIT savingChanged();
    Json menus = menusJson();
    std::shared_ptr<MenuRepository> repository = m_container->read(menuRepositoryProvider);
    std::exception_ptr failure;
    try {
        QCoro::Task<void> task = repository->setConfig(siteId, std::move(menus));
        co_await std::move(task);
    } catch (...) {
        failure = std::current_exception();
    }
    // The site changed even when the page went meanwhile: the menu page reads afresh.
    if (!failure && container)
        container->invalidate(menuConfigProvider(siteId));
    if (!self || !shown())
        co_return;
    if (failure) {
        m_saving = false;
        Q_EMIT savingChanged();
        m_container->read(snackbarProvider)->show(apiErrorMessage(failure));
        co_return;
    }
    // The flag stays set: the page closes.
    m_container->read(snackbarProvider)->show(QStringLiteral("Menù salvato: il sito si aggiorna tra pochi minuti."));
    closeWith(true);
}

PageOpen menuEditorPage(state::Container &container, const UserSite &site, const QList<RestaurantMenuM> &menus)
{
    return {moduleFile("features/menu/MenuEditorPage.qml"), pageStateProperties(new MenuEditorPageState(container, site, menus))};
}

}  // namespace qv
