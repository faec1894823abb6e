#pragma once
// The app's offline actions, made again on every new sync engine.

#include <memory>

#include "offline/offline_actions.h"
#include "state/offline_providers.h"

namespace qv {

extern const state::Provider<std::shared_ptr<OfflineActions>> offlineActionsProvider;

}  // namespace qv
