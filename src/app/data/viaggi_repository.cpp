#include "data/viaggi_repository.h"

namespace qv {

ViaggiRepository::ViaggiRepository(Http http) : SiteContentRepository(std::move(http), QStringLiteral("viaggi"), "trips") {}

}  // namespace qv
