#pragma once
// The REST client of the trip sheets of the travel showcase.

#include "data/site_content_repository.h"
#include "models/trip.h"

namespace qv {

// The content object holds "title", "destination", "country", "category", "summary",
// "description", "priceFromCents", "durationDays", "departureCity" and "period".
class ViaggiRepository : public SiteContentRepository<Trip> {
public:
    explicit ViaggiRepository(Http http);
};

}  // namespace qv
