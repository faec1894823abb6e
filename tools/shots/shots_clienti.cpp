// The customer book: a full list, a search without a match, an empty book, a failed load; the
// card with both shortcuts and its history, one without shortcuts and history; the sheet for a
// new card and for an edited one, and the delete dialog.

#include <QPointer>

#include "core/qv_dialogs.h"
#include "features/clienti/cliente_detail_page.h"
#include "features/clienti/clienti_page.h"
#include "shooter.h"

using namespace qv;
using namespace qv::shots;

namespace {

const char *const kList = "/api/me/sites/demo-parrucchiere/clienti";

UserSite salon()
{
    return UserSite::fromJson(Json{{"id", "demo-parrucchiere"},
                                   {"businessType", "servizi"},
                                   {"businessName", "Salone Aurora"},
                                   {"role", "owner"},
                                   {"modules", Json::array({"prenotazioni", "clienti", "whatsapp-plus"})}});
}

Json card(const char *id, const char *name, Json phone, Json email, int bookings, int chats, int contacts, Json note = nullptr)
{
    return Json{{"id", id},
                {"name", name},
                {"phone", std::move(phone)},
                {"email", std::move(email)},
                {"note", std::move(note)},
                {"counts", {{"bookings", bookings}, {"chats", chats}, {"contacts", contacts}}},
                {"lastInteractionAt", "2025-03-02T10:00:00Z"}};
}

Json book()
{
    return Json{{"clienti",
                 Json::array({card("c1", "Sara Galli", "3332224455", "sara.galli@example.it", 6, 1, 0, "Capelli ricci, solo prodotti bio"),
                              card("c2", "Marta Conti", "+39 347 111 2233", nullptr, 2, 1, 0),
                              card("c3", "Giorgio Lana", nullptr, "giorgio.lana@example.it", 1, 0, 1),
                              card("c4", "Nuovo contatto", nullptr, nullptr, 0, 0, 0),
                              card("c5", "Elisa Ferri", "393385556677", "elisa.ferri@example.it", 3, 1, 2),
                              card("c6", "Paola Neri", "3471234567", nullptr, 0, 0, 1),
                              card("c7", "Davide Romano", "3209876543", "davide.romano@example.it", 4, 0, 0),
                              card("c8", "Chiara Bruno", nullptr, "chiara.bruno@example.it", 0, 2, 0)})}};
}

Json saraCard(bool history)
{
    Json timeline = Json::array();
    if (history)
        timeline = Json::array({Json{{"kind", "booking"}, {"at", "2025-03-01T08:30:00Z"}, {"title", "Taglio e piega"}, {"subtitle", "Confermata"}},
                                Json{{"kind", "whatsapp"}, {"at", "2025-02-27T16:12:00Z"}, {"title", "Conversazione WhatsApp"}},
                                Json{{"kind", "contact"},
                                     {"at", "2025-01-15T09:05:00Z"},
                                     {"title", "Richiesta dal sito: vorrei sapere se fate trattamenti alla cheratina e quanto "
                                               "durano, perché ho i capelli molto lunghi"},
                                     {"subtitle", "Vorrei qualche informazione sugli orari."}}});
    return Json{{"customer", card("c1", "Sara Galli", "3332224455", "sara.galli@example.it", 6, 1, 0, "Capelli ricci, solo prodotti bio")},
                {"timeline", timeline}};
}

QPointer<ClientiPageState> g_list;
QPointer<ClienteDetailPageState> g_card;

QVariantMap listWith(Fixture &f, test::CloudReply reply, const QString &query = {})
{
    signIn(f);
    f.cloud.on("GET", QString::fromLatin1(kList), std::move(reply));
    auto *state = new ClientiPageState(f.c, salon());
    QQmlEngine::setObjectOwnership(state, QQmlEngine::JavaScriptOwnership);
    g_list = state;
    settle(300);
    state->setQuery(query);
    return {{QStringLiteral("pageState"), QVariant::fromValue(state)}, {QStringLiteral("animated"), false}};
}

QVariantMap cardWith(Fixture &f, bool shortcuts)
{
    signIn(f);
    f.cloud.on("GET", QStringLiteral("/api/me/sites/demo-parrucchiere/clienti/c1"), test::CloudReply::json(saraCard(shortcuts)));
    f.cloud.on("GET", QStringLiteral("/api/me/mailboxes"),
               test::CloudReply::json(shortcuts ? Json::array({Json{{"id", "mb-1"},
                                                                    {"address", "ciao@saloneaurora.example.it"},
                                                                    {"siteId", "demo-parrucchiere"},
                                                                    {"status", "active"}}})
                                                : Json::array()));
    UserSite site = shortcuts ? salon()
                              : UserSite::fromJson(Json{{"id", "demo-parrucchiere"}, {"modules", Json::array({"clienti"})}});
    auto *state = new ClienteDetailPageState(f.c, site, QStringLiteral("c1"), QStringLiteral("Sara Galli"));
    QQmlEngine::setObjectOwnership(state, QQmlEngine::JavaScriptOwnership);
    g_card = state;
    settle(400);
    return {{QStringLiteral("pageState"), QVariant::fromValue(state)}};
}

}  // namespace

QV_SHOTS(clienti)
{
    const QUrl list = module("features/clienti/ClientiPage.qml");
    const QUrl detail = module("features/clienti/ClienteDetailPage.qml");
    shooter.shoot(QStringLiteral("clienti-list"), list, [](Fixture &f) { return listWith(f, test::CloudReply::json(book())); });
    shooter.shoot(QStringLiteral("clienti-nomatch"), list, [](Fixture &f) {
        return listWith(f, test::CloudReply::json(book()), QStringLiteral(" zanzara "));
    });
    shooter.shoot(QStringLiteral("clienti-empty"), list,
                  [](Fixture &f) { return listWith(f, test::CloudReply::json(Json{{"clienti", Json::array()}})); });
    shooter.shoot(QStringLiteral("clienti-failed"), list, [](Fixture &f) { return listWith(f, test::CloudReply::status(500)); });
    shooter.shoot(
        QStringLiteral("clienti-new-sheet"), list, [](Fixture &f) { return listWith(f, test::CloudReply::json(book())); },
        [](Fixture &) {
            g_list->newCustomer();
            settle(300);
        });
    shooter.shoot(QStringLiteral("cliente-card"), detail, [](Fixture &f) { return cardWith(f, true); });
    shooter.shoot(QStringLiteral("cliente-card-plain"), detail, [](Fixture &f) { return cardWith(f, false); });
    shooter.shoot(
        QStringLiteral("cliente-edit-sheet"), detail, [](Fixture &f) { return cardWith(f, true); },
        [](Fixture &) {
            g_card->edit();
            settle(300);
        });
    shooter.shoot(
        QStringLiteral("cliente-delete-dialog"), detail, [](Fixture &f) { return cardWith(f, true); },
        [](Fixture &) {
            g_card->remove();
            settle(300);
        });
}
