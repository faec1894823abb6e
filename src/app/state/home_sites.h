#pragma once
// The sites the home gate works with: the cloud's list, and the last good one kept on the
// device (with the chosen site) for a start without a connection. A cash desk restarted during
// an outage must reach its till and its hub.

#include <QList>
#include <QPointer>
#include <QString>

#include <chrono>
#include <optional>

#include <qcoro/qcorotask.h>

#include "base/container.h"
#include "base/json.h"
#include "models/user_site.h"
#include "state/session.h"

namespace qv {

class LocalStore;

struct HomeSites {
    QList<UserSite> sites;
    // Read from the device because the cloud could not be reached.
    bool kept = false;
    // The site last shown on this device, as kept with the list.
    std::optional<QString> keptSelection;
    bool operator==(const HomeSites &) const = default;
};

// The record as the cloud sends it, for the kept copy.
Json userSiteJson(const UserSite &site);

// The kept copy lives in the store under this (site, blob) pair, for the account `owner`.
inline const QString kKeptSitesSite = QStringLiteral("_device");
inline const QString kKeptSitesBlob = QStringLiteral("homeSites");

QCoro::Task<void> keepSites(std::shared_ptr<LocalStore> store, QString owner, QList<UserSite> sites);
// Keeps the chosen site beside `owner`'s list; none forgets the choice.
QCoro::Task<void> keepSelectedSite(std::shared_ptr<LocalStore> store, QString owner, std::optional<QString> siteId);
// The kept copy of `owner`, or none (another account's copy, nothing kept, a bad copy).
QCoro::Task<std::optional<HomeSites>> keptSites(std::shared_ptr<LocalStore> store, QString owner);
// The kept copy of `owner` when it can stand in for the cloud's list: it has a site and the
// store could read it (a failure is logged and reads as none).
QCoro::Task<std::optional<HomeSites>> keptSitesToShow(std::shared_ptr<LocalStore> store, QString owner);

// Follows `sitesProvider`: its list (kept on the device as it comes), or, when the cloud could
// not be reached, the kept copy of the signed-in account. Other failures pass on.
QCoro::Task<HomeSites> loadHomeSites(state::Ref ref);
extern const state::FutureProvider<HomeSites> homeSitesProvider;

// Whose kept copy applies: the signed-in e-mail, empty when it is not known.
QString keptSitesOwner(state::Ref ref);
QString keptSitesOwner(const SessionState &session);

// The kept copy of the stored account, read at start beside the keyring reads, so the gate can
// draw the shell in its first frame instead of a spinner. `owner` is the account it belongs to
// (empty without a stored session).
struct KeptSitesAtStart {
    QString owner;
    std::optional<HomeSites> sites;
};
extern const state::FutureProvider<KeptSitesAtStart> keptSitesAtStartProvider;
// Starts that read and waits for it, at most `bound`: the start waits for it before it shows the
// router's first page rather than draw a spinner that lasts a frame.
QCoro::Task<void> keptSitesAtStartRead(QPointer<state::Container> container, std::chrono::milliseconds bound);
// The copy read at start when it is at hand and belongs to the signed-in account. It serves one
// gate: the read is started afresh, and the next gate reads on its own.
std::optional<HomeSites> takeKeptSitesAtStart(state::Container &container);

}  // namespace qv
