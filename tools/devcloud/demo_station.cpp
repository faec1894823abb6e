// The demo account's station backups: the list, the read and the save of each site's saved
// stations, kept in memory for the run, so a newcomer can save a station and take it over on
// another client.

#include "demo_sync.h"
#include "devcloud.h"
#include "fake_cloud_postazioni.h"

using namespace devcloud;

QV_DEVCLOUD_ROUTES(station)
{
    const Authorized authorized = context.authorized;
    const std::shared_ptr<DemoSites> sites = context.sites;
    qv::test::FakePostazioni backups([authorized, sites](const RecordedRequest &r) -> std::optional<CloudReply> {
        if (!authorized(r))
            return unauthorized();
        if (!sites->find(siteIdOf(r)))
            return CloudReply::json(Json{{"message", "Sito non trovato."}}, 404);
        return std::nullopt;
    });
    backups.serve(cloud);
}
