#include "data/news_repository.h"

namespace qv {

NewsRepository::NewsRepository(Http http) : SiteContentRepository(std::move(http), QStringLiteral("news"), "items") {}

}  // namespace qv
