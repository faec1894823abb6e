#include "models/menu.h"

#include "models/record_support.h"

#include <algorithm>
#include <initializer_list>

namespace qv {

namespace {

// Every key of the object but the named ones, values untouched, in their order.
Json otherKeys(const Json &json, std::initializer_list<std::string_view> named)
{
    Json out = Json::object();
    for (auto it = json.begin(); it != json.end(); ++it)
        if (std::find(named.begin(), named.end(), std::string_view(it.key())) == named.end())
            out[it.key()] = it.value();
    return out;
}

}  // namespace

MenuItemM MenuItemM::fromJson(const Json &json)
{
    json::requireObject(json, "items");
    MenuItemM i;
    i.m_id = json::optText(json, "id");
    i.m_name = json::text(json, "name");
    i.m_description = json::optText(json, "description");
    i.m_priceCents = json::optCents(json, "priceCents");
    i.m_tags = strictTextList(json, "tags");
    i.m_extra = otherKeys(json, {"id", "name", "description", "priceCents", "tags"});
    return i;
}

QVariant MenuItemM::idValue() const { return optVariant(m_id); }
QVariant MenuItemM::descriptionValue() const { return optVariant(m_description); }
QVariant MenuItemM::priceCentsValue() const { return optVariant(m_priceCents); }

MenuSectionM MenuSectionM::fromJson(const Json &json)
{
    json::requireObject(json, "sections");
    MenuSectionM s;
    s.m_title = json::text(json, "title");
    s.m_items = recordList<MenuItemM>(json, "items", true);
    s.m_extra = otherKeys(json, {"title", "items"});
    return s;
}

QVariantList MenuSectionM::itemsValue() const { return variantList(m_items); }

RestaurantMenuM RestaurantMenuM::fromJson(const Json &json)
{
    RestaurantMenuM m;
    m.m_title = json::text(json, "title");
    m.m_type = json::text(json, "type", QStringLiteral("carta"));
    m.m_active = json::flag(json, "active", true);
    m.m_note = json::optText(json, "note");
    m.m_priceCents = json::optCents(json, "priceCents");
    m.m_sections = recordList<MenuSectionM>(json, "sections", true);
    return m;
}

QVariant RestaurantMenuM::noteValue() const { return optVariant(m_note); }
QVariant RestaurantMenuM::priceCentsValue() const { return optVariant(m_priceCents); }
QVariantList RestaurantMenuM::sectionsValue() const { return variantList(m_sections); }

MenuConfigView MenuConfigView::fromJson(const Json &json)
{
    MenuConfigView v;
    v.m_menus = recordList<RestaurantMenuM>(json, "menus", true);
    v.m_soldOut = strictTextList(json, "soldOut");
    v.m_soldOut.removeDuplicates();
    json::optText(json, "liveMenuUrl");  // read for their types, not kept
    json::optText(json, "updatedAt");
    return v;
}

QVariantList MenuConfigView::menusValue() const { return variantList(m_menus); }

}  // namespace qv
