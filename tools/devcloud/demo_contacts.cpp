// The contact-form requests of the demo sites (the restaurant has two still to read).

#include "demo_sync.h"

using namespace devcloud;

QV_DEVCLOUD_ROUTES(contacts)
{
    const std::shared_ptr<DemoSites> sites = context.sites;
    const Authorized authorized = context.authorized;
    cloud.onHandler("GET", "/api/me/sites/*/contacts", [sites, authorized](const RecordedRequest &r) {
        if (!authorized(r))
            return unauthorized();
        const Site *site = sites->find(siteIdOf(r));
        return CloudReply::json(site ? site->contacts : Json::array());
    });
}
