// The requests (every filter, all read, none) and a request's page (both buttons, one, a status
// word the app does not know, the note saved).

#include <QQmlEngine>

#include "features/contacts/contact_detail_page.h"
#include "features/contacts/contacts_tab.h"
#include "shooter.h"

using namespace qv;
using namespace qv::shots;

namespace {

const char *const kList = "/api/me/sites/demo-ristorante/contacts";

// The fixture's clock stands at 10:30 in Rome on Monday 3 March 2025.
Json request(const char *id, const char *name, Json email, Json phone, const char *message, const char *status, Json note,
             const char *at)
{
    return Json{{"id", id},           {"name", name},     {"email", std::move(email)}, {"phone", std::move(phone)},
                {"message", message}, {"status", status}, {"note", std::move(note)},  {"createdAt", at}};
}

const char *const kLong =
    "Buongiorno, sono l'assistente dello studio legale Marchetti. Il 14 vorremmo organizzare la cena di fine anno per "
    "ventidue persone, possibilmente in una sala riservata. Avremmo bisogno di un menù fisso con un'alternativa "
    "vegetariana per tre colleghi e uno senza lattosio. Potete mandarci una proposta con i prezzi? Per la conferma ci "
    "serve una fattura intestata allo studio. Grazie e buona giornata.";

Json demoRequests()
{
    return Json::array(
        {request("c-1", "Paola Neri", "paola.neri@example.it", nullptr, "Avete un tavolo per sei sabato sera?", "new", nullptr,
                 "2025-03-03T08:10:00Z"),
         request("c-2", "Marco Riva", nullptr, "+39 333 123 4567", "Fate anche piatti senza glutine?", "new", nullptr,
                 "2025-03-02T17:40:00Z"),
         request("c-3", "Elena Gatti", "elena@example.it", nullptr, "Grazie per la cena di ieri!", "read", nullptr,
                 "2025-03-01T20:05:00Z"),
         request("c-4", "Giulia Marchetti", "giulia.marchetti@studiolegale.example.it", "0541 23 45 67", kLong, "in_progress",
                 "Proposta con due menù inviata il 2; attendono conferma entro venerdì.", "2025-02-28T09:15:00Z"),
         request("c-5", "Davide Sala", "davide.sala@example.it", "+39 349 876 5432",
                 "Avete ancora il menù degustazione del venerdì?", "replied", nullptr, "2025-02-27T15:50:00Z"),
         request("c-6", "<b>Agenzia</b> Web Top", "offerte@example.com", nullptr,
                 "Portiamo il vostro sito in <b>prima pagina</b>! <img src=\"http://127.0.0.1:9/pixel.png\">", "closed",
                 "Pubblicità", "2025-02-25T02:12:00Z")});
}

// The requests after their first answer, with `filter` chosen.
QVariantMap requestsWith(Fixture &f, const Json &list, const QString &filter = {})
{
    signIn(f);
    f.cloud.on("GET", kList, test::CloudReply::json(list));
    auto *state = new ContactsTabState(f.c, shotSite());
    QQmlEngine::setObjectOwnership(state, QQmlEngine::JavaScriptOwnership);
    settle(300);
    state->chooseFilter(filter);
    return {{QStringLiteral("pageState"), QVariant::fromValue(state)}, {QStringLiteral("animated"), false}};
}

ContactDetailPageState *lastDetail = nullptr;

// The page of request `index` of the demo list, pushed above the requests.
QVariantMap detailOf(Fixture &f, int index)
{
    signIn(f);
    f.cloud.on("GET", kList, test::CloudReply::json(demoRequests()));
    f.cloud.on("PATCH", "/api/me/contacts/*", test::CloudReply::status(204));
    lastDetail = new ContactDetailPageState(f.c, ContactRow::fromJson(demoRequests().at(index)), shotSite());
    QQmlEngine::setObjectOwnership(lastDetail, QQmlEngine::JavaScriptOwnership);
    settle(200);
    return {{QStringLiteral("page"), module("features/contacts/ContactDetailPage.qml")},
            {QStringLiteral("properties"), QVariantMap{{QStringLiteral("pageState"), QVariant::fromValue(lastDetail)}}}};
}

}  // namespace

QV_SHOTS(contacts)
{
    const QUrl requests = module("features/contacts/ContactsTab.qml");
    const QUrl pushed = shotsFile("PushedFrame.qml");
    shooter.shoot(QStringLiteral("requests-all"), requests, [](Fixture &f) { return requestsWith(f, demoRequests()); });
    for (const char *status : {"new", "in_progress", "replied", "closed"})
        shooter.shoot(QStringLiteral("requests-") + QString::fromLatin1(status).replace('_', '-'), requests,
                      [status](Fixture &f) { return requestsWith(f, demoRequests(), QString::fromLatin1(status)); });
    shooter.shoot(QStringLiteral("requests-allread"), requests, [](Fixture &f) {
        Json list = demoRequests();
        for (Json &r : list)
            if (r.at("status") == "new")
                r["status"] = "replied";
        return requestsWith(f, list);
    });
    shooter.shoot(QStringLiteral("requests-empty"), requests, [](Fixture &f) { return requestsWith(f, Json::array()); });

    shooter.shoot(QStringLiteral("request-both"), pushed, [](Fixture &f) { return detailOf(f, 3); });
    shooter.shoot(QStringLiteral("request-one"), pushed, [](Fixture &f) { return detailOf(f, 1); });
    shooter.shoot(QStringLiteral("request-unknown"), pushed, [](Fixture &f) { return detailOf(f, 2); });
    shooter.shoot(
        QStringLiteral("request-note-saved"), pushed, [](Fixture &f) { return detailOf(f, 4); },
        [](Fixture &) {
            lastDetail->setNote(QStringLiteral("Richiamato: il degustazione c'è tutti i venerdì."));
            lastDetail->saveNote();
        });
    shooter.shoot(QStringLiteral("request-markup"), pushed, [](Fixture &f) { return detailOf(f, 5); });
}
