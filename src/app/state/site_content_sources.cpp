#include "state/site_content_sources.h"

#include "data/assist_repository.h"
#include "data/modules_repository.h"
#include "data/news_repository.h"
#include "data/presence_repository.h"
#include "data/search_performance_repository.h"
#include "data/viaggi_repository.h"
#include "state/data_source_builders.h"

namespace qv {

using namespace sources;

const state::Provider<std::shared_ptr<AssistRepository>> assistRepositoryProvider{"assistRepositoryProvider",
                                                                                  onApiClient<AssistRepository>};
const state::Provider<std::shared_ptr<ModulesRepository>> modulesRepositoryProvider{"modulesRepositoryProvider",
                                                                                    onApiClient<ModulesRepository>};
const state::Provider<std::shared_ptr<NewsRepository>> newsRepositoryProvider{"newsRepositoryProvider",
                                                                              onApiClient<NewsRepository>};
const state::Provider<std::shared_ptr<PresenceRepository>> presenceRepositoryProvider{"presenceRepositoryProvider",
                                                                                      onApiClient<PresenceRepository>};
const state::Provider<std::shared_ptr<SearchPerformanceRepository>> searchPerformanceRepositoryProvider{
    "searchPerformanceRepositoryProvider", onApiClient<SearchPerformanceRepository>};
const state::Provider<std::shared_ptr<ViaggiRepository>> viaggiRepositoryProvider{"viaggiRepositoryProvider",
                                                                                  onApiClient<ViaggiRepository>};

const state::FutureFamily<QString, ModulesView> modulesProvider{
    "modulesProvider", [](state::Ref ref, QString site) {
        return cloudRead<ModulesView>(ref, modulesRepositoryProvider, [site](ModulesRepository &r) { return r.list(site); });
    }};
const state::FutureFamily<QString, QList<NewsItem>> newsProvider{
    "newsProvider", [](state::Ref ref, QString site) {
        return cloudRead<QList<NewsItem>>(ref, newsRepositoryProvider, [site](NewsRepository &r) { return r.list(site); });
    }};
const state::FutureFamily<QString, PresenceDashboard> presenceProvider{
    "presenceProvider", [](state::Ref ref, QString site) {
        return cloudRead<PresenceDashboard>(ref, presenceRepositoryProvider,
                                            [site](PresenceRepository &r) { return r.get(site); });
    }};
const state::FutureFamily<QString, SearchPerformance> searchPerformanceProvider{
    "searchPerformanceProvider", [](state::Ref ref, QString site) {
        return cloudRead<SearchPerformance>(ref, searchPerformanceRepositoryProvider,
                                            [site](SearchPerformanceRepository &r) { return r.get(site); });
    }};
const state::FutureFamily<QString, QList<Trip>> viaggiProvider{
    "viaggiProvider", [](state::Ref ref, QString site) {
        return cloudRead<QList<Trip>>(ref, viaggiRepositoryProvider, [site](ViaggiRepository &r) { return r.list(site); });
    }};

}  // namespace qv
