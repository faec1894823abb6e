#include "state/home_sites.h"

#include "base/async.h"
#include "core/api_client.h"
#include "offline/local_store.h"
#include "state/offline_providers.h"
#include "state/session.h"

namespace qv {

namespace {

Json optionalText(const std::optional<QString> &text) { return text ? Json(toStd(*text)) : Json(nullptr); }

Json textArray(const QStringList &list)
{
    Json out = Json::array();
    for (const QString &s : list)
        out.push_back(toStd(s));
    return out;
}

bool unreachable(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ApiError &e) {
        return e.kind() == ApiError::Kind::Connection || e.kind() == ApiError::Kind::ConnectTimeout;
    } catch (...) {
        return false;
    }
}

}  // namespace

Json userSiteJson(const UserSite &site)
{
    return Json{{"id", toStd(site.id())},
                {"status", toStd(site.status())},
                {"businessType", toStd(site.businessType())},
                {"role", toStd(site.role())},
                {"jobRole", toStd(site.jobRole())},
                {"capabilities", textArray(site.capabilities())},
                {"businessName", optionalText(site.businessName())},
                {"siteUrl", optionalText(site.siteUrl())},
                {"subdomainUrl", optionalText(site.subdomainUrl())},
                {"modules", textArray(site.modules())}};
}

// Both read and write the kept copy in one store transaction, so the list and the choice,
// kept at nearly the same moment, never overwrite each other.
QCoro::Task<void> keepSites(std::shared_ptr<LocalStore> store, QString owner, QList<UserSite> sites)
{
    Json list = Json::array();
    for (const UserSite &s : sites)
        list.push_back(userSiteJson(s));
    return store->batch(kKeptSitesSite, [list = std::move(list), who = Json(toStd(owner))](LocalStore::Batch &b) {
        b.mutateBlob(kKeptSitesBlob, [list, who](Json kept) {
            // The selection stays only while it is the same account's.
            const bool sameOwner = kept.is_object() && kept.value("owner", Json()) == who;
            return Json{{"owner", who}, {"sites", list}, {"selected", sameOwner ? kept.value("selected", Json()) : Json()}};
        });
    });
}

QCoro::Task<void> keepSelectedSite(std::shared_ptr<LocalStore> store, QString owner, std::optional<QString> siteId)
{
    const Json id = siteId ? Json(toStd(*siteId)) : Json();
    return store->batch(kKeptSitesSite, [who = Json(toStd(owner)), id](LocalStore::Batch &b) {
        b.mutateBlob(kKeptSitesBlob, [who, id](Json kept) {
            // No list of this account to go with it: left as it is.
            if (kept.is_object() && kept.value("owner", Json()) == who)
                kept["selected"] = id;
            return kept;
        });
    });
}

QCoro::Task<std::optional<HomeSites>> keptSites(std::shared_ptr<LocalStore> store, QString owner)
{
    const Json kept = co_await store->blob(kKeptSitesSite, kKeptSitesBlob);
    if (!kept.is_object() || kept.value("owner", Json()) != Json(toStd(owner)))
        co_return std::nullopt;
    HomeSites out;
    out.kept = true;
    try {
        for (const Json &item : json::array(kept, "sites"))
            out.sites.append(UserSite::fromJson(item));
        out.keptSelection = json::optText(kept, "selected");
    } catch (...) {
        diagnostic(QStringLiteral("Elenco dei siti salvato illeggibile: ") + describeException(std::current_exception()));
        co_return std::nullopt;
    }
    co_return out;
}

QCoro::Task<std::optional<HomeSites>> keptSitesToShow(std::shared_ptr<LocalStore> store, QString owner)
{
    std::optional<HomeSites> kept;
    try {
        QCoro::Task<std::optional<HomeSites>> read = keptSites(std::move(store), std::move(owner));
        kept = co_await std::move(read);
    } catch (...) {
        diagnostic(QStringLiteral("Elenco dei siti salvato non letto: ") + describeException(std::current_exception()));
    }
    if (kept && kept->sites.isEmpty())
        kept.reset();
    co_return kept;
}

QString keptSitesOwner(const SessionState &session)
{
    if (const auto *in = std::get_if<SessionAuthenticated>(&session))
        return in->email.value_or(QString()).trimmed().toLower();
    return {};
}

QString keptSitesOwner(state::Ref ref) { return keptSitesOwner(ref.watch(sessionProvider)); }

QCoro::Task<HomeSites> loadHomeSites(state::Ref ref)
{
    const bool signedIn = isSignedIn(ref.watch(sessionProvider));
    const QString owner = keptSitesOwner(ref);
    std::shared_ptr<SitesRepository> repository = ref.watch(sitesRepositoryProvider);
    std::shared_ptr<LocalStore> store = ref.watch(localStoreProvider);
    if (!signedIn)
        co_return HomeSites{};
    std::exception_ptr failure;
    try {
        HomeSites fresh;
        fresh.sites = co_await repository->mySites();
        // Kept on the side: the shell need not wait for the store to open.
        fireAndForget(keepSites(store, owner, fresh.sites), QStringLiteral("Elenco dei siti non salvato"));
        co_return fresh;
    } catch (...) {
        failure = std::current_exception();
    }
    if (unreachable(failure)) {
        QCoro::Task<std::optional<HomeSites>> read = keptSitesToShow(store, owner);
        std::optional<HomeSites> kept = co_await std::move(read);
        if (kept)
            co_return *kept;
    }
    std::rethrow_exception(failure);
}

const state::FutureProvider<HomeSites> homeSitesProvider{"homeSitesProvider", loadHomeSites, false};

namespace {

QCoro::Task<KeptSitesAtStart> loadKeptSitesAtStart(state::Ref ref)
{
    std::shared_ptr<SessionStore> session = ref.watch(sessionStoreProvider);
    std::shared_ptr<LocalStore> store = ref.watch(localStoreProvider);
    KeptSitesAtStart out;
    try {
        // The same reads the session's restore makes, answered once for both.
        const std::optional<QString> token = co_await session->token();
        const std::optional<QString> email = co_await session->email();
        if (!token)
            co_return out;
        out.owner = keptSitesOwner(SessionAuthenticated{email, std::nullopt});
    } catch (...) {
        diagnostic(QStringLiteral("Elenco dei siti salvato non letto: ") + describeException(std::current_exception()));
        co_return out;
    }
    QCoro::Task<std::optional<HomeSites>> read = keptSitesToShow(store, out.owner);
    out.sites = co_await std::move(read);
    co_return out;
}

QCoro::Task<void> untilSet(std::shared_ptr<detail::Latch> latch) { co_await *latch; }

}  // namespace

const state::FutureProvider<KeptSitesAtStart> keptSitesAtStartProvider{"keptSitesAtStartProvider", loadKeptSitesAtStart,
                                                                       false};

QCoro::Task<void> keptSitesAtStartRead(QPointer<state::Container> container, std::chrono::milliseconds bound)
{
    if (!container || !container->read(keptSitesAtStartProvider).isLoading())
        co_return;
    auto ready = std::make_shared<detail::Latch>();
    Subscription watch = container->listen(keptSitesAtStartProvider, [ready] { ready->set(); });
    auto bounded = withTimeout(untilSet(ready), bound);  // not a temporary in the co_await (GCC 12)
    co_await std::move(bounded);
    ready->set();  // after a time-out too, so the waiting frame ends
}

std::optional<HomeSites> takeKeptSitesAtStart(state::Container &container)
{
    const state::AsyncValue<KeptSitesAtStart> atStart = container.read(keptSitesAtStartProvider);
    container.invalidate(keptSitesAtStartProvider);
    if (!atStart.hasValue() || atStart.isLoading() || atStart.value().owner != keptSitesOwner(container.read(sessionProvider)))
        return std::nullopt;
    return atStart.value().sites;
}

}  // namespace qv
