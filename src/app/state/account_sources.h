#pragma once
// The account's data sources: the signed-in user's profile REST client. A caller of the client
// includes data/profile_repository.h.

#include <memory>

#include "base/container.h"

namespace qv {

class ProfileRepository;

// Rebuilt with every new API client.
extern const state::Provider<std::shared_ptr<ProfileRepository>> profileRepositoryProvider;

}  // namespace qv
