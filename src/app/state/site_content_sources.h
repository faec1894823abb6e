#pragma once
// The site content's data sources: the REST clients of the modules, news, presence, search
// performance, trips and the assistant, and the cloud reads of each of them but the assistant.
// A caller of a client includes its header from data/.

#include <QList>
#include <QString>

#include <memory>

#include "base/container.h"
#include "models/module.h"
#include "models/news_item.h"
#include "models/presence.h"
#include "models/search_performance.h"
#include "models/trip.h"

namespace qv {

class AssistRepository;
class ModulesRepository;
class NewsRepository;
class PresenceRepository;
class SearchPerformanceRepository;
class ViaggiRepository;

// REST clients, rebuilt with every new API client.
extern const state::Provider<std::shared_ptr<AssistRepository>> assistRepositoryProvider;
extern const state::Provider<std::shared_ptr<ModulesRepository>> modulesRepositoryProvider;
extern const state::Provider<std::shared_ptr<NewsRepository>> newsRepositoryProvider;
extern const state::Provider<std::shared_ptr<PresenceRepository>> presenceRepositoryProvider;
extern const state::Provider<std::shared_ptr<SearchPerformanceRepository>> searchPerformanceRepositoryProvider;
extern const state::Provider<std::shared_ptr<ViaggiRepository>> viaggiRepositoryProvider;

// Cloud reads: loaded when first watched, disposed with their last watcher.
extern const state::FutureFamily<QString, ModulesView> modulesProvider;
extern const state::FutureFamily<QString, QList<NewsItem>> newsProvider;
extern const state::FutureFamily<QString, PresenceDashboard> presenceProvider;
extern const state::FutureFamily<QString, SearchPerformance> searchPerformanceProvider;
extern const state::FutureFamily<QString, QList<Trip>> viaggiProvider;

}  // namespace qv
