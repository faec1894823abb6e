// The WhatsApp inbox (badges and times, no match, empty, failed) and the chat (both sides, a
// long message, a reply on its way, a first read that failed).

#include <QQmlEngine>

#include "features/whatsapp/wa_chat_page.h"
#include "features/whatsapp/whatsapp_page.h"
#include "shooter.h"

using namespace qv;
using namespace qv::shots;

namespace {

const char *const kInbox = "/api/me/sites/demo-parrucchiere/wa/conversations";
const char *const kMessages = "/api/me/sites/demo-parrucchiere/wa/conversations/wa-1/messages";

UserSite salon()
{
    return UserSite::fromJson(Json{{"id", "demo-parrucchiere"},
                                   {"businessType", "servizi"},
                                   {"businessName", "Salone Aurora"},
                                   {"role", "owner"},
                                   {"modules", Json::array({"prenotazioni", "whatsapp-plus"})}});
}

// The fixture's clock stands at 10:30 in Rome on Monday 3 March 2025.
Json conversation(const char *id, Json name, const char *phone, const char *at, int unread, Json last)
{
    return Json{{"id", id},
                {"contactPhone", phone},
                {"contactName", std::move(name)},
                {"lastMessageAt", at},
                {"unread", unread},
                {"lastMessage", std::move(last)}};
}

Json last(const char *body, const char *direction) { return Json{{"body", body}, {"direction", direction}}; }

Json demoInbox()
{
    return Json{{"conversations",
                 Json::array({conversation("wa-1", "Sara Galli", "393332224455", "2025-03-03T10:18:00", 3,
                                           last("Altrimenti anche venerdì mattina va bene", "in")),
                              conversation("wa-2", nullptr, "393401234567", "2025-03-03T08:55:00", 1,
                                           last("Buongiorno, fate anche la piega per una sposa? Vorrei sapere i prezzi "
                                                "e se venite a domicilio.",
                                                "in")),
                              conversation("wa-3", "Marta Conti", "393471112233", "2025-03-03T07:45:00", 0,
                                           last("Perfetto, a sabato alle 15!", "out")),
                              conversation("wa-4", "Giorgio Lana", "393409998877", "2025-03-02T08:10:00", 0, nullptr),
                              conversation("wa-5", "Elisa Ferri", "393385556677", "2025-02-24T16:20:00", 0,
                                           last("Allora ci sentiamo per fissare", "in"))})}};
}

Json message(const char *direction, const char *body, const char *at)
{
    static int n = 0;
    return Json{{"id", "m" + std::to_string(++n)}, {"direction", direction}, {"body", body}, {"createdAt", at}};
}

// The inbox after its first answer, searched for `query`.
QVariantMap inboxWith(Fixture &f, test::CloudReply reply, const QString &query = {})
{
    signIn(f);
    f.cloud.on("GET", kInbox, std::move(reply));
    auto *state = new WhatsappPageState(f.c, salon());
    QQmlEngine::setObjectOwnership(state, QQmlEngine::JavaScriptOwnership);
    settle(300);
    state->setQuery(query);
    return {{QStringLiteral("pageState"), QVariant::fromValue(state)}, {QStringLiteral("animated"), false}};
}

WaChatPageState *lastChat = nullptr;

// The chat with Sara, pushed above the inbox.
QVariantMap chatWith(Fixture &f, test::CloudReply reply)
{
    signIn(f);
    f.cloud.on("GET", kMessages, std::move(reply));
    f.cloud.on("POST", kMessages, test::CloudReply::held(test::CloudReply::status(201)));
    const WaConversation sara = WaConversation::fromJson(demoInbox().at("conversations").at(0));
    lastChat = new WaChatPageState(f.c, salon(), sara);
    QQmlEngine::setObjectOwnership(lastChat, QQmlEngine::JavaScriptOwnership);
    settle(300);
    return {{QStringLiteral("page"), module("features/whatsapp/WaChatPage.qml")},
            {QStringLiteral("properties"), QVariantMap{{QStringLiteral("pageState"), QVariant::fromValue(lastChat)}}}};
}

Json saraMessages()
{
    return Json{
        {"messages",
         Json::array(
             {message("out", "Ciao Sara, ti confermo il taglio di venerdì alle 9:30.", "2025-02-28T17:02:00"),
              message("in", "Grazie!", "2025-02-28T17:10:00"),
              message("in",
                      "Senti, purtroppo giovedì e venerdì mattina ho un impegno di lavoro che non avevo previsto e non "
                      "riesco a liberarmi: potrei spostare l'appuntamento a sabato? Mi andrebbe bene qualsiasi ora, "
                      "anche nel primo pomeriggio, e se serve faccio anche solo la piega.",
                      "2025-03-03T09:48:00Z"),
              message("in", "Stessa ora se c'è posto", "2025-03-03T09:49:00Z"),
              message("in", "Altrimenti anche venerdì mattina va bene", "2025-03-03T10:18:00Z")})}};
}

}  // namespace

QV_SHOTS(whatsapp)
{
    const QUrl inbox = module("features/whatsapp/WhatsappPage.qml");
    const QUrl pushed = shotsFile("PushedFrame.qml");
    shooter.shoot(QStringLiteral("whatsapp-inbox"), inbox, [](Fixture &f) { return inboxWith(f, test::CloudReply::json(demoInbox())); });
    shooter.shoot(QStringLiteral("whatsapp-nomatch"), inbox, [](Fixture &f) {
        return inboxWith(f, test::CloudReply::json(demoInbox()), QStringLiteral("zanzara"));
    });
    shooter.shoot(QStringLiteral("whatsapp-search"), inbox, [](Fixture &f) {
        return inboxWith(f, test::CloudReply::json(demoInbox()), QStringLiteral("3934"));
    });
    shooter.shoot(QStringLiteral("whatsapp-empty"), inbox,
                  [](Fixture &f) { return inboxWith(f, test::CloudReply::json(Json{{"conversations", Json::array()}})); });
    shooter.shoot(QStringLiteral("whatsapp-error"), inbox, [](Fixture &f) { return inboxWith(f, test::CloudReply::dropped()); });

    shooter.shoot(QStringLiteral("whatsapp-chat"), pushed, [](Fixture &f) { return chatWith(f, test::CloudReply::json(saraMessages())); });
    shooter.shoot(
        QStringLiteral("whatsapp-chat-sending"), pushed, [](Fixture &f) { return chatWith(f, test::CloudReply::json(saraMessages())); },
        [](Fixture &) {
            lastChat->setReply(QStringLiteral("Sabato alle 11 ti va bene?\nAltrimenti alle 15."));
            lastChat->send();
        });
    shooter.shoot(QStringLiteral("whatsapp-chat-error"), pushed, [](Fixture &f) {
        return chatWith(f, test::CloudReply::status(404, R"({"message":"Conversazione non trovata."})"));
    });
}
