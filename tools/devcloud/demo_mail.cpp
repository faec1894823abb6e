// The demo mailboxes: the restaurant's shared and personal ones, the salon's, and one that is
// no longer active. Each has an inbox with unread messages, Sent, Archive, Trash and a folder
// inside the inbox; the messages are plain text, HTML only (a newsletter with a style sheet, a
// table, entities and links), with attachments, and one whose text holds a tag. Moves, deletes,
// stars and reads change the demo data; sending to an address that contains "rifiutato" is
// refused, so is forwarding to it.
//   GET    /api/me/mailboxes
//   GET    /api/me/sites/{siteId}/mail/boxes/{box}/folders
//   GET    /api/me/sites/{siteId}/mail/boxes/{box}/messages?folder=&page=&q=&field=
//   GET    /api/me/sites/{siteId}/mail/boxes/{box}/messages/{uid}?folder=
//   DELETE /api/me/sites/{siteId}/mail/boxes/{box}/messages/{uid}?folder=
//   POST   /api/me/sites/{siteId}/mail/boxes/{box}/messages/{uid}/{move,flagged,seen,forward}
//   POST   /api/me/sites/{siteId}/mail/boxes/{box}/{send,ai}
//   GET    /api/me/sites/{siteId}/mail/boxes/{box}/contacts/suggest?q=

#include <QDateTime>
#include <QUrlQuery>

#include <map>
#include <memory>

#include "devcloud.h"

using namespace devcloud;

namespace {

std::string iso(const QDateTime &t) { return t.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ")).toStdString(); }

struct Message {
    Json whole;  // the message as GET answers it
    bool seen = false;
};

struct Box {
    Json record;
    // folder path -> uid -> message
    std::map<std::string, std::map<qint64, Message>> folders;
    qint64 nextUid = 500;
};

struct MailData {
    std::map<std::string, Box> boxes;  // by id
};

const std::vector<std::pair<std::string, std::string>> &folderNames()
{
    static const std::vector<std::pair<std::string, std::string>> names{{"INBOX", "Posta in arrivo"},
                                                                        {"INBOX/Fornitori", "Fornitori"},
                                                                        {"Sent", "Inviata"},
                                                                        {"Archive", "Archivio"},
                                                                        {"Trash", "Cestino"}};
    return names;
}

Json address(const char *name, const char *mail) { return Json{{"name", name}, {"address", mail}}; }

Message message(qint64 uid, const char *subject, Json from, const QDateTime &at, Json text, Json html, Json attachments = Json::array(),
                bool seen = false, bool flagged = false)
{
    Json whole{{"uid", uid},         {"subject", subject},   {"from", std::move(from)},       {"date", iso(at)},
               {"flagged", flagged}, {"html", std::move(html)}, {"text", std::move(text)}, {"attachments", std::move(attachments)},
               {"to", Json::array()}, {"cc", Json::array()}};
    return Message{std::move(whole), seen};
}

Json attachment(int index, const char *name, const char *type, int size)
{
    return Json{{"index", index}, {"filename", name}, {"contentType", type}, {"size", size}};
}

const char *const kNewsletter =
    "<html><head><STYLE type=\"text/css\">body{font-family:Arial}.promo{color:#c00}</STYLE></head><body>"
    "<h1>Fiera dei sapori 2025</h1><p>Cari ristoratori,<br>la fiera apre il 14 marzo al padiglione B.</p>"
    "<table><tr><td>Ingresso</td><td>gratuito per gli espositori</td></tr><tr><td>Orari</td><td>9&nbsp;-&nbsp;19</td></tr></table>"
    "<p>Programma completo su https://fierasapori.example.it/programma, biglietti su www.fierasapori.example.it.</p>"
    "<p>Olio &amp; aceto, formaggi &lt;DOP&gt; e &quot;vini naturali&quot;.</p><br/><br/><br/><br/>"
    "<p class=\"promo\">Per non ricevere più queste mail rispondi CANCELLA.</p><script>track()</script></body></html>";

void fill(Box &box, bool restaurant)
{
    const QDate today = QDate::currentDate();
    auto &inbox = box.folders["INBOX"];
    if (restaurant) {
        inbox[101] = message(101, "Prenotazione per sabato sera", address("Marta Riva", "marta.riva@example.it"),
                             QDateTime(today, QTime(9, 12)),
                             "Buongiorno,\nvorrei prenotare un tavolo per sei persone sabato alle 20:30.\n"
                             "Uno di noi è celiaco: avete piatti senza glutine?\n\nGrazie, Marta",
                             nullptr);
        inbox[102] = message(102, "Fiera dei sapori: il programma", address("Fiera dei sapori", "news@fierasapori.example.it"),
                             QDateTime(today.addDays(-1), QTime(18, 40)), nullptr, kNewsletter);
        inbox[103] = message(103, "Fattura marzo e listino aggiornato", address("Caseificio Valle", "ordini@caseificiovalle.example.it"),
                             QDateTime(today.addDays(-2), QTime(11, 5)),
                             "Buongiorno,\nin allegato la fattura di marzo e il listino aggiornato.\nCordiali saluti",
                             nullptr,
                             Json::array({attachment(0, "fattura-marzo.pdf", "application/pdf", 84211),
                                          attachment(1, "listino-2025.xlsx", "application/vnd.ms-excel", 20480)}),
                             false, true);
        inbox[104] = message(104, "Domanda sul menù <b>bambini</b>", address("", "genitori.curiosi@example.it"),
                             QDateTime(today.addDays(-3), QTime(21, 17)),
                             "Avete un menù per bambini? Il mio è <img src=\"http://127.0.0.1:9/x.png\"> allergico alle noci.",
                             nullptr, Json::array(), true);
        inbox[105] = message(105, "Grazie per la cena!", address("Elena Gatti", "elena.gatti@example.it"),
                             QDateTime(today.addDays(-5), QTime(10, 0)), "Tutto buonissimo, torneremo presto.", nullptr,
                             Json::array(), true);
        box.folders["INBOX/Fornitori"][201] =
            message(201, "Consegna di giovedì", address("Ortofrutta Bassi", "consegne@bassi.example.it"),
                    QDateTime(today.addDays(-1), QTime(7, 30)), "La consegna di giovedì arriva alle 8.", nullptr);
        box.folders["Sent"][301] = message(301, "Re: Prenotazione per venerdì", address("Trattoria Da Gino", "info@dagino.example.it"),
                                           QDateTime(today.addDays(-4), QTime(12, 0)), "Confermato, a venerdì!", nullptr,
                                           Json::array(), true);
        box.folders["Archive"][401] = message(401, "Contratto fornitura vini", address("Cantina Ronchi", "info@ronchi.example.it"),
                                              QDateTime(today.addDays(-40), QTime(15, 20)), "Il contratto firmato.", nullptr,
                                              Json::array({attachment(0, "contratto.pdf", "application/pdf", 120000)}), true);
    } else {
        inbox[101] = message(101, "Spostare l'appuntamento", address("Sara Conti", "sara.conti@example.it"),
                             QDateTime(today, QTime(8, 45)), "Posso spostare il taglio di giovedì a venerdì mattina?", nullptr);
        inbox[102] = message(102, "Nuovi prodotti colore", address("Forniture Bellezza", "vendite@bellezza.example.it"),
                             QDateTime(today.addDays(-2), QTime(14, 10)), nullptr,
                             "<p>Scopri la nuova linea <b>colore</b> su https://bellezza.example.it/colore.</p>", Json::array(), true);
    }
    box.folders["Trash"];
}

Json folderList(const Box &box)
{
    Json out = Json::array();
    for (const auto &[path, name] : folderNames()) {
        const auto it = box.folders.find(path);
        int unseen = 0;
        if (it != box.folders.end())
            for (const auto &[uid, m] : it->second)
                unseen += m.seen ? 0 : 1;
        if (it != box.folders.end() || path == "INBOX")
            out.push_back(Json{{"path", path}, {"name", name}, {"unseen", unseen}});
    }
    return out;
}

QString lower(const Json &j) { return j.is_string() ? QString::fromStdString(j.get<std::string>()).toLower() : QString(); }

bool matches(const Message &m, const QString &field, const QString &q)
{
    if (q.isEmpty())
        return true;
    const Json &w = m.whole;
    const QString from = lower(w["from"]["name"]) + QLatin1Char(' ') + lower(w["from"]["address"]);
    const QString body = lower(w["text"]) + QLatin1Char(' ') + lower(w["html"]);
    const QString needle = q.toLower();
    if (field == QLatin1String("subject"))
        return lower(w["subject"]).contains(needle);
    if (field == QLatin1String("from"))
        return from.contains(needle);
    if (field == QLatin1String("to"))
        return false;
    if (field == QLatin1String("body"))
        return body.contains(needle);
    return lower(w["subject"]).contains(needle) || from.contains(needle) || body.contains(needle);
}

Json meta(const Message &m)
{
    const Json &w = m.whole;
    QString snippet = QString::fromStdString(w["text"].is_string() ? w["text"].get<std::string>() : std::string("Newsletter HTML"));
    snippet = snippet.simplified().left(90);
    return Json{{"uid", w["uid"]},         {"subject", w["subject"]},     {"from", w["from"]},
                {"date", w["date"]},       {"seen", m.seen},              {"flagged", w["flagged"]},
                {"snippet", snippet.toStdString()}, {"hasAttachments", !w["attachments"].empty()}};
}

// /api/me/sites/{site}/mail/boxes/{box}/...: segment 7 is the box, 9 the uid.
std::string boxIdOf(const RecordedRequest &r) { return r.path.section(QLatin1Char('/'), 7, 7).toStdString(); }
qint64 uidOf(const RecordedRequest &r) { return r.path.section(QLatin1Char('/'), 9, 9).toLongLong(); }

CloudReply notFound(const char *what) { return CloudReply::json(Json{{"message", what}}, 404); }

bool refused(const Json &to)
{
    if (to.is_array())
        for (const Json &a : to)
            if (a.is_string() && a.get<std::string>().find("rifiutato") != std::string::npos)
                return true;
    return false;
}

}  // namespace

QV_DEVCLOUD_ROUTES(mail)
{
    auto data = std::make_shared<MailData>();
    const auto addBox = [&](const char *id, const char *mail, const char *site, const char *siteName, const char *scope,
                            const char *status, bool restaurant) {
        Box box;
        box.record = Json{{"id", id}, {"address", mail}, {"siteId", site}, {"siteName", siteName}, {"scope", scope}, {"status", status}};
        fill(box, restaurant);
        data->boxes[id] = std::move(box);
    };
    addBox("mb-gino", "info@dagino.example.it", "demo-ristorante", "Trattoria Da Gino", "shared", "active", true);
    addBox("mb-anna", "anna@dagino.example.it", "demo-ristorante", "Trattoria Da Gino", "personal", "active", true);
    addBox("mb-salone", "prenota@salonesara.example.it", "demo-parrucchiere", "Salone Sara", "shared", "active", false);
    addBox("mb-vecchia", "vecchia@dagino.example.it", "demo-ristorante", "Trattoria Da Gino", "shared", "suspended", true);
    const Authorized authorized = context.authorized;
    const std::string base = "/api/me/sites/*/mail/boxes/*";
    auto boxOf = [data](const RecordedRequest &r) -> Box * {
        const auto it = data->boxes.find(boxIdOf(r));
        return it == data->boxes.end() ? nullptr : &it->second;
    };

    cloud.onHandler("GET", "/api/me/mailboxes", [data, authorized](const RecordedRequest &r) {
        if (!authorized(r))
            return unauthorized();
        Json out = Json::array();
        for (const auto &[id, box] : data->boxes)
            out.push_back(box.record);
        return CloudReply::json(out);
    });
    cloud.onHandler("GET", QString::fromStdString(base + "/folders"), [boxOf, authorized](const RecordedRequest &r) {
        if (!authorized(r))
            return unauthorized();
        Box *box = boxOf(r);
        return box ? CloudReply::json(folderList(*box)) : notFound("Casella non trovata.");
    });
    cloud.onHandler("GET", QString::fromStdString(base + "/messages"), [boxOf, authorized](const RecordedRequest &r) {
        if (!authorized(r))
            return unauthorized();
        Box *box = boxOf(r);
        if (!box)
            return notFound("Casella non trovata.");
        const std::string folder = r.query.queryItemValue(QStringLiteral("folder"), QUrl::FullyDecoded).toStdString();
        const QString q = r.query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded);
        const QString field = r.query.queryItemValue(QStringLiteral("field"));
        Json messages = Json::array();
        const auto it = box->folders.find(folder);
        if (it != box->folders.end())
            for (auto m = it->second.rbegin(); m != it->second.rend(); ++m)
                if (matches(m->second, field, q))
                    messages.push_back(meta(m->second));
        return CloudReply::json(Json{{"folder", folder}, {"total", messages.size()}, {"messages", messages}});
    });

    // One message of a folder, for the handlers below.
    auto find = [boxOf](const RecordedRequest &r, const std::string &folder) -> Message * {
        Box *box = boxOf(r);
        if (!box)
            return nullptr;
        const auto f = box->folders.find(folder);
        if (f == box->folders.end())
            return nullptr;
        const auto m = f->second.find(uidOf(r));
        return m == f->second.end() ? nullptr : &m->second;
    };
    auto folderIn = [](const RecordedRequest &r) {
        const std::string fromQuery = r.query.queryItemValue(QStringLiteral("folder"), QUrl::FullyDecoded).toStdString();
        return fromQuery.empty() ? textAt(bodyOf(r), "folder", "INBOX") : fromQuery;
    };

    cloud.onHandler("GET", QString::fromStdString(base + "/messages/*"), [find, folderIn, authorized](const RecordedRequest &r) {
        if (!authorized(r))
            return unauthorized();
        Message *m = find(r, folderIn(r));
        return m ? CloudReply::json(m->whole) : notFound("Messaggio non trovato.");
    });
    cloud.onHandler("DELETE", QString::fromStdString(base + "/messages/*"), [boxOf, folderIn, authorized](const RecordedRequest &r) {
        if (!authorized(r))
            return unauthorized();
        Box *box = boxOf(r);
        const std::string folder = folderIn(r);
        if (!box || !box->folders[folder].count(uidOf(r)))
            return notFound("Messaggio non trovato.");
        Message m = box->folders[folder][uidOf(r)];
        box->folders[folder].erase(uidOf(r));
        if (folder != "Trash") {
            const qint64 uid = box->nextUid++;
            m.whole["uid"] = uid;
            box->folders["Trash"][uid] = std::move(m);
        }
        return CloudReply::status(204);
    });
    cloud.onHandler("POST", QString::fromStdString(base + "/messages/*/move"), [boxOf, folderIn, authorized](const RecordedRequest &r) {
        if (!authorized(r))
            return unauthorized();
        Box *box = boxOf(r);
        const std::string folder = folderIn(r);
        const std::string target = textAt(bodyOf(r), "target", "Archive");
        if (!box || !box->folders[folder].count(uidOf(r)))
            return notFound("Messaggio non trovato.");
        Message m = box->folders[folder][uidOf(r)];
        box->folders[folder].erase(uidOf(r));
        const qint64 uid = box->nextUid++;
        m.whole["uid"] = uid;
        box->folders[target][uid] = std::move(m);
        return CloudReply::status(204);
    });
    cloud.onHandler("POST", QString::fromStdString(base + "/messages/*/flagged"), [find, folderIn, authorized](const RecordedRequest &r) {
        if (!authorized(r))
            return unauthorized();
        Message *m = find(r, folderIn(r));
        if (!m)
            return notFound("Messaggio non trovato.");
        const Json body = bodyOf(r);
        m->whole["flagged"] = body.value("flagged", false);
        return CloudReply::status(204);
    });
    cloud.onHandler("POST", QString::fromStdString(base + "/messages/*/seen"), [find, folderIn, authorized](const RecordedRequest &r) {
        if (!authorized(r))
            return unauthorized();
        Message *m = find(r, folderIn(r));
        if (!m)
            return notFound("Messaggio non trovato.");
        m->seen = true;
        return CloudReply::status(204);
    });
    cloud.onHandler("POST", QString::fromStdString(base + "/messages/*/forward"), [find, folderIn, authorized](const RecordedRequest &r) {
        if (!authorized(r))
            return unauthorized();
        if (!find(r, folderIn(r)))
            return notFound("Messaggio non trovato.");
        if (refused(bodyOf(r)["to"]))
            return CloudReply::json(Json{{"message", "Destinatario rifiutato dal server di posta."}}, 422);
        return CloudReply::status(204);
    });
    cloud.onHandler("POST", QString::fromStdString(base + "/send"), [boxOf, authorized](const RecordedRequest &r) {
        if (!authorized(r))
            return unauthorized();
        Box *box = boxOf(r);
        const Json body = bodyOf(r);
        if (!box)
            return notFound("Casella non trovata.");
        if (refused(body["to"]))
            return CloudReply::json(Json{{"message", "Destinatario rifiutato dal server di posta."}}, 422);
        const qint64 uid = box->nextUid++;
        box->folders["Sent"][uid] = message(uid, textAt(body, "subject").c_str(), box->record.contains("address")
                                                ? address("", textAt(box->record, "address").c_str()) : Json::object(),
                                            QDateTime::currentDateTime(), body.value("text", Json("")), nullptr, Json::array(), true);
        return CloudReply::status(204);
    });
    cloud.onHandler("GET", QString::fromStdString(base + "/contacts/suggest"), [authorized](const RecordedRequest &r) {
        if (!authorized(r))
            return unauthorized();
        const QString q = r.query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded).toLower();
        static const Json all = Json::array({Json{{"email", "marta.riva@example.it"}, {"name", "Marta Riva"}, {"source", "crm"}},
                                             Json{{"email", "marco.bianchi@example.it"}, {"name", "Marco Bianchi"}, {"source", "crm"}},
                                             Json{{"email", "ordini@caseificiovalle.example.it"}, {"source", "mailbox"}},
                                             Json{{"email", "elena.gatti@example.it"}, {"name", "Elena Gatti"}, {"source", "mailbox"}}});
        Json out = Json::array();
        for (const Json &s : all)
            if (q.isEmpty() || lower(s["email"]).contains(q) || lower(s.value("name", Json(""))).contains(q))
                out.push_back(s);
        return CloudReply::json(Json{{"suggestions", out}});
    });
    cloud.onHandler("POST", QString::fromStdString(base + "/ai"), [authorized](const RecordedRequest &r) {
        if (!authorized(r))
            return unauthorized();
        const Json body = bodyOf(r);
        const std::string mode = textAt(body, "mode");
        const std::string text = textAt(body, "text");
        if (mode == "write")
            return CloudReply::json(Json{{"body", "Buongiorno,\n\nvi scriviamo per confermare la disponibilità della sala per la "
                                                  "vostra cena.\n\nCordiali saluti,\nTrattoria Da Gino"},
                                         {"subject", "Conferma disponibilità"}});
        if (mode == "reply")
            return CloudReply::json(Json{{"body", "Gentile cliente,\n\ngrazie per il messaggio: confermiamo il tavolo per sei "
                                                  "sabato alle 20:30 e prepareremo piatti senza glutine.\n\nA presto,\nTrattoria Da Gino"},
                                         {"subject", ""}});
        if (mode == "improve")
            return CloudReply::json(Json{{"body", "Gentile cliente,\n\n" + text + "\n\nCordiali saluti"}, {"subject", ""}});
        if (mode == "translate")
            return CloudReply::json(Json{{"body", "[" + textAt(body, "lang") + "] " + text}, {"subject", ""}});
        return CloudReply::json(Json{{"message", "Modalità sconosciuta."}}, 400);
    });
}
