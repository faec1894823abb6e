#pragma once
// Family keys of the bookings' data sources (booking_sources.h).

#include <QString>

#include <optional>

namespace qv {

// Every screen watching an equal key shares one instance.
struct AgendaKey {
    int days = 1;
    std::optional<QString> from;
    QString siteId;
    bool operator==(const AgendaKey &) const = default;
};

}  // namespace qv
