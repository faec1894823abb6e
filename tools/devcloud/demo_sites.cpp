// The demo account's sites: a restaurant, a salon, a bakery and a travel agency; the kitchen's
// account sees the restaurant as a department user.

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
             {"modules", {"ordini-tavolo", "prenota-ristorante", "menu-ristorante", "clienti", "news-eventi", "form-contatto",
                          "presenza-online", "voce"}}},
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
        Json{{"id", "demo-agenzia"},
             {"status", "active"},
             {"businessType", "agenzia-viaggi"},
             {"role", "owner"},
             {"jobRole", "generico"},
             {"capabilities", Json::array()},
             {"businessName", "Rotte Lontane Viaggi"},
             {"siteUrl", "https://rottelontane.example.it"},
             {"subdomainUrl", "https://rottelontane.quorvel.example"},
             {"modules", {"viaggi", "news-eventi", "form-contatto"}}},
    });
}

// The restaurant for its kitchen: the "comande" tab of a department user.
Json kitchenSites()
{
    Json restaurant = demoSites().at(0);
    restaurant["role"] = "staff";
    restaurant["jobRole"] = "reparto";
    restaurant["capabilities"] = Json::array({"reparto"});
    return Json::array({restaurant});
}

}  // namespace

QV_DEVCLOUD_ROUTES(sites)
{
    const std::shared_ptr<Demo> demo = context.demo;
    cloud.onHandler("GET", "/api/me/sites", [demo](const RecordedRequest &r) {
        const std::string account = demo->accountOf(r);
        if (account.empty())
            return unauthorized();
        return CloudReply::json(account == kKitchenEmail ? kitchenSites() : demoSites());
    });
}
