// The salon's WhatsApp inbox: a client with three messages to read, a number without a name,
// a conversation whose last message is the salon's, one without messages and one from last
// week, whose 24-hour window is closed, so a reply to it is refused with a message. A reply
// adds an "out" message; reading a chat marks it read.
//   GET  /api/me/sites/{siteId}/wa/conversations
//   GET  /api/me/sites/{siteId}/wa/conversations/{id}/messages
//   POST /api/me/sites/{siteId}/wa/conversations/{id}/messages

#include <QDateTime>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "devcloud.h"

using namespace devcloud;

namespace {

std::string iso(const QDateTime &t) { return t.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ")).toStdString(); }

struct Chat {
    Json conversation;
    Json messages = Json::array();
    bool windowClosed = false;
};

using Inbox = std::vector<Chat>;

struct Inboxes {
    std::map<QString, Inbox> bySite;
    int nextMessage = 1;
};

Json message(Inboxes &all, const char *direction, const std::string &body, const QDateTime &at)
{
    return Json{{"id", "m-" + std::to_string(all.nextMessage++)}, {"direction", direction}, {"body", body}, {"createdAt", iso(at)}};
}

// The conversation's last message and unread count, from its messages.
void summarise(Chat &chat, int unread)
{
    Json &c = chat.conversation;
    c["unread"] = unread;
    if (chat.messages.empty()) {
        c["lastMessage"] = nullptr;
        return;
    }
    const Json &last = chat.messages.back();
    c["lastMessage"] = Json{{"body", last.at("body")}, {"direction", last.at("direction")}};
    c["lastMessageAt"] = last.at("createdAt");
}

// `lines`: direction, body and how many minutes ago; `opened`: when a chat without messages began.
void addChat(Inboxes &all, Inbox &inbox, const char *id, Json name, const char *phone,
             std::initializer_list<std::tuple<const char *, const char *, qint64>> lines, int unread, const QDateTime &opened,
             bool windowClosed = false)
{
    const QDateTime now = QDateTime::currentDateTime();
    Chat chat;
    chat.conversation = Json{{"id", id}, {"contactPhone", phone}, {"contactName", std::move(name)}, {"lastMessageAt", iso(opened)}};
    for (const auto &[direction, body, minutesAgo] : lines)
        chat.messages.push_back(message(all, direction, body, now.addSecs(-60 * minutesAgo)));
    chat.windowClosed = windowClosed;
    summarise(chat, unread);
    inbox.push_back(std::move(chat));
}

std::shared_ptr<Inboxes> demoInboxes()
{
    auto all = std::make_shared<Inboxes>();
    Inbox &salon = all->bySite[QStringLiteral("demo-parrucchiere")];
    const QDateTime now = QDateTime::currentDateTime();
    addChat(*all, salon, "wa-1", "Sara Galli", "393332224455",
            {{"out", "Ciao Sara, ti confermo il taglio di oggi alle 9:30.", 26 * 60},
             {"in", "Grazie! Posso spostarlo a giovedì?", 42},
             {"in", "Stessa ora se c'è posto", 41},
             {"in", "Altrimenti anche venerdì mattina va bene", 12}},
            3, now);
    addChat(*all, salon, "wa-2", nullptr, "393401234567",
            {{"in", "Buongiorno, fate anche la piega per una sposa? Vorrei sapere i prezzi e se venite a domicilio.", 95}}, 1,
            now);
    addChat(*all, salon, "wa-3", "Marta Conti", "393471112233",
            {{"in", "Ci sono ancora posti sabato?", 5 * 60},
             {"out", "Sì, alle 11 o alle 15.", 4 * 60 + 50},
             {"in", "Alle 15, grazie", 4 * 60 + 40},
             {"out", "Perfetto, a sabato alle 15!", 4 * 60 + 35}},
            0, now);
    addChat(*all, salon, "wa-4", "Giorgio Lana", "393409998877", {}, 0, now.addSecs(-26 * 3600));
    addChat(*all, salon, "wa-5", "Elisa Ferri", "393385556677",
            {{"in", "Avete il colore senza ammoniaca?", 7 * 24 * 60 + 120}, {"out", "Sì, certo!", 7 * 24 * 60 + 100},
             {"in", "Allora ci sentiamo per fissare", 7 * 24 * 60 + 90}},
            0, now, true);
    // A contact WhatsApp gave no number for: it matches no customer card.
    addChat(*all, salon, "wa-6", "Lucia", "", {{"in", "Buonasera, domani siete aperti?", 3 * 60}}, 1, now);
    return all;
}

// The conversation id of …/wa/conversations/{id}/messages.
std::string conversationIdOf(const RecordedRequest &r) { return r.path.section(QLatin1Char('/'), 7, 7).toStdString(); }

Chat *findChat(Inboxes &all, const RecordedRequest &r)
{
    const auto site = all.bySite.find(siteIdOf(r));
    if (site == all.bySite.end())
        return nullptr;
    const std::string id = conversationIdOf(r);
    for (Chat &chat : site->second)
        if (textAt(chat.conversation, "id") == id)
            return &chat;
    return nullptr;
}

CloudReply notFound() { return CloudReply::json(Json{{"message", "Conversazione non trovata."}}, 404); }

}  // namespace

QV_DEVCLOUD_ROUTES(whatsapp)
{
    const Authorized authorized = context.authorized;
    const std::shared_ptr<Inboxes> inboxes = demoInboxes();

    cloud.onHandler("GET", "/api/me/sites/*/wa/conversations", [inboxes, authorized](const RecordedRequest &r) {
        if (!authorized(r))
            return unauthorized();
        Json list = Json::array();
        const auto site = inboxes->bySite.find(siteIdOf(r));
        if (site != inboxes->bySite.end()) {
            // Newest first by the last message.
            std::multimap<std::string, const Json *, std::greater<>> byTime;
            for (const Chat &chat : site->second)
                byTime.emplace(textAt(chat.conversation, "lastMessageAt"), &chat.conversation);
            for (const auto &[at, c] : byTime)
                list.push_back(*c);
        }
        return CloudReply::json(Json{{"conversations", list}});
    });

    cloud.onHandler("GET", "/api/me/sites/*/wa/conversations/*/messages", [inboxes, authorized](const RecordedRequest &r) {
        if (!authorized(r))
            return unauthorized();
        Chat *chat = findChat(*inboxes, r);
        if (!chat)
            return notFound();
        chat->conversation["unread"] = 0;  // read now
        return CloudReply::json(Json{{"messages", chat->messages}});
    });

    cloud.onHandler("POST", "/api/me/sites/*/wa/conversations/*/messages", [inboxes, authorized](const RecordedRequest &r) {
        if (!authorized(r))
            return unauthorized();
        Chat *chat = findChat(*inboxes, r);
        if (!chat)
            return notFound();
        if (chat->windowClosed)
            return CloudReply::json(Json{{"message", "Sono passate più di 24 ore dall'ultimo messaggio del cliente: "
                                                     "WhatsApp accetta solo un modello approvato."}},
                                    422);
        const std::string body = textAt(bodyOf(r), "body");
        if (body.empty())
            return CloudReply::json(Json{{"message", "Il messaggio è vuoto."}}, 400);
        chat->messages.push_back(message(*inboxes, "out", body, QDateTime::currentDateTime()));
        summarise(*chat, 0);
        return CloudReply::json(Json{{"ok", true}}, 201);
    });
}
