// The composer: its first To and subject, recipients, suggestions after the pause (a picked
// one is no typing), the AI panel per mode, send and forward with both outcomes, and the page
// loaded in QML.

#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include "features/mail/mail_compose_page.h"
#include "json_compare.h"
#include "mail_fixture.h"
#include "picture_server.h"
#include "qml_test.h"

using namespace qv;
using namespace qv::test;

namespace {

const QString kSuggest = boxPath("s1", "b1", "contacts/suggest");
const QString kAi = boxPath("s1", "b1", "ai");
const QString kSend = boxPath("s1", "b1", "send");

MailMessage message(Json extra = Json::object()) { return MailMessage::fromJson(messageJson(7, std::move(extra))); }

struct ComposeFixture : MailFixture {
    std::unique_ptr<MailComposePageState> page(MailComposeArgs args = MailComposeArgs{mailBox()})
    {
        return std::make_unique<MailComposePageState>(h.c, std::move(args));
    }
};

}  // namespace

class TestMailCompose : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void start_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("expectedTo");
        QTest::addColumn<QString>("expectedSubject");
        QTest::addColumn<QString>("title");
        QTest::newRow("new") << "new" << "" << "" << "" << "Nuovo messaggio";
        QTest::newRow("from the customer book") << "email" << "" << "anna@x.it, " << "" << "Nuovo messaggio";
        QTest::newRow("reply") << "reply" << "prezzi" << "marta@example.it" << "Re: prezzi" << "Rispondi";
        QTest::newRow("reply to Re:") << "reply" << "Re: prezzi" << "marta@example.it" << "Re: prezzi" << "Rispondi";
        QTest::newRow("reply to RE:") << "reply" << "RE: prezzi" << "marta@example.it" << "Re: RE: prezzi" << "Rispondi";
        QTest::newRow("forward") << "forward" << "Menu" << "" << "Fwd: Menu" << "Inoltra";
        QTest::newRow("forward of Fwd:") << "forward" << "Fwd: Menu" << "" << "Fwd: Menu" << "Inoltra";
    }
    void start()
    {
        QFETCH(QString, kind);
        QFETCH(QString, subject);
        QFETCH(QString, expectedTo);
        QFETCH(QString, expectedSubject);
        QFETCH(QString, title);
        ComposeFixture f;
        MailComposeArgs args{mailBox()};
        if (kind == "email")
            args.email = QStringLiteral("anna@x.it");
        if (kind == "reply")
            args.replyTo = message({{"subject", subject.toStdString()}});
        if (kind == "forward")
            args.forward = message({{"subject", subject.toStdString()}});
        auto page = f.page(std::move(args));
        QCOMPARE(page->to(), expectedTo);
        QCOMPARE(page->subject(), expectedSubject);
        QCOMPARE(page->title(), title);
        if (kind == "forward") {
            page->setSubject("altro");
            QCOMPARE(page->subject(), expectedSubject);  // cannot be edited
        }
        QCOMPARE(page->footer(), QString("da info@dagino.it"));
    }

    void recipients_data()
    {
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("recipients");
        QTest::addColumn<QString>("fragment");
        QTest::newRow("semicolon and final comma") << "a@x.it; b@y.it," << QStringList{"a@x.it", "b@y.it"} << "";
        QTest::newRow("duplicates stay") << " a@x.it ,a@x.it" << QStringList{"a@x.it", "a@x.it"} << "a@x.it";
        QTest::newRow("typing the second") << "a@x.it, ma" << QStringList{"a@x.it", "ma"} << "ma";
        QTest::newRow("empty") << "" << QStringList{} << "";
    }
    void recipients()
    {
        QFETCH(QString, to);
        QFETCH(QStringList, recipients);
        QFETCH(QString, fragment);
        QCOMPARE(mailRecipients(to), recipients);
        QCOMPARE(mailToFragment(to), fragment);
    }

    // One request per pause, for every fragment (the empty one too); addresses typed are not
    // proposed again, in any case; a picked suggestion is no typing.
    void suggestions()
    {
        ComposeFixture f;
        f.h.cloud.on("GET", kSuggest, CloudReply::json(Json{{"suggestions", Json::array({
            Json{{"email", "A@X.IT"}, {"source", "mailbox"}},
            Json{{"email", "marta@example.it"}, {"name", "Marta"}, {"source", "crm"}},
            Json{{"email", "mario@example.it"}, {"source", "mailbox"}}})}}));
        auto page = f.page();
        page->setTo("a@x.it, m");
        page->setTo("a@x.it, ma");
        QTRY_COMPARE(page->suggestions().size(), 2);
        QCOMPARE(f.h.cloud.count("GET", kSuggest), 1);
        QCOMPARE(f.h.cloud.requestsTo("GET", kSuggest).first().query.queryItemValue("q"), QString("ma"));
        const QVariantMap first = page->suggestionRows().first().toMap();
        QCOMPARE(first.value("title").toString(), QString("Marta"));
        QCOMPARE(first.value("detail").toString(), QString("marta@example.it"));
        QVERIFY(first.value("crm").toBool());
        page->pickSuggestion(0);
        QCOMPARE(page->to(), QString("a@x.it, marta@example.it, "));
        QVERIFY(page->suggestions().isEmpty());
        // No request follows the pick; a typed comma asks with an empty fragment.
        page->setTo("a@x.it, marta@example.it, b@y.it,");
        QTRY_COMPARE(f.h.cloud.count("GET", kSuggest), 2);
        QCOMPARE(f.h.cloud.requestsTo("GET", kSuggest).last().query.queryItemValue("q"), QString(""));
        QTRY_COMPARE(page->suggestions().size(), 1);
        // A failure empties them.
        f.h.cloud.on("GET", kSuggest, CloudReply::status(500));
        page->setTo("x");
        QTRY_COMPARE(f.h.cloud.count("GET", kSuggest), 3);
        QTRY_VERIFY(page->suggestions().isEmpty());
    }

    // What each AI mode sends.
    void aiRequest_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("reply");
        QTest::addColumn<QString>("body");
        QTest::newRow("write") << "write" << false << R"({"mode":"write","instruction":"conferma"})";
        QTest::newRow("reply") << "reply" << true
                               << R"({"mode":"reply","instruction":"conferma","quoted":"Da: marta@example.it\nOggetto: Prenotazione sabato\n\nBuonasera, vorrei un tavolo."})";
        QTest::newRow("improve") << "improve" << false << R"({"mode":"improve","text":" bozza ","instruction":"conferma"})";
        QTest::newRow("translate") << "translate" << false
                                   << R"({"mode":"translate","text":" bozza ","instruction":"conferma","lang":"spagnolo"})";
    }
    void aiRequest()
    {
        QFETCH(QString, mode);
        QFETCH(bool, reply);
        QFETCH(QString, body);
        ComposeFixture f;
        f.h.cloud.on("POST", kAi, CloudReply::json(Json{{"body", "Gentile cliente,"}, {"subject", "Conferma"}}));
        MailComposeArgs args{mailBox()};
        if (reply)
            args.replyTo = message();
        auto page = f.page(std::move(args));
        page->setBody(" bozza ");
        page->setInstruction("  conferma ");
        page->setLang("spagnolo");
        if (mode == "write" || mode == "reply")
            page->draft();
        else
            page->runAi(mode);
        QVERIFY(page->aiBusy());
        QCOMPARE(page->aiLabel(), QString("Scrivo…"));
        QVERIFY(!page->canRework());
        QTRY_VERIFY(!page->aiBusy());
        QCOMPARE_JSON(f.h.cloud.requestsTo("POST", kAi).first().json(), Json::parse(body.toStdString()));
        QCOMPARE(page->body(), QString("Gentile cliente,"));
        // A subject already there is never replaced.
        QCOMPARE(page->subject(), reply ? QString("Re: Prenotazione sabato") : QString("Conferma"));
    }

    // A failed answer, and one with an empty body, keep the text and say so.
    void aiFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("answer");
        QTest::newRow("refused") << 500 << "{}";
        QTest::newRow("an empty body") << 200 << R"({"body":"","subject":"X"})";
    }
    void aiFailures()
    {
        QFETCH(int, status);
        QFETCH(QString, answer);
        ComposeFixture f;
        f.h.cloud.on("POST", kAi, CloudReply::json(Json::parse(answer.toStdString()), status));
        auto page = f.page();
        page->setBody("Il mio testo");
        page->runAi("improve");
        QTRY_VERIFY(!page->aiBusy());
        QCOMPARE(page->body(), QString("Il mio testo"));
        QCOMPARE(page->composeError(), QString("Suggerimento non riuscito, riprova"));
        QCOMPARE(page->subject(), QString());
    }

    void send_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("body");
        QTest::newRow("new") << "new" << "a@x.it; b@y.it," << "Ciao " << kSend
                             << R"({"to":["a@x.it","b@y.it"],"subject":"","text":"Ciao "})";
        QTest::newRow("reply") << "reply" << "marta@example.it" << "Confermo" << kSend
                               << R"({"to":["marta@example.it"],"subject":"Re: Prenotazione sabato","text":"Confermo"})";
        QTest::newRow("forward without text") << "forward" << "c@z.it" << "" << messagePath(7, "forward")
                                              << R"({"folder":"Archive","to":["c@z.it"],"text":""})";
        QTest::newRow("a new one without text") << "new" << "a@x.it" << "  " << QString() << QString();
        QTest::newRow("no recipient") << "forward" << " , ;" << "x" << QString() << QString();
    }
    void send()
    {
        QFETCH(QString, kind);
        QFETCH(QString, to);
        QFETCH(QString, text);
        QFETCH(QString, path);
        QFETCH(QString, body);
        ComposeFixture f;
        f.h.cloud.on("POST", kSend, CloudReply::status(204));
        f.h.cloud.on("POST", messagePath(7, "forward"), CloudReply::status(204));
        MailComposeArgs args{mailBox()};
        if (kind == "reply")
            args.replyTo = message();
        if (kind == "forward") {
            args.forward = message({{"attachments", Json::array({Json{{"index", 0}}, Json{{"index", 1}}})}});
            args.folder = QStringLiteral("Archive");
        }
        auto page = f.page(std::move(args));
        if (kind == "forward")
            QCOMPARE(page->forwardNote(), QString("Messaggio originale e 2 allegati inclusi automaticamente."));
        page->setTo(to);
        page->setBody(text);
        QSignalSpy closing(page.get(), &PageState::closeRequested);
        page->send();
        if (path.isEmpty()) {
            QVERIFY(!page->sending());
            QCOMPARE(page->composeError(), QString());
            return;
        }
        QCOMPARE(page->sendLabel(), QString("Invio…"));
        QTRY_COMPARE(closing.size(), 1);
        QCOMPARE_JSON(f.h.cloud.requestsTo("POST", path).first().json(), Json::parse(body.toStdString()));
        QCOMPARE(f.snack(), QString("Messaggio inviato ✓"));
        QVERIFY(page->sending());
    }

    void sendFails()
    {
        ComposeFixture f;
        f.h.cloud.on("POST", kSend, CloudReply::status(422, R"({"error":"indirizzo rifiutato"})"));
        auto page = f.page();
        page->setTo("rifiutato@x.it");
        page->setSubject("Oggetto");
        page->setBody("Testo");
        page->send();
        QTRY_VERIFY(!page->sending());
        QCOMPARE(page->composeError(), QString("Invio non riuscito: controlla i destinatari"));
        QCOMPARE(page->to(), QString("rifiutato@x.it"));
        QCOMPARE(page->body(), QString("Testo"));
        QCOMPARE(page->sendLabel(), QString("Invia"));
    }

    void forwardNoteWithoutAttachments()
    {
        ComposeFixture f;
        MailComposeArgs args{mailBox()};
        args.forward = message();
        QCOMPARE(f.page(std::move(args))->forwardNote(), QString("Il messaggio originale viene incluso in coda al tuo testo."));
    }

    void pageLoads_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("new") << "new";
        QTest::newRow("reply") << "reply";
        QTest::newRow("forward") << "forward";
    }
    void pageLoads()
    {
        QFETCH(QString, kind);
        ComposeFixture f;
        f.h.cloud.on("GET", kSuggest, CloudReply::json(Json{{"suggestions", Json::array({
            Json{{"email", "<b>x@y.it</b>"}, {"name", "<img src=x>"}, {"source", "crm"}}})}}));
        MailComposeArgs args{mailBox()};
        if (kind == "reply")
            args.replyTo = message();
        if (kind == "forward")
            args.forward = message();
        auto page = f.page(std::move(args));
        QmlLoad qml;
        QQuickItem *root = qml.loadPushed("features/mail/MailComposePage.qml", page.get());
        QVERIFY2(root, qPrintable(qml.errorString()));
        QTRY_VERIFY(itemNamed(root, "mailComposePage"));
        QCOMPARE(itemNamed(root, "mailAiPanel")->isVisible(), kind != "forward");
        QCOMPARE(itemNamed(root, "mailForwardNote")->isVisible(), kind == "forward");
        page->setTo("a");
        QTRY_VERIFY(itemNamed(root, "suggestion0"));
        QTRY_VERIFY(shownAsPlainText(root, "<img src=x>"));
        QVERIFY2(qml.clean(), qPrintable(qml.errorString()));
    }
};

QTEST_MAIN(TestMailCompose)
#include "tst_mail_compose.moc"
