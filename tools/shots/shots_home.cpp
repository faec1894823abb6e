// The home gate (error, empty account, picker), the shell in each rail state and the dashboard.

#include "await.h"
#include "features/home/home_gate.h"
#include "features/home/home_shell.h"
#include "shooter.h"

using namespace qv;
using namespace qv::shots;

namespace {

// The salon's bookings of today and tomorrow, for its dashboard.
void shotBookings(LocalStore &store)
{
    const QString site = QStringLiteral("demo-parrucchiere");
    test::await(store.putBlob(site, QStringLiteral("modules"), Json::array({"prenotazioni", "clienti", "whatsapp-plus"})));
    struct B {
        const char *id, *start, *end, *status, *name, *service;
    };
    const B rows[] = {
        {"b1", "2025-03-03T11:00:00", "2025-03-03T12:00:00", "pending", "Chiara Bianchi", "Taglio e piega"},
        {"b2", "2025-03-03T15:30:00", "2025-03-03T16:30:00", "confirmed", "Sara Conti", "Colore"},
        {"b3", "2025-03-04T09:00:00", "2025-03-04T09:45:00", "confirmed", "Luca Ferri", "Taglio uomo"},
        {"b4", "2025-03-04T10:00:00", "2025-03-04T11:30:00", "pending", "Anna Galli", "Meches"},
        {"b5", "2025-03-04T17:00:00", "2025-03-04T18:00:00", "confirmed", "Marta Villa", "Piega"},
    };
    for (const B &b : rows)
        test::await(store.putRow(site, QStringLiteral("bookings"),
                                 Json{{"id", b.id},
                                      {"startAt", b.start},
                                      {"endAt", b.end},
                                      {"name", b.name},
                                      {"phone", "333"},
                                      {"status", b.status},
                                      {"service", Json{{"name", b.service}, {"durationMin", 60}}}}));
}

// The restaurant's contact-form requests, two unread.
void contacts(Fixture &f)
{
    f.cloud.on("GET", "/api/me/sites/demo-ristorante/contacts",
               test::CloudReply::json(Json::array({Json{{"id", "c1"},
                                                        {"name", "Paola"},
                                                        {"message", "Tavolo per sei?"},
                                                        {"status", "new"},
                                                        {"createdAt", "2025-03-03T08:00:00Z"}},
                                                   Json{{"id", "c2"},
                                                        {"name", "Marco"},
                                                        {"message", "Senza glutine?"},
                                                        {"status", "new"},
                                                        {"createdAt", "2025-03-02T18:00:00Z"}}})));
}

}  // namespace

QV_SHOTS(home)
{
    const QUrl gate = module("features/home/HomeGate.qml");
    shooter.shoot(QStringLiteral("home-gate-error"), gate,
                  [](Fixture &f) { return homeGateWith(f, Json::array(), QString(), {}, true); });
    shooter.shoot(QStringLiteral("home-gate-empty"), gate, [](Fixture &f) { return homeGateWith(f, Json::array(), QString()); });
    shooter.shoot(QStringLiteral("home-picker"), gate, [](Fixture &f) {
        return homeGateWith(f, Json::array({shotRestaurant(), shotSalon()}), QString());
    });
    shooter.shoot(QStringLiteral("home-shell-restaurant"), gate, [](Fixture &f) {
        contacts(f);
        return homeGateWith(f, Json::array({shotRestaurant(), shotSalon()}), QStringLiteral("demo-ristorante"));
    });
    // More destinations than a small window's rail holds above its buttons.
    shooter.shoot(QStringLiteral("home-shell-every-module"), gate, [](Fixture &f) {
        const Json every{"prenotazioni", "ordini-tavolo", "ordini",  "prenota-ristorante", "whatsapp-plus",
                         "news-eventi",  "viaggi",        "clienti", "form-contatto"};
        return homeGateWith(f, Json::array({shotSite("demo-tutto", "Bottega di Giulia", "ristorante", every, nullptr)}),
                            QStringLiteral("demo-tutto"));
    });
    shooter.shoot(QStringLiteral("home-shell-locked"), gate, [](Fixture &f) {
        contacts(f);
        return homeGateWith(f, Json::array({shotRestaurant()}), QStringLiteral("demo-ristorante"), [](LocalStore &s) {
            shotLock(s, QStringLiteral("demo-ristorante"), {QStringLiteral("tavoli"), QStringLiteral("ristorante")});
        });
    });
    shooter.shoot(
        QStringLiteral("home-shell-site-tab"), gate,
        [](Fixture &f) { return homeGateWith(f, Json::array({shotSalon()}), QStringLiteral("demo-parrucchiere")); },
        [](Fixture &) {
            if (lastGate() && lastGate()->shell())
                lastGate()->shell()->select(QStringLiteral("sito"));
        });
    shooter.shoot(QStringLiteral("home-dashboard-salon"), gate, [](Fixture &f) {
        return homeGateWith(f, Json::array({shotSalon()}), QStringLiteral("demo-parrucchiere"), shotBookings);
    });
    shooter.shoot(
        QStringLiteral("home-dashboard-account-open"), gate,
        [](Fixture &f) { return homeGateWith(f, Json::array({shotSalon()}), QStringLiteral("demo-parrucchiere"), shotBookings); },
        [](Fixture &) {
            // The account block opened at the end of the page: its rows come into view.
            if (lastGate() && lastGate()->shell()) {
                QObject *section =
                    lastGate()->shell()->dashboard()->accountProperties().value(QStringLiteral("pageState")).value<QObject *>();
                if (section)
                    section->setProperty("expanded", true);
            }
        });
    shooter.shoot(
        QStringLiteral("home-shell-pushed"), gate,
        [](Fixture &f) { return homeGateWith(f, Json::array({shotSalon()}), QStringLiteral("demo-parrucchiere")); },
        [](Fixture &) {
            if (lastGate() && lastGate()->shell())
                lastGate()->shell()->openStation();
        });
}
