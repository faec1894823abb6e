#pragma once
// Family keys of the restaurant's data sources (restaurant_sources.h).

#include <QString>

#include <optional>

namespace qv {

// Every screen watching an equal key shares one instance.
struct TableOrdersKey {
    std::optional<QString> day;  // "yyyy-MM-dd"
    QString siteId;
    bool operator==(const TableOrdersKey &) const = default;
};

}  // namespace qv
