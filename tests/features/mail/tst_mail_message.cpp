// The message view: the HTML body reduced to text (each replacement, and a hostile body in
// linear time), links and their dialog, the star against late answers, archive and delete
// with their dialogs, and the page loaded in QML with markup from the sender shown as text.

#include <QElapsedTimer>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <limits>

#include "features/mail/mail_message_page.h"
#include "json_compare.h"
#include "mail_fixture.h"
#include "picture_server.h"
#include "qml_test.h"

using namespace qv;
using namespace qv::test;

namespace {

using Runs = QList<MailRun>;

MailRun plain(const char *t) { return {QString::fromUtf8(t), false}; }
MailRun link(const char *t) { return {QString::fromUtf8(t), true}; }

struct PageFixture : MailFixture {
    std::unique_ptr<MailMessagePageState> page(const char *folder = "INBOX", qint64 uid = 7)
    {
        return std::make_unique<MailMessagePageState>(h.c, mailBox(), QString::fromLatin1(folder), uid);
    }
    QList<bool> flagsSent(qint64 uid = 7) const
    {
        QList<bool> out;
        for (const RecordedRequest &r : h.cloud.requestsTo("POST", messagePath(uid, "flagged")))
            out << r.json()["flagged"].get<bool>();
        return out;
    }
};

}  // namespace

Q_DECLARE_METATYPE(Runs)

class TestMailMessage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { qputenv("TZ", "Europe/Rome"); }

    void bodyText_data()
    {
        QTest::addColumn<QVariant>("text");
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("body");
        const QVariant none;
        QTest::newRow("a text part, trimmed") << QVariant("  Ciao  \n") << "<p>no</p>" << "Ciao";
        QTest::newRow("a blank text part") << QVariant(" \n ") << "<p>Ciao</p>" << "Ciao";
        QTest::newRow("two paragraphs") << none << "<p>Uno</p><p>Due</p>" << "Uno\nDue";
        QTest::newRow("style in upper case") << none << "<STYLE>p{color:red}</STYLE>Ciao" << "Ciao";
        QTest::newRow("script up to the nearest close") << none << "a<script>x</script>b<script>y</script>c" << "abc";
        QTest::newRow("an unclosed style stays a tag") << none << "a<style>b" << "ab";
        QTest::newRow("line breaks") << none << "a<br>b<BR/>c<br />d" << "a\nb\nc\nd";
        QTest::newRow("a line break with attributes") << none << "a<br class=\"x\">b" << "ab";
        QTest::newRow("five line breaks") << none << "a<br><br><br><br><br>b" << "a\n\nb";
        QTest::newRow("blocks and headings") << none << "<div>a</div><li>b</li><h2>c</h2><tr><td>d</td></tr>" << "a\nb\nc\nd";
        QTest::newRow("a doubly escaped ampersand") << none << "A &amp;amp; B" << "A &amp; B";
        QTest::newRow("escaped signs") << none << "&amp;lt;b&amp;gt; &lt;i&gt;" << "<b> <i>";
        QTest::newRow("the quote entity stays") << none << "&quot;ciao&quot;&nbsp;!" << "&quot;ciao&quot; !";
        QTest::newRow("a tag split by a break") << none << "x<a <br> b>y" << "xy";
        QTest::newRow("no html") << none << "" << "";
    }
    void bodyText()
    {
        QFETCH(QVariant, text);
        QFETCH(QString, html);
        QFETCH(QString, body);
        const std::optional<QString> t = text.isValid() ? std::optional<QString>(text.toString()) : std::nullopt;
        QCOMPARE(mailBodyText(t, html), body);
    }

    // Unclosed openers and lone "<" reduce in time linear in the body: ten times the body takes
    // about ten times as long (a quadratic pass takes a hundred times, 95 s for a megabyte). The
    // two sizes are timed on the same machine at the same moment, the best of a few runs each,
    // so neither a busy machine nor the sanitizer build decides.
    void hostileBodyIsLinear()
    {
        const auto hostile = [](int size) {
            QString body;
            while (body.size() < size)
                body += QStringLiteral("<style <script <br <a ");
            return body;
        };
        QString out;
        const auto bestNs = [&out](const QString &body) {
            qint64 best = std::numeric_limits<qint64>::max();
            for (int run = 0; run < 5; ++run) {
                QElapsedTimer timer;
                timer.start();
                out = mailHtmlToText(body);
                best = std::min(best, timer.nsecsElapsed());
            }
            return best;
        };
        const QString small = hostile(100000), large = hostile(1000000);
        const qint64 smallNs = bestNs(small);
        QVERIFY2(smallNs < 2'000'000'000, "100 kB took over 2 s");  // a quadratic pass: stop here
        const qint64 largeNs = bestNs(large);
        qInfo("hostile body: 100 kB %.1f ms, 1 MB %.1f ms", smallNs / 1e6, largeNs / 1e6);
        QVERIFY2(largeNs < 30 * smallNs, "ten times the body took over thirty times as long");
        QVERIFY(out.size() < large.size());
    }

    void links_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Runs>("runs");
        QTest::newRow("a comma and more words")
            << "Vedi https://dagino.it/menu, poi chiama" << Runs{plain("Vedi "), link("https://dagino.it/menu"), plain(", poi chiama")};
        QTest::newRow("in parentheses at a sentence's end")
            << "(www.dagino.it)." << Runs{plain("("), link("www.dagino.it"), plain(").")};
        QTest::newRow("up to a quote") << "\"http://a.it/x\"y" << Runs{plain("\""), link("http://a.it/x"), plain("\"y")};
        QTest::newRow("upper case is no link") << "HTTPS://A.IT WWW.A.IT" << Runs{plain("HTTPS://A.IT WWW.A.IT")};
        QTest::newRow("http://. alone") << "http://." << Runs{plain("http://.")};
        QTest::newRow("no text") << "" << Runs{};
    }
    void links()
    {
        QFETCH(QString, text);
        QFETCH(Runs, runs);
        QCOMPARE(linkifyMail(text), runs);
        QCOMPARE(mailLinkAddress("www.dagino.it"), QString("https://www.dagino.it"));
        QCOMPARE(mailLinkAddress("http://a.it"), QString("http://a.it"));
    }

    // The markup holds every run escaped; a link's target is its index.
    void markupEscapes()
    {
        const QString markup = mailRunsMarkup(linkifyMail("<img src=x> http://a.it/?a=1&b=2"), "#000000");
        QVERIFY(!markup.contains("<img"));
        QVERIFY(markup.contains("&lt;img src=x&gt;"));
        QVERIFY(markup.contains("<a href=\"0\" style=\"color:#000000\">http://a.it/?a=1&amp;b=2</a>"));
    }

    void loadAndHead()
    {
        PageFixture f;
        f.h.cloud.on("GET", messagePath(7), CloudReply::json(messageJson(7, {{"flagged", true},
                                                                             {"attachments", Json::array({Json{{"index", 0}, {"filename", "menu.pdf"}}, Json{{"index", 1}}})}})));
        auto page = f.page();
        QCOMPARE(page->view(), QString("progress"));
        QTRY_COMPARE(page->view(), QString("shown"));
        QVERIFY(page->flagged());
        QCOMPARE(page->flagTooltip(), QString("Togli contrassegno"));
        QCOMPARE(page->attachments(), (QStringList{"menu.pdf", "allegato"}));
        // 19:30Z is 20:30 in Rome.
        QCOMPARE(page->senderLine(), QString("marta@example.it · Sabato 8 marzo 20:30"));
        QCOMPARE(page->avatar(), QString("M"));
        QCOMPARE(f.h.cloud.requestsTo("GET", messagePath(7)).first().query.queryItemValue("folder"), QString("INBOX"));
        QCOMPARE(f.h.cloud.requests().size(), 1);  // opening marks nothing as read
    }

    void unreadable()
    {
        PageFixture f;
        f.h.cloud.on("GET", messagePath(7), CloudReply::status(500));
        auto page = f.page("Archive");
        QTRY_COMPARE(page->view(), QString("error"));
        QVERIFY(!page->canArchive());
    }

    // The star shows the user's last choice: a load answering after a tap keeps it, a failure
    // goes back only when no later tap came.
    void star()
    {
        PageFixture f;
        f.h.cloud.on("GET", messagePath(7), CloudReply::held(CloudReply::json(messageJson(7, {{"flagged", false}}))));
        f.h.cloud.on("POST", messagePath(7, "flagged"), CloudReply::held(CloudReply::status(500)));
        f.h.cloud.on("POST", messagePath(7, "flagged"), CloudReply::held(CloudReply::status(204)));
        auto page = f.page();
        QTRY_COMPARE(f.h.cloud.heldCount(), 1);
        page->toggleFlag();  // before the load: true
        QVERIFY(page->flagged());
        QTRY_COMPARE(f.h.cloud.heldCount(), 2);
        f.h.cloud.releaseHeldAt(0);  // the load says false
        QTRY_COMPARE(page->view(), QString("shown"));
        QVERIFY(page->flagged());
        page->toggleFlag();  // false
        QTRY_COMPARE(f.h.cloud.heldCount(), 2);
        QCOMPARE(f.flagsSent(), (QList<bool>{true, false}));
        f.h.cloud.releaseHeldAt(0);  // the first fails: a later tap spoke, nothing goes back
        QTRY_COMPARE(f.h.cloud.heldCount(), 1);
        f.h.cloud.on("GET", "/api/ping", CloudReply::json(Json::object()));
        QVERIFY(!failureOf(f.h.http()->get("/ping")));
        QVERIFY(!page->flagged());
        f.h.cloud.releaseHeld();
        QTRY_COMPARE(f.h.cloud.heldCount(), 0);
        QVERIFY(!failureOf(f.h.http()->get("/ping")));
        QVERIFY(!page->flagged());
        // A lone failing tap goes back.
        f.h.cloud.on("POST", messagePath(7, "flagged"), CloudReply::status(500));
        page->toggleFlag();
        QVERIFY(page->flagged());
        QTRY_VERIFY(!page->flagged());
    }

    void deleteAndArchive_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("question");
        QTest::newRow("inbox") << "INBOX" << "Spostare nel cestino?";
        QTest::newRow("trash") << "Trash" << "Eliminare definitivamente?";
    }
    void deleteAndArchive()
    {
        QFETCH(QString, folder);
        QFETCH(QString, question);
        PageFixture f;
        f.h.cloud.on("GET", messagePath(7), CloudReply::json(messageJson(7)));
        f.h.cloud.on("DELETE", messagePath(7), CloudReply::status(500));
        f.h.cloud.on("DELETE", messagePath(7), CloudReply::status(204));
        auto page = f.page(folder.toLatin1().constData());
        QTRY_COMPARE(page->view(), QString("shown"));
        QSignalSpy closing(page.get(), &PageState::closeRequested);
        page->remove();
        QTRY_COMPARE(f.topDialog().value("title").toString(), question);
        f.answerTop(false);
        QTRY_COMPARE(f.dialogs().count(), 0);
        page->remove();
        QTRY_VERIFY(f.dialogs().top());
        f.answerTop(true);
        QTRY_COMPARE(f.h.cloud.count("DELETE", messagePath(7)), 1);  // fails: the page stays
        page->remove();
        QTRY_VERIFY(f.dialogs().top());
        f.answerTop(true);
        QTRY_COMPARE(closing.size(), 1);
        QCOMPARE(f.h.cloud.count("DELETE", messagePath(7)), 2);
        QCOMPARE(f.h.cloud.requestsTo("DELETE", messagePath(7)).last().query.queryItemValue("folder"), folder);
    }

    void archiveCloses()
    {
        PageFixture f;
        f.h.cloud.on("GET", messagePath(7), CloudReply::json(messageJson(7)));
        f.h.cloud.on("POST", messagePath(7, "move"), CloudReply::status(204));
        auto page = f.page();
        QSignalSpy closing(page.get(), &PageState::closeRequested);
        page->archive();  // works while the message is loading
        QTRY_COMPARE(closing.size(), 1);
        QCOMPARE_JSON(f.h.cloud.requestsTo("POST", messagePath(7, "move")).first().json()["target"], Json("Archive"));
    }

    // A link opens only after "Apri"; a refusal says the Part's text.
    void openLink_data()
    {
        QTest::addColumn<bool>("launcherOpens");
        QTest::addColumn<QString>("snack");
        QTest::newRow("opened") << true << "";
        QTest::newRow("refused") << false << "Link non apribile su questo dispositivo";
    }
    void openLink()
    {
        QFETCH(bool, launcherOpens);
        QFETCH(QString, snack);
        PageFixture f;
        f.h.channels->launchResult = launcherOpens;
        f.h.cloud.on("GET", messagePath(7), CloudReply::json(messageJson(7, {{"text", "Menu: www.dagino.it/menu e http://x.it"}})));
        auto page = f.page();
        QTRY_COMPARE(page->view(), QString("shown"));
        page->openLink(0);
        QTRY_COMPARE(f.topDialog().value("title").toString(), QString("Aprire il link esterno?"));
        QCOMPARE(f.topDialog().value("text").toString(), QString("https://www.dagino.it/menu"));
        f.answerTop(false);
        QTRY_COMPARE(f.dialogs().count(), 0);
        QVERIFY(f.h.channels->launchedUrls.isEmpty());
        page->openLink(0);
        QTRY_VERIFY(f.dialogs().top());
        f.answerTop(true);
        QTRY_COMPARE(f.h.channels->launchedUrls, QStringList{"https://www.dagino.it/menu"});
        QTRY_COMPARE(f.snack(), snack);
    }

    // A body and a subject with an <img> of a loopback port, escaped and not, show as text.
    void pageLoads_data()
    {
        QTest::addColumn<bool>("inText");
        QTest::newRow("escaped in the HTML part") << false;
        QTest::newRow("raw in the text part") << true;
    }
    void pageLoads()
    {
        QFETCH(bool, inText);
        PictureServer server;
        const QString img = QStringLiteral("<img src=\"%1\">").arg(server.url("/x"));
        const QString escaped = QStringLiteral("&lt;img src=\"%1\"&gt;").arg(server.url("/y"));
        PageFixture f;
        Json extra{{"subject", img.toStdString()},
                   {"text", nullptr},
                   {"html", ("<p>" + escaped + " www.dagino.it</p>").toStdString()},
                   {"attachments", Json::array({Json{{"index", 0}, {"filename", img.toStdString()}}})}};
        if (inText)
            extra["text"] = (img + QStringLiteral(" www.dagino.it")).toStdString();
        f.h.cloud.on("GET", messagePath(7), CloudReply::json(messageJson(7, extra)));
        auto page = f.page();
        QmlLoad qml;
        QQuickItem *root = qml.loadPushed("features/mail/MailMessagePage.qml", page.get());
        QVERIFY2(root, qPrintable(qml.errorString()));
        QTRY_VERIFY(shownNamed(root, "mailMessageBody"));
        QVERIFY(shownAsPlainText(root, img));
        QVERIFY(page->bodyText().startsWith(QStringLiteral("<img src=")));
        QQuickItem *body = itemNamed(root, "mailBodyText");
        QVERIFY(body->property("text").toString().contains("&lt;img"));
        QVERIFY(!body->property("text").toString().contains("<img"));
        qml.window()->grabWindow();
        QVERIFY(onlyProbeFetched(qml.engine(), server));
        QVERIFY2(qml.clean(), qPrintable(qml.errorString()));
    }

    void unreadablePageLoads()
    {
        PageFixture f;
        f.h.cloud.on("GET", messagePath(7), CloudReply::status(404));
        auto page = f.page("Archive");
        QmlLoad qml;
        QQuickItem *root = qml.loadPushed("features/mail/MailMessagePage.qml", page.get());
        QVERIFY2(root, qPrintable(qml.errorString()));
        QTRY_VERIFY(shownNamed(root, "mailUnreadable"));
        QVERIFY(!itemNamed(root, "mailArchive")->isVisible());
        QVERIFY2(qml.clean(), qPrintable(qml.errorString()));
    }
};

QTEST_MAIN(TestMailMessage)
#include "tst_mail_message.moc"
