#pragma once
// The app's offline actions, made again on every new sync engine.

#include <memory>

#include "offline/offline_actions.h"
#include "offline/offline_providers.h"

namespace qv {

inline const state::Provider<std::shared_ptr<OfflineActions>> offlineActionsProvider{
    "offlineActionsProvider", [](state::Ref ref) {
        return std::make_shared<OfflineActions>(ref.watch(syncEngineProvider), ref.watch(localStoreProvider),
                                                ref.watch(clockProvider));
    }};

}  // namespace qv
