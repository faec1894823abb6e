// The demo account's sites: a restaurant, a salon and a bakery.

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
             {"modules", {"ordini-tavolo", "prenota-ristorante", "menu-ristorante", "clienti", "news-eventi", "form-contatto"}}},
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
        Json{{"id", "demo-panificio"},
             {"status", "active"},
             {"businessType", "negozio"},
             {"role", "owner"},
             {"jobRole", "generico"},
             {"capabilities", Json::array()},
             {"businessName", "Forno Santa Rita"},
             {"siteUrl", nullptr},
             {"subdomainUrl", "https://fornosantarita.quorvel.example"},
             {"modules", {"ordini", "clienti"}}},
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
