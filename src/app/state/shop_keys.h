#pragma once
// Family keys of the shop's data sources (shop_sources.h).

#include <QString>

#include <optional>

namespace qv {

// Every screen watching an equal key shares one instance. `status` only tells instances apart;
// the view does not use it.
struct OrdersKey {
    std::optional<QString> day;
    QString siteId;
    std::optional<QString> status;
    bool operator==(const OrdersKey &) const = default;
};

struct ProductionKey {
    QString day;
    QString siteId;
    bool operator==(const ProductionKey &) const = default;
};

}  // namespace qv
