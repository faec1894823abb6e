#include "state/account_sources.h"

#include "data/profile_repository.h"
#include "state/data_source_builders.h"

namespace qv {

const state::Provider<std::shared_ptr<ProfileRepository>> profileRepositoryProvider{"profileRepositoryProvider",
                                                                                    sources::onApiClient<ProfileRepository>};

}  // namespace qv
