#include "state/offline_actions_provider.h"

namespace qv {

const state::Provider<std::shared_ptr<OfflineActions>> offlineActionsProvider{
    "offlineActionsProvider", [](state::Ref ref) {
        return std::make_shared<OfflineActions>(ref.watch(syncEngineProvider), ref.watch(localStoreProvider),
                                                ref.watch(clockProvider));
    }};

}  // namespace qv
