// The customer book of both demo sites: about thirty cards each with their counts and a
// timeline, as the server builds them from bookings, chats and the contact form; cards can be
// added, changed and deleted. The salon's Sara Galli is the WhatsApp contact 393332224455
// (her card holds the number without the country code), and the salon's active mailbox
// (demo_mail.cpp) gives her card the e-mail shortcut too.
//   GET    /api/me/sites/{siteId}/clienti
//   GET    /api/me/sites/{siteId}/clienti/{id}
//   POST   /api/me/sites/{siteId}/clienti
//   PUT    /api/me/sites/{siteId}/clienti/{id}
//   DELETE /api/me/sites/{siteId}/clienti/{id}

#include <QDateTime>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "devcloud.h"

using namespace devcloud;

namespace {

std::string iso(const QDateTime &t) { return t.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ")).toStdString(); }

struct Card {
    Json row;
    Json timeline = Json::array();
};

struct Book {
    std::map<QString, std::vector<Card>> bySite;
    int nextId = 1;
};

const char *const kFirst[] = {"Anna", "Marco", "Lucia", "Giorgio", "Paola", "Luca", "Elena", "Davide", "Chiara", "Matteo",
                              "Sofia", "Alessandro", "Giulia", "Francesco", "Martina"};
const char *const kLast[] = {"Rossi", "Bianchi", "Ferrari", "Esposito", "Romano", "Colombo", "Ricci", "Marino", "Greco",
                             "Bruno", "Gallo", "Conti", "De Luca", "Mancini", "Costa"};

Card makeCard(Book &book, const std::string &name, Json phone, Json email, Json note, int bookings, int chats, int contacts,
              int daysAgo, const char *bookingTitle)
{
    const QDateTime now = QDateTime::currentDateTime();
    Card c;
    c.row = Json{{"id", "cli-" + std::to_string(book.nextId++)},
                 {"name", name},
                 {"phone", std::move(phone)},
                 {"email", std::move(email)},
                 {"note", std::move(note)},
                 {"counts", {{"bookings", bookings}, {"chats", chats}, {"contacts", contacts}}},
                 {"lastInteractionAt", iso(now.addDays(-daysAgo))},
                 {"tags", Json::array()},
                 {"source", bookings > 0 ? "booking" : chats > 0 ? "whatsapp" : "contact"}};
    for (int i = 0; i < bookings; ++i)
        c.timeline.push_back(Json{{"kind", "booking"},
                                  {"at", iso(now.addDays(-daysAgo - 9 * i).addSecs(-3600 * (i + 1)))},
                                  {"title", bookingTitle},
                                  {"subtitle", i == 0 ? Json("Confermata") : Json(nullptr)},
                                  {"status", "confirmed"}});
    for (int i = 0; i < chats; ++i)
        c.timeline.push_back(
            Json{{"kind", "whatsapp"}, {"at", iso(now.addDays(-daysAgo - 2 - i))}, {"title", "Conversazione WhatsApp"}});
    for (int i = 0; i < contacts; ++i)
        c.timeline.push_back(Json{{"kind", "contact"},
                                  {"at", iso(now.addDays(-daysAgo - 20 - i))},
                                  {"title", "Richiesta dal sito"},
                                  {"subtitle", "Vorrei qualche informazione sugli orari."}});
    return c;
}

void fill(Book &book, std::vector<Card> &cards, int seed, const char *bookingTitle, int count)
{
    for (int i = 0; i < count; ++i) {
        const std::string first = kFirst[(i + seed) % 15], last = kLast[(i * 7 + seed) % 15];
        const bool phone = i % 5 != 3, email = i % 3 != 1;
        const std::string digits = "3" + std::to_string(30 + (i * 3 + seed) % 60) + std::to_string(1000000 + i * 7919 % 9000000);
        std::string lowerFirst = QString::fromStdString(first).toLower().toStdString();
        std::string lowerLast = QString::fromStdString(last).toLower().remove(QLatin1Char(' ')).toStdString();
        cards.push_back(makeCard(book, first + " " + last, phone ? Json(digits) : Json(nullptr),
                                 email ? Json(lowerFirst + "." + lowerLast + "@example.it") : Json(nullptr),
                                 i % 7 == 2 ? Json("Preferisce essere contattato la mattina") : Json(nullptr), (i * 3) % 5,
                                 i % 4 == 0 ? 1 : 0, i % 6 == 1 ? 1 : 0, i * 2 + 1, bookingTitle));
    }
}

std::shared_ptr<Book> demoBook()
{
    auto book = std::make_shared<Book>();
    std::vector<Card> &restaurant = book->bySite[QStringLiteral("demo-ristorante")];
    restaurant.push_back(makeCard(*book, "Marco Rossi", "393331112233", "marco.rossi@example.it", "Tavolo vicino alla finestra",
                                  4, 0, 1, 0, "Tavolo per 4"));
    restaurant.push_back(makeCard(*book, "Elena Bianchi", "393475550101", nullptr, nullptr, 1, 0, 0, 1, "Tavolo per 2"));
    restaurant.push_back(makeCard(*book, "Ufficio Contabilità Srl", nullptr, "amministrazione@example.it", nullptr, 0, 0, 2, 12,
                                  "Tavolo"));
    fill(*book, restaurant, 3, "Tavolo per 2", 27);
    std::vector<Card> &salon = book->bySite[QStringLiteral("demo-parrucchiere")];
    salon.push_back(makeCard(*book, "Sara Galli", "3332224455", "sara.galli@example.it", "Capelli ricci, usa solo prodotti bio", 6,
                             1, 0, 0, "Taglio e piega"));
    salon.push_back(makeCard(*book, "Marta Conti", "+39 347 111 2233", nullptr, nullptr, 2, 1, 0, 2, "Colore"));
    salon.push_back(makeCard(*book, "Nuovo contatto", nullptr, nullptr, nullptr, 0, 0, 0, 30, "Taglio"));
    fill(*book, salon, 8, "Taglio e piega", 28);
    return book;
}

std::vector<Card> *cardsOf(Book &book, const RecordedRequest &r)
{
    const auto it = book.bySite.find(siteIdOf(r));
    return it == book.bySite.end() ? nullptr : &it->second;
}

std::string cardIdOf(const RecordedRequest &r) { return r.path.section(QLatin1Char('/'), 6, 6).toStdString(); }

Card *findCard(Book &book, const RecordedRequest &r)
{
    std::vector<Card> *cards = cardsOf(book, r);
    if (!cards)
        return nullptr;
    for (Card &c : *cards)
        if (textAt(c.row, "id") == cardIdOf(r))
            return &c;
    return nullptr;
}

CloudReply notFound() { return CloudReply::json(Json{{"message", "Cliente non trovato."}}, 404); }

Json orNull(const Json &body, const char *key)
{
    const std::string v = textAt(body, key);
    return v.empty() ? Json(nullptr) : Json(v);
}

}  // namespace

QV_DEVCLOUD_ROUTES(clienti)
{
    const Authorized authorized = context.authorized;
    const std::shared_ptr<Book> book = demoBook();

    cloud.onHandler("GET", "/api/me/sites/*/clienti", [book, authorized](const RecordedRequest &r) {
        if (!authorized(r))
            return unauthorized();
        Json list = Json::array();
        if (std::vector<Card> *cards = cardsOf(*book, r))
            for (const Card &c : *cards)
                list.push_back(c.row);
        return CloudReply::json(Json{{"clienti", list}});
    });
    cloud.onHandler("GET", "/api/me/sites/*/clienti/*", [book, authorized](const RecordedRequest &r) {
        if (!authorized(r))
            return unauthorized();
        Card *c = findCard(*book, r);
        return c ? CloudReply::json(Json{{"customer", c->row}, {"timeline", c->timeline}}) : notFound();
    });
    cloud.onHandler("POST", "/api/me/sites/*/clienti", [book, authorized](const RecordedRequest &r) {
        if (!authorized(r))
            return unauthorized();
        std::vector<Card> *cards = cardsOf(*book, r);
        const Json body = bodyOf(r);
        if (!cards)
            return notFound();
        if (textAt(body, "name").empty())
            return CloudReply::json(Json{{"message", "Il nome è obbligatorio."}}, 422);
        Card c = makeCard(*book, textAt(body, "name"), orNull(body, "phone"), orNull(body, "email"), orNull(body, "note"), 0, 0, 0,
                          0, "");
        c.row["source"] = "manual";
        cards->insert(cards->begin(), c);
        return CloudReply::json(c.row, 201);
    });
    cloud.onHandler("PUT", "/api/me/sites/*/clienti/*", [book, authorized](const RecordedRequest &r) {
        if (!authorized(r))
            return unauthorized();
        Card *c = findCard(*book, r);
        if (!c)
            return notFound();
        const Json body = bodyOf(r);
        if (textAt(body, "name").empty())
            return CloudReply::json(Json{{"message", "Il nome è obbligatorio."}}, 422);
        c->row["name"] = textAt(body, "name");
        // The server keeps numbers without the "+".
        std::string phone = textAt(body, "phone");
        while (!phone.empty() && phone.front() == '+')
            phone.erase(phone.begin());
        c->row["phone"] = phone.empty() ? Json(nullptr) : Json(phone);
        c->row["email"] = orNull(body, "email");
        c->row["note"] = orNull(body, "note");
        return CloudReply::json(c->row);
    });
    cloud.onHandler("DELETE", "/api/me/sites/*/clienti/*", [book, authorized](const RecordedRequest &r) {
        if (!authorized(r))
            return unauthorized();
        std::vector<Card> *cards = cardsOf(*book, r);
        if (!cards)
            return notFound();
        for (auto it = cards->begin(); it != cards->end(); ++it)
            if (textAt(it->row, "id") == cardIdOf(r)) {
                cards->erase(it);
                return CloudReply::status(204);
            }
        return notFound();
    });
}
