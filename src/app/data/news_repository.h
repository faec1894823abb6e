#pragma once
// The REST client of the site's news items and events.

#include "data/site_content_repository.h"
#include "models/news_item.h"

namespace qv {

// The content object holds "kind", "title", "body" and, for an event, "startsAt", "endsAt" and
// "location", or, for a news item, "expiresAt".
class NewsRepository : public SiteContentRepository<NewsItem> {
public:
    explicit NewsRepository(Http http);
};

}  // namespace qv
