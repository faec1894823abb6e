#pragma once
// "Modifica il menù": editable copies of the restaurant's menus, written back in one call.
// Sections and dishes carry the keys this editor does not name and send them back unchanged.
// Each draft is an object of its own, so a keystroke redraws only what shows that draft.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include <qcoro/qcorotask.h>

#include "base/container.h"
#include "base/json.h"
#include "features/page/page_state.h"
#include "models/menu.h"
#include "models/user_site.h"

namespace qv {

// The shop's order editor has drafts of its own: these stay in a namespace of their own.
namespace menu_editor {

// One dish.
class ItemDraft : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(MenuItemDraft)
    QML_UNCREATABLE("made by the menu editor")
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString descriptionText READ descriptionText NOTIFY changed)
    Q_PROPERTY(QString priceText READ priceText NOTIFY changed)
    // Each: tag, label, selected; in the order of the tag table.
    Q_PROPERTY(QVariantList chips READ chips NOTIFY tagsChanged)
public:
    explicit ItemDraft(QObject *parent = nullptr) : QObject(parent) {}
    static ItemDraft *from(const MenuItemM &item, QObject *parent);
    Json toJson() const;

    const std::optional<QString> &id() const { return m_id; }
    const QString &name() const { return m_name; }
    const std::optional<QString> &description() const { return m_description; }
    QString descriptionText() const { return m_description.value_or(QString()); }
    const std::optional<qint64> &priceCents() const { return m_priceCents; }
    QString priceText() const;
    const QStringList &tags() const { return m_tags; }
    const Json &extra() const { return m_extra; }
    QVariantList chips() const;

    Q_INVOKABLE void setName(const QString &name);
    Q_INVOKABLE void setDescription(const QString &description);
    Q_INVOKABLE void setPriceText(const QString &typed);
    Q_INVOKABLE void setTag(const QString &tag, bool selected);

Q_SIGNALS:
    void changed();
    void tagsChanged();

private:
    std::optional<QString> m_id;
    QString m_name;
    std::optional<QString> m_description;
    std::optional<qint64> m_priceCents;
    QStringList m_tags;
    Json m_extra = Json::object();
};

// One titled section of a menu.
class SectionDraft : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the menu editor")
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(QVariantList items READ itemsValue NOTIFY itemsChanged)
public:
    explicit SectionDraft(QObject *parent = nullptr) : QObject(parent) {}
    static SectionDraft *from(const MenuSectionM &section, QObject *parent);
    // An untitled section holding one empty dish.
    static SectionDraft *fresh(QObject *parent);
    Json toJson() const;

    const QString &title() const { return m_title; }
    const QList<ItemDraft *> &items() const { return m_items; }
    QVariantList itemsValue() const;
    const Json &extra() const { return m_extra; }

    Q_INVOKABLE void setTitle(const QString &title);
    Q_INVOKABLE void addItem();
    Q_INVOKABLE void removeItem(int index);

Q_SIGNALS:
    void titleChanged();
    void itemsChanged();

private:
    QString m_title;
    QList<ItemDraft *> m_items;
    Json m_extra = Json::object();
};

// One menu. It keeps no key of the menu object beyond the named ones.
class MenuDraft : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the menu editor")
    // The card's header: its title line, the grey line below, its opacity.
    Q_PROPERTY(QString heading READ heading NOTIFY headerChanged)
    Q_PROPERTY(QString summary READ summary NOTIFY headerChanged)
    Q_PROPERTY(qreal cardOpacity READ cardOpacity NOTIFY headerChanged)
    Q_PROPERTY(QString visibilityLabel READ visibilityLabel NOTIFY headerChanged)
    Q_PROPERTY(bool open READ open NOTIFY openChanged)
    Q_PROPERTY(QString toggleIcon READ toggleIcon NOTIFY openChanged)
    Q_PROPERTY(QString toggleTip READ toggleTip NOTIFY openChanged)
    // The fields, as they start.
    Q_PROPERTY(QString title READ title NOTIFY headerChanged)
    Q_PROPERTY(QString typeLabel READ typeLabel NOTIFY typeChanged)
    Q_PROPERTY(bool fixed READ fixed NOTIFY typeChanged)
    Q_PROPERTY(QString noteText READ noteText NOTIFY noteChanged)
    Q_PROPERTY(QString priceText READ priceText NOTIFY headerChanged)
    Q_PROPERTY(QVariantList sections READ sectionsValue NOTIFY sectionsChanged)
public:
    explicit MenuDraft(QObject *parent = nullptr);
    // Closed, as read from the cloud.
    static MenuDraft *from(const RestaurantMenuM &menu, QObject *parent);
    // A new menu of `type`: titled with its label, active, open, one untitled section with one
    // empty dish.
    static MenuDraft *fresh(const QString &type, QObject *parent);
    Json toJson() const;

    const QString &title() const { return m_title; }
    const QString &type() const { return m_type; }
    bool active() const { return m_active; }
    const std::optional<QString> &note() const { return m_note; }
    QString noteText() const { return m_note.value_or(QString()); }
    const std::optional<qint64> &priceCents() const { return m_priceCents; }
    QString priceText() const;
    const QList<SectionDraft *> &sections() const { return m_sections; }
    QVariantList sectionsValue() const;
    bool open() const { return m_open; }
    bool fixed() const;
    // Dishes in all sections, named or not.
    int itemCount() const;

    QString heading() const;
    QString summary() const;
    QString typeLabel() const;
    qreal cardOpacity() const { return m_active ? 1.0 : 0.6; }
    QString visibilityLabel() const;
    QString toggleIcon() const;
    QString toggleTip() const;

    Q_INVOKABLE void setTitle(const QString &title);
    // An empty choice keeps the type.
    Q_INVOKABLE void setType(const QString &type);
    Q_INVOKABLE void setNote(const QString &note);
    Q_INVOKABLE void setPriceText(const QString &typed);
    Q_INVOKABLE void toggleOpen();
    Q_INVOKABLE void toggleActive();
    Q_INVOKABLE void addSection();
    Q_INVOKABLE void removeSection(int index);

Q_SIGNALS:
    void headerChanged();
    void openChanged();
    void typeChanged();
    void noteChanged();
    void sectionsChanged();

private:
    void adopt(SectionDraft *section);

    QString m_title;
    QString m_type;
    bool m_active = true;
    std::optional<QString> m_note;
    std::optional<qint64> m_priceCents;
    QList<SectionDraft *> m_sections;
    bool m_open = false;
};

// The menu types with their labels, in the order of the add buttons.
QList<std::pair<QString, QString>> menuTypes();
// The diet tags with their chip labels.
QList<std::pair<QString, QString>> dietTags();
// The price as the fields show it: two decimals and a decimal point, "12.50".
QString plainPrice(qint64 cents);

}  // namespace menu_editor

class MenuEditorPageState : public qv::PageState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made for a site and its menus")
    Q_PROPERTY(QVariantList menus READ menusValue NOTIFY menusChanged)
    Q_PROPERTY(bool hasMenus READ hasMenus NOTIFY menusChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    Q_PROPERTY(QString saveLabel READ saveLabel NOTIFY savingChanged)
    // Each: type, label; the three add buttons.
    Q_PROPERTY(QVariantList addButtons READ addButtons CONSTANT)
public:
    MenuEditorPageState(state::Container &container, UserSite site, const QList<RestaurantMenuM> &menus,
                        QObject *parent = nullptr);
    ~MenuEditorPageState() override;

    // The label of a type; a type outside the table is its own label.
    static QString typeLabel(const QString &type);

    const QList<menu_editor::MenuDraft *> &menus() const { return m_menus; }
    QVariantList menusValue() const;
    bool hasMenus() const { return !m_menus.isEmpty(); }
    bool saving() const { return m_saving; }
    QString saveLabel() const;
    QVariantList addButtons() const;
    // The menus as saving sends them: those with a title or a dish.
    Json menusJson() const;

    Q_INVOKABLE void addMenu(const QString &type);
    Q_INVOKABLE void removeMenu(QObject *menu);
    // The type choice of `menu`: a sheet over the three types.
    Q_INVOKABLE void chooseType(QObject *menu);
    // The card's menu: show or hide on the site, delete.
    Q_INVOKABLE void menuActions(QObject *menu);
    Q_INVOKABLE void save();

    QCoro::Task<void> saveMenus();

Q_SIGNALS:
    void menusChanged();
    void savingChanged();

private:
    QCoro::Task<void> pickType(QPointer<menu_editor::MenuDraft> menu);
    QCoro::Task<void> pickAction(QPointer<menu_editor::MenuDraft> menu);

    UserSite m_site;
    QList<menu_editor::MenuDraft *> m_menus;
    bool m_saving = false;
};

// The editor of `menus` of `site`, ready to push.
PageOpen menuEditorPage(state::Container &container, const UserSite &site, const QList<RestaurantMenuM> &menus);

}  // namespace qv
