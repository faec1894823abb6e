// The demo account's two sites: a restaurant and a salon.

#include "devcloud.h"

using namespace devcloud;

namespace {

Json demoSites()
{
    return Json::array({
        Json{{"id", "demo-ristorante"},
             {"status", "active"},
             {"businessType", "ristorante"},
             {"role", "owner"},
             {"jobRole", "generico"},
             {"capabilities", Json::array()},
             {"businessName", "Trattoria da Giulia"},
             {"siteUrl", "https://trattoria.example.it"},
             {"subdomainUrl", "https://trattoria.quorvel.example"},
             {"modules", {"ordini-tavolo", "prenota-ristorante", "menu-ristorante", "clienti", "news-eventi", "form-contatto", "voce"}}},
        Json{{"id", "demo-parrucchiere"},
             {"status", "active"},
             {"businessType", "servizi"},
             {"role", "owner"},
             {"jobRole", "generico"},
             {"capabilities", Json::array()},
             {"businessName", "Salone Aurora"},
             {"siteUrl", nullptr},
             {"subdomainUrl", "https://aurora.quorvel.example"},
             {"modules", {"prenotazioni", "clienti", "whatsapp-plus"}}},
    });
}

}  // namespace

QV_DEVCLOUD_ROUTES(sites)
{
    const Authorized authorized = context.authorized;
    cloud.onHandler("GET", "/api/me/sites", [authorized](const RecordedRequest &r) {
        return authorized(r) ? CloudReply::json(demoSites()) : unauthorized();
    });
}
