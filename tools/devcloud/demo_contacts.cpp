// The contact-form requests of the demo sites: the restaurant has two still to read, one in
// each other status and one with a word the client does not know; among them a phone written
// with blanks, a long message and one that holds markup. A status or a note sent to a request
// changes only that key.
//   GET   /api/me/sites/{siteId}/contacts
//   PATCH /api/me/contacts/{id}

#include <QDateTime>

#include "demo_sync.h"

using namespace devcloud;

namespace {

std::string iso(const QDateTime &t) { return t.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ")).toStdString(); }

Json request(const char *id, const char *name, Json email, Json phone, const char *message, const char *status, Json note,
             const QDateTime &at)
{
    return Json{{"id", id},       {"name", name},     {"email", std::move(email)}, {"phone", std::move(phone)},
                {"message", message}, {"status", status}, {"note", std::move(note)},  {"createdAt", iso(at)}};
}

// The older requests after the ones the synchronisation's demo data starts with.
void addOlderRequests(Site &restaurant)
{
    const QDate today = QDate::currentDate();
    restaurant.contacts.push_back(request(
        "c-4", "Giulia Marchetti", "giulia.marchetti@studiolegale.example.it", "0541 23 45 67",
        "Buongiorno, sono l'assistente dello studio legale Marchetti. Il 14 vorremmo organizzare la cena di fine anno per "
        "ventidue persone, possibilmente in una sala riservata. Avremmo bisogno di un menù fisso con un'alternativa "
        "vegetariana per tre colleghi e uno senza lattosio. Potete mandarci una proposta con i prezzi? Per la conferma ci "
        "serve una fattura intestata allo studio. Grazie e buona giornata.",
        "in_progress", "Proposta con due menù inviata il 2; attendono conferma entro venerdì.",
        QDateTime(today.addDays(-3), QTime(10, 15))));
    restaurant.contacts.push_back(request("c-5", "Davide Sala", "davide.sala@example.it", "+39 349 876 5432",
                                          "Avete ancora il menù degustazione del venerdì?", "replied", nullptr,
                                          QDateTime(today.addDays(-4), QTime(16, 50))));
    restaurant.contacts.push_back(request(
        "c-6", "<b>Agenzia</b> Web Top", "offerte@example.com", nullptr,
        "Portiamo il vostro sito in <b>prima pagina</b>! <img src=\"http://127.0.0.1:9/pixel.png\"> "
        "<a href=\"http://127.0.0.1:9/offerta\">Scopri l'offerta</a>",
        "closed", "Pubblicità: nessuna risposta.", QDateTime(today.addDays(-6), QTime(3, 12))));
}

Json *findRequest(DemoSites &sites, const std::string &id)
{
    for (auto &[siteId, site] : sites.sites)
        for (Json &r : site.contacts)
            if (textAt(r, "id") == id)
                return &r;
    return nullptr;
}

}  // namespace

QV_DEVCLOUD_ROUTES(contacts)
{
    const std::shared_ptr<DemoSites> sites = context.sites;
    const Authorized authorized = context.authorized;
    if (Site *restaurant = sites->find(QStringLiteral("demo-ristorante")))
        addOlderRequests(*restaurant);

    cloud.onHandler("GET", "/api/me/sites/*/contacts", [sites, authorized](const RecordedRequest &r) {
        if (!authorized(r))
            return unauthorized();
        const Site *site = sites->find(siteIdOf(r));
        return CloudReply::json(site ? site->contacts : Json::array());
    });

    cloud.onHandler("PATCH", "/api/me/contacts/*", [sites, authorized](const RecordedRequest &r) {
        if (!authorized(r))
            return unauthorized();
        Json *request = findRequest(*sites, r.path.section(QLatin1Char('/'), 4, 4).toStdString());
        if (!request)
            return CloudReply::json(Json{{"message", "Richiesta non trovata."}}, 404);
        const Json body = bodyOf(r);
        const auto status = body.find("status");
        const auto note = body.find("note");
        if ((status != body.end() && !status->is_string()) || (note != body.end() && !note->is_string() && !note->is_null()))
            return CloudReply::json(Json{{"message", "Dati non validi."}}, 400);
        if (status != body.end())
            (*request)["status"] = *status;
        if (note != body.end())
            (*request)["note"] = *note;
        return CloudReply::json(*request);
    });
}
