#pragma once
// The restaurant's published menus and the dishes marked sold out. Sections and dishes keep
// every key they do not name, so that the editor sends the menus back without losing any.

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

#include "core/json.h"

namespace qv {

class MenuItemM {
    Q_GADGET
    Q_PROPERTY(QVariant id READ idValue CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QVariant description READ descriptionValue CONSTANT)
    Q_PROPERTY(QVariant priceCents READ priceCentsValue CONSTANT)
    Q_PROPERTY(QStringList tags READ tags CONSTANT)
public:
    static MenuItemM fromJson(const Json &json);

    const std::optional<QString> &id() const { return m_id; }
    const QString &name() const { return m_name; }
    const std::optional<QString> &description() const { return m_description; }
    const std::optional<qint64> &priceCents() const { return m_priceCents; }
    const QStringList &tags() const { return m_tags; }
    // The other keys of the dish, with their values as received, in their order.
    const Json &extra() const { return m_extra; }

private:
    QVariant idValue() const;
    QVariant descriptionValue() const;
    QVariant priceCentsValue() const;

    std::optional<QString> m_id;
    QString m_name;
    std::optional<QString> m_description;
    std::optional<qint64> m_priceCents;
    QStringList m_tags;
    Json m_extra = Json::object();
};

class MenuSectionM {
    Q_GADGET
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QVariantList items READ itemsValue CONSTANT)
public:
    static MenuSectionM fromJson(const Json &json);

    const QString &title() const { return m_title; }
    const QList<MenuItemM> &items() const { return m_items; }
    const Json &extra() const { return m_extra; }  // as MenuItemM::extra

private:
    QVariantList itemsValue() const;

    QString m_title;
    QList<MenuItemM> m_items;
    Json m_extra = Json::object();
};

// One menu: "carta" (à la carte), "giorno" (of the day) or "fisso" (fixed price, priceCents);
// another type word stays as it came.
class RestaurantMenuM {
    Q_GADGET
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString type READ type CONSTANT)
    Q_PROPERTY(bool active READ active CONSTANT)
    Q_PROPERTY(QVariant note READ noteValue CONSTANT)
    Q_PROPERTY(QVariant priceCents READ priceCentsValue CONSTANT)
    Q_PROPERTY(QVariantList sections READ sectionsValue CONSTANT)
public:
    static RestaurantMenuM fromJson(const Json &json);

    const QString &title() const { return m_title; }
    const QString &type() const { return m_type; }
    bool active() const { return m_active; }
    const std::optional<QString> &note() const { return m_note; }
    const std::optional<qint64> &priceCents() const { return m_priceCents; }
    const QList<MenuSectionM> &sections() const { return m_sections; }

private:
    QVariant noteValue() const;
    QVariant priceCentsValue() const;
    QVariantList sectionsValue() const;

    QString m_title;
    QString m_type = QStringLiteral("carta");
    bool m_active = true;
    std::optional<QString> m_note;
    std::optional<qint64> m_priceCents;
    QList<MenuSectionM> m_sections;
};

// The menus of the site's restaurant-menu module and the ids of the dishes sold out.
class MenuConfigView {
    Q_GADGET
    Q_PROPERTY(QVariantList menus READ menusValue CONSTANT)
    Q_PROPERTY(QStringList soldOut READ soldOut CONSTANT)
public:
    static MenuConfigView fromJson(const Json &json);

    const QList<RestaurantMenuM> &menus() const { return m_menus; }
    // Each id once, in the order of the list.
    const QStringList &soldOut() const { return m_soldOut; }
    bool isSoldOut(const QString &itemId) const { return m_soldOut.contains(itemId); }

private:
    QVariantList menusValue() const;

    QList<RestaurantMenuM> m_menus;
    QStringList m_soldOut;
};

}  // namespace qv
