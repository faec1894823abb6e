// The mail tab (inbox, search, selection, empty folder, no mailbox, the mailbox sheet), a
// message (plain, HTML, the link dialog, unreadable) and the composer (new, a reply drafted by
// the AI, a forward, a failed send).

#include <QQmlEngine>

#include "features/mail/mail_compose_page.h"
#include "features/mail/mail_message_page.h"
#include "features/mail/mail_tab.h"
#include "shooter.h"

using namespace qv;
using namespace qv::shots;
using test::CloudReply;

namespace {

const QString kBox = QStringLiteral("/api/me/sites/demo-ristorante/mail/boxes/*/");

Json box(const char *id, const char *address, const char *scope = "shared", const char *status = "active")
{
    return Json{{"id", id},           {"address", address}, {"siteId", "demo-ristorante"}, {"siteName", "Trattoria da Giulia"},
                {"scope", scope},     {"status", status}};
}

Json boxes()
{
    return Json::array({box("mb-gino", "info@trattoriagiulia.it"), box("mb-anna", "giulia@trattoriagiulia.it", "personal"),
                        box("mb-old", "vecchia@trattoriagiulia.it", "shared", "suspended")});
}

Json folders()
{
    return Json::array({Json{{"path", "INBOX"}, {"name", "Posta in arrivo"}, {"unseen", 3}},
                        Json{{"path", "INBOX/Fornitori"}, {"name", "Fornitori"}, {"unseen", 1}},
                        Json{{"path", "Sent"}, {"name", "Inviata"}, {"unseen", 0}},
                        Json{{"path", "Archive"}, {"name", "Archivio"}, {"unseen", 0}},
                        Json{{"path", "Trash"}, {"name", "Cestino"}, {"unseen", 0}}});
}

// The fixture's clock stands on Monday 3 March 2025.
Json meta(qint64 uid, const char *name, const char *mail, const char *subject, const char *snippet, const char *date, bool seen,
          bool flagged = false, bool attachments = false)
{
    return Json{{"uid", uid},   {"subject", subject}, {"from", Json{{"name", name}, {"address", mail}}},
                {"date", date}, {"seen", seen},       {"flagged", flagged},
                {"snippet", snippet}, {"hasAttachments", attachments}};
}

Json inbox()
{
    return Json{{"messages",
                 Json::array({meta(101, "Marta Riva", "marta.riva@example.it", "Prenotazione per sabato sera",
                                   "Vorrei prenotare un tavolo per sei persone sabato alle 20:30…", "2025-03-03T08:12:00Z", false),
                              meta(102, "Fiera dei sapori", "news@fierasapori.example.it", "Fiera dei sapori: il programma",
                                   "", "2025-03-02T17:40:00Z", false),
                              meta(103, "Caseificio Valle", "ordini@caseificiovalle.example.it",
                                   "Fattura marzo e listino aggiornato", "In allegato la fattura di marzo e il listino.",
                                   "2025-03-01T10:05:00Z", false, true, true),
                              meta(104, "", "genitori.curiosi@example.it", "Domanda sul menù <b>bambini</b>",
                                   "Avete un menù per bambini? <img src=\"http://127.0.0.1:9/x.png\">", "2025-02-28T20:17:00Z", true),
                              meta(105, "Elena Gatti", "elena.gatti@example.it", "Grazie per la cena!",
                                   "Tutto buonissimo, torneremo presto.", "2025-02-26T09:00:00Z", true)})}};
}

MailTabState *lastTab = nullptr;

QVariantMap tabWith(Fixture &f, const Json &mailboxes, const Json &listing, bool failing = false)
{
    signIn(f);
    f.cloud.on("GET", "/api/me/mailboxes", failing ? CloudReply::status(503) : CloudReply::json(mailboxes));
    f.cloud.on("GET", kBox + "folders", CloudReply::json(folders()));
    f.cloud.on("GET", kBox + "messages", CloudReply::json(listing));
    lastTab = new MailTabState(f.c, shotSite());
    QQmlEngine::setObjectOwnership(lastTab, QQmlEngine::JavaScriptOwnership);
    settle(300);
    return {{QStringLiteral("pageState"), QVariant::fromValue(lastTab)}};
}

const char *const kNewsletter =
    "<html><head><STYLE>body{font-family:Arial}</STYLE></head><body><h1>Fiera dei sapori 2025</h1>"
    "<p>Cari ristoratori,<br>la fiera apre il 14 marzo al padiglione B.</p>"
    "<table><tr><td>Ingresso:</td><td> gratuito per gli espositori</td></tr><tr><td>Orari:</td><td> 9&nbsp;-&nbsp;19</td></tr></table>"
    "<p>Programma completo su https://fierasapori.example.it/programma, biglietti su www.fierasapori.example.it.</p>"
    "<p>Olio &amp; aceto, formaggi &lt;DOP&gt; e &quot;vini naturali&quot;.</p><br><br><br><br>"
    "<p>Per non ricevere più queste mail rispondi CANCELLA.</p><script>track()</script></body></html>";

Json whole(qint64 uid, Json extra)
{
    Json m{{"uid", uid},
           {"subject", "Prenotazione per sabato sera"},
           {"from", Json{{"name", "Marta Riva"}, {"address", "marta.riva@example.it"}}},
           {"date", "2025-03-03T08:12:00Z"},
           {"flagged", false},
           {"text", "Buongiorno,\nvorrei prenotare un tavolo per sei persone sabato alle 20:30.\nUno di noi è celiaco: "
                    "avete piatti senza glutine?\n\nGrazie, Marta"},
           {"attachments", Json::array()}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        m[it.key()] = it.value();
    return m;
}

MailBox shotBox() { return MailBox::fromJson(box("mb-gino", "info@trattoriagiulia.it")); }

MailMessagePageState *lastMessage = nullptr;

QVariantMap messageWith(Fixture &f, const Json &message, const char *folder = "INBOX", bool failing = false)
{
    signIn(f);
    f.cloud.on("GET", kBox + "messages/*", failing ? CloudReply::status(500) : CloudReply::json(message));
    lastMessage = new MailMessagePageState(f.c, shotBox(), QString::fromLatin1(folder), message.value("uid", 0));
    QQmlEngine::setObjectOwnership(lastMessage, QQmlEngine::JavaScriptOwnership);
    settle(200);
    return {{QStringLiteral("page"), module("features/mail/MailMessagePage.qml")},
            {QStringLiteral("properties"), QVariantMap{{QStringLiteral("pageState"), QVariant::fromValue(lastMessage)}}}};
}

MailComposePageState *lastCompose = nullptr;

QVariantMap composeWith(Fixture &f, MailComposeArgs args)
{
    signIn(f);
    f.cloud.on("POST", kBox + "ai", CloudReply::json(Json{{"body", "Gentile Marta,\n\ngrazie per il messaggio: confermiamo il tavolo "
                                                                  "per sei sabato alle 20:30 e prepareremo piatti senza glutine.\n\n"
                                                                  "A presto,\nTrattoria da Giulia"},
                                                         {"subject", ""}}));
    f.cloud.on("POST", kBox + "send", CloudReply::json(Json{{"message", "Destinatario rifiutato"}}, 422));
    f.cloud.on("GET", kBox + "contacts/suggest",
               CloudReply::json(Json{{"suggestions", Json::array({Json{{"email", "marta.riva@example.it"}, {"name", "Marta Riva"}, {"source", "crm"}},
                                                                  Json{{"email", "marco.bianchi@example.it"}, {"source", "mailbox"}}})}}));
    lastCompose = new MailComposePageState(f.c, std::move(args));
    QQmlEngine::setObjectOwnership(lastCompose, QQmlEngine::JavaScriptOwnership);
    return {{QStringLiteral("page"), module("features/mail/MailComposePage.qml")},
            {QStringLiteral("properties"), QVariantMap{{QStringLiteral("pageState"), QVariant::fromValue(lastCompose)}}}};
}

}  // namespace

QV_SHOTS(mail)
{
    const QUrl tab = module("features/mail/MailTab.qml");
    const QUrl pushed = shotsFile("PushedFrame.qml");
    shooter.shoot(QStringLiteral("mail-inbox"), tab, [](Fixture &f) { return tabWith(f, boxes(), inbox()); });
    shooter.shoot(
        QStringLiteral("mail-search"), tab,
        [](Fixture &f) {
            Json found = inbox();
            found["messages"] = Json::array({found["messages"][2]});
            return tabWith(f, boxes(), found);
        },
        [](Fixture &) {
            lastTab->toggleSearch();
            lastTab->setSearchText(QStringLiteral("fattura"));
            lastTab->chooseField(QStringLiteral("subject"));
            settle(300);
        });
    shooter.shoot(
        QStringLiteral("mail-selection"), tab, [](Fixture &f) { return tabWith(f, boxes(), inbox()); },
        [](Fixture &) {
            lastTab->longPress(101);
            lastTab->tap(103);
        });
    shooter.shoot(QStringLiteral("mail-empty"), tab, [](Fixture &f) { return tabWith(f, boxes(), Json{{"messages", Json::array()}}); });
    shooter.shoot(QStringLiteral("mail-nobox"), tab,
                  [](Fixture &f) { return tabWith(f, Json::array({box("mb-old", "vecchia@trattoriagiulia.it", "shared", "off")}), inbox()); });
    shooter.shoot(QStringLiteral("mail-start-failed"), tab, [](Fixture &f) { return tabWith(f, boxes(), inbox(), true); });
    shooter.shoot(
        QStringLiteral("mail-boxes"), tab, [](Fixture &f) { return tabWith(f, boxes(), inbox()); },
        [](Fixture &) {
            lastTab->switchBox();
            settle(300);
        });

    shooter.shoot(QStringLiteral("mail-message"), pushed, [](Fixture &f) { return messageWith(f, whole(101, Json::object())); });
    shooter.shoot(QStringLiteral("mail-message-html"), pushed, [](Fixture &f) {
        return messageWith(f, whole(102, Json{{"subject", "Fiera dei sapori: il programma"},
                                              {"from", Json{{"name", "Fiera dei sapori"}, {"address", "news@fierasapori.example.it"}}},
                                              {"text", nullptr},
                                              {"html", kNewsletter},
                                              {"flagged", true},
                                              {"attachments", Json::array({Json{{"index", 0}, {"filename", "programma.pdf"}},
                                                                           Json{{"index", 1}, {"filename", "mappa-padiglioni.png"}}})}}));
    });
    shooter.shoot(
        QStringLiteral("mail-link-dialog"), pushed,
        [](Fixture &f) {
            return messageWith(f, whole(102, Json{{"text", nullptr}, {"html", kNewsletter}}));
        },
        [](Fixture &) {
            lastMessage->openLink(1);
            settle(300);
        });
    shooter.shoot(QStringLiteral("mail-unreadable"), pushed, [](Fixture &f) { return messageWith(f, whole(9, Json::object()), "Archive", true); });

    shooter.shoot(QStringLiteral("mail-compose-new"), pushed, [](Fixture &f) { return composeWith(f, MailComposeArgs{shotBox()}); },
                  [](Fixture &) {
                      lastCompose->setTo(QStringLiteral("mar"));
                      settle(400);
                  });
    shooter.shoot(
        QStringLiteral("mail-compose-reply-ai"), pushed,
        [](Fixture &f) {
            MailComposeArgs args{shotBox()};
            args.replyTo = MailMessage::fromJson(whole(101, Json::object()));
            return composeWith(f, std::move(args));
        },
        [](Fixture &) {
            lastCompose->setInstruction(QStringLiteral("confermo per sabato, niente glutine"));
            lastCompose->draft();
            settle(400);
        });
    shooter.shoot(QStringLiteral("mail-compose-forward"), pushed, [](Fixture &f) {
        MailComposeArgs args{shotBox()};
        args.forward = MailMessage::fromJson(whole(103, Json{{"subject", "Fattura marzo e listino aggiornato"},
                                                             {"attachments", Json::array({Json{{"index", 0}, {"filename", "fattura-marzo.pdf"}},
                                                                                          Json{{"index", 1}, {"filename", "listino.xlsx"}}})}}));
        args.folder = QStringLiteral("INBOX");
        return composeWith(f, std::move(args));
    });
    shooter.shoot(
        QStringLiteral("mail-compose-send-error"), pushed, [](Fixture &f) { return composeWith(f, MailComposeArgs{shotBox()}); },
        [](Fixture &) {
            lastCompose->setTo(QStringLiteral("rifiutato@example"));
            lastCompose->setSubject(QStringLiteral("Menù di Pasqua"));
            lastCompose->setBody(QStringLiteral("Buongiorno,\nin allegato il menù di Pasqua."));
            lastCompose->send();
            settle(400);
        });
}
