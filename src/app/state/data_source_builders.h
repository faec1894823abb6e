#pragma once
// How the domain files of state/ build their data sources: a REST client on the current API
// client, a cloud read that keeps its client while it runs, and a local-first view that kicks
// its site's synchronisation and follows the store. For the state layer's own sources only.

#include <QSet>
#include <QString>

#include <memory>

#include <qcoro/qcorotask.h>

#include "base/container.h"
#include "base/stream.h"
#include "offline/local_store.h"
#include "state/offline_providers.h"
#include "state/session.h"

namespace qv::sources {

template<typename Repo>
std::shared_ptr<Repo> onApiClient(state::Ref ref)
{
    return std::make_shared<Repo>(ref.watch(apiClientProvider));
}

// Keeps the REST client alive until its read ends, even when a new API client replaced it.
template<typename R, typename Repo>
QCoro::Task<R> keeping([[maybe_unused]] std::shared_ptr<Repo> repo, QCoro::Task<R> read)
{
    co_return co_await std::move(read);
}

template<typename R, typename Repo, typename Read>
QCoro::Task<R> cloudRead(state::Ref ref, const state::Provider<std::shared_ptr<Repo>> &source, Read read)
{
    std::shared_ptr<Repo> repo = ref.watch(source);
    QCoro::Task<R> task = read(*repo);
    return keeping<R, Repo>(std::move(repo), std::move(task));
}

// Kicks the site's synchronisation without waiting for it, then watches the view, computed on
// the store's worker beside the rows.
template<typename T, typename Compute>
Stream<T> localFirst(state::Ref ref, const QString &siteId, QSet<QString> keys, Compute compute)
{
    std::shared_ptr<LocalStore> store = ref.watch(localStoreProvider);
    ref.watch(syncEngineProvider)->kick(siteId);
    return store->watchView(siteId, std::move(keys), std::move(compute));
}

using Reader = LocalStore::Reader;

// Store keys more than one domain's views follow.
inline const QString kOrdersKey = QStringLiteral("domain:orders");
inline const QString kConfigKey = QStringLiteral("blob:config");
inline const QString kCatalogKey = QStringLiteral("blob:catalog");

}  // namespace qv::sources
