// The assistant's conversation against the fake cloud: the first load, polling while an answer
// is awaited and the page is seen, sending with and without attachments, the pickers and the
// upload, help links, the races of reads beside a send; and both pages in QML.

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QInputMethodEvent>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "core/config.h"
#include "core/qv_dialogs.h"
#include "fake_assist_picker.h"
#include "features/assistant/alexa_page.h"
#include "features/assistant/assistant_page.h"
#include "qml_test.h"
#include "session_harness.h"

using namespace qv;
using namespace qv::test;

namespace {

const QString kThread = QStringLiteral("/api/me/assist/s1");
const QString kMessage = kThread + "/message";
const QString kUpload = kThread + "/attachment";

UserSite site()
{
    return UserSite::fromJson(Json{{"id", "s1"}, {"businessType", "ristorante"}, {"role", "owner"}, {"modules", Json::array()}});
}

Json msg(const char *id, const char *author, const char *body, Json meta = nullptr, const char *kind = "text")
{
    Json m{{"id", id}, {"author", author}, {"body", body}, {"kind", kind}, {"createdAt", "2025-03-10T12:00:00Z"}};
    if (!meta.is_null())
        m["meta"] = std::move(meta);
    return m;
}

Json threadJson(Json messages = Json::array()) { return Json{{"id", "t1"}, {"messages", std::move(messages)}}; }

Json attachmentJson(const char *name, const char *kind = "image")
{
    return Json{{"name", name}, {"mime", kind == std::string("image") ? "image/jpeg" : "application/pdf"}, {"kind", kind}};
}

QByteArray pngBytes()
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(QColor(0xE0, 0xB0, 0x60));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QStringList messageIds(const AssistantPageState &s)
{
    QStringList out;
    for (const auto &row : s.messages()->rows())
        if (!row.value("typing").toBool())
            out.append(row.value("id").toString());
    return out;
}

QStringList pendingNames(const AssistantPageState &s)
{
    QStringList out;
    for (const AssistAttachment &a : s.pending())
        out.append(a.name());
    return out;
}

struct Fixture {
    explicit Fixture(Json first = threadJson())
    {
        h.storeSession(QStringLiteral("T1"));
        auto p = picker;
        h.c.overrideWith(assistPickerProvider, [p](state::Ref) -> std::shared_ptr<AssistPicker> { return p; });
        if (!first.is_null())
            h.cloud.on("GET", kThread, CloudReply::json(first));
        routePictures();
    }
    // Every stored picture is one small picture.
    void routePictures()
    {
        CloudReply picture = CloudReply::status(200, pngBytes());
        picture.contentType = "image/png";
        h.cloud.on("GET", "/api/public/orders/catalog-photo/s1/*", picture);
    }
    ~Fixture()
    {
        if (state) {
            state->pageClosed();
            h.cloud.releaseHeld();
            [&] { QTRY_VERIFY(state->idle()); }();
        }
        h.c.read(dialogsProvider)->closeAll();
    }
    // Makes the page's state and waits for its first load.
    AssistantPageState &open(bool waitLoaded = true)
    {
        timer = new AssistPollTimer;
        state = std::make_unique<AssistantPageState>(h.c, site(), timer);
        state->load();
        if (waitLoaded)
            [&] { QTRY_VERIFY(state->idle()); }();
        return *state;
    }
    void idle() { QTRY_VERIFY(state->idle()); }
    // A file on disk under `name`, for the upload to read.
    QString file(const QString &name, const QByteArray &bytes = "x")
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
        return path;
    }
    // Uploads that answer `names` in turn, then waits for each into the pending list.
    void attach(const QStringList &names)
    {
        for (const QString &name : names) {
            h.cloud.clearRoutes();
            routePictures();
            h.cloud.on("POST", kUpload, CloudReply::json(attachmentJson(name.toUtf8().constData())));
            state->uploadPath(file(name), name, "image/jpeg");
            idle();
        }
        h.cloud.clearRoutes();
        routePictures();
    }
    // "Ciao" with "a.jpg" pending, sent and held by the cloud.
    AssistantPageState &heldSend()
    {
        open();
        attach({"a.jpg"});
        h.cloud.on("POST", kMessage, CloudReply::held(CloudReply::json(threadJson(Json::array({msg("m1", "user", "Ciao")})))));
        state->setText("Ciao");
        state->send();
        [&] { QTRY_COMPARE(h.cloud.heldCount(), 1); }();
        return *state;
    }
    QvDialogs &dialogs() { return *h.c.read(dialogsProvider); }

    SessionHarness h;
    std::shared_ptr<FakeAssistPicker> picker = std::make_shared<FakeAssistPicker>();
    QTemporaryDir dir;
    AssistPollTimer *timer = nullptr;
    std::unique_ptr<AssistantPageState> state;
};

}  // namespace

class TestAssistant : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void mimeForPath_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("mime");  // empty: none
        QTest::newRow("jpg") << "sala.jpg"
                             << "image/jpeg";
        QTest::newRow("upper-case JPEG") << "SALA.JPEG"
                                         << "image/jpeg";
        QTest::newRow("png") << "logo.Png"
                             << "image/png";
        QTest::newRow("webp") << "a.webp"
                              << "image/webp";
        QTest::newRow("pdf") << "menu.PDF"
                             << "application/pdf";
        QTest::newRow("heic: none") << "IMG_1.HEIC"
                                    << "";
        QTest::newRow("ending only inside the name") << "foto.jpg.txt"
                                                     << "";
    }
    void mimeForPath()
    {
        QFETCH(QString, name);
        QFETCH(QString, mime);
        QCOMPARE(qv::mimeForPath(name).value_or(QString()), mime);
    }

    void loadAndRows()
    {
        Fixture f(threadJson(Json::array(
            {msg("m1", "user", "Cambia gli orari"),
             msg("m2", "ai", "Procedo?", nullptr, "confirm_edit"), msg("m3", "admin", "Ci penso io", nullptr, "confirm_edit"),
             msg("m4", "ai", "Guarda il modulo", Json{{"moduleId", "prenotazioni"}}, "module_suggestion"),
             msg("m5", "ai", "Leggi qui",
                 Json{{"articles", Json::array({{{"title", "Orari"}, {"url", "https://aiuto.example/orari"}},
                                                {{"title", "Foto"}, {"url", "https://aiuto.example/foto"}}})},
                      {"attachments", Json::array({attachmentJson("sala.jpg"), attachmentJson("menu.pdf", "pdf")})}})})));
        AssistantPageState &s = f.open(false);
        QVERIFY(!s.loaded());
        f.idle();
        QVERIFY(s.loaded());
        QVERIFY(!s.showsWelcome());
        QVERIFY(!s.awaitingReply());
        QVERIFY(!s.polling());
        QCOMPARE(messageIds(s), QStringList({"m1", "m2", "m3", "m4", "m5"}));
        const auto &rows = s.messages()->rows();
        QCOMPARE(rows[0]["isUser"].toBool(), true);
        QCOMPARE(rows[1]["chipLabel"].toString(), QString("Sì, procedi"));
        QCOMPARE(rows[2]["isOperator"].toBool(), true);
        QCOMPARE(rows[2]["chip"].toString(), QString());  // an operator's confirmation offers nothing
        QCOMPARE(rows[3]["chip"].toString(), QString("module"));
        QCOMPARE(rows[3]["chipLabel"].toString(), QString("Vai ai moduli"));
        QCOMPARE(rows[4]["articles"].toList().size(), 2);
        const QVariantList attachments = rows[4]["attachments"].toList();
        QCOMPARE(attachments[0].toMap()["url"].toString(), f.h.cloud.apiBase() + "/public/orders/catalog-photo/s1/sala.jpg");
        QCOMPARE(attachments[1].toMap()["isImage"].toBool(), false);
        QVERIFY(s.error().isEmpty());

        QSignalSpy opened(&s, &PageState::pageRequested);
        s.openModules();
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened[0][0].toUrl().fileName(), QString("ModulesPage.qml"));
        for (const auto &call : opened)  // never pushed: the test owns the states
            delete call[1].toMap().value("pageState").value<QObject *>();
    }

    void failedFirstLoad()
    {
        Fixture f(nullptr);
        f.h.cloud.on("GET", kThread, CloudReply::status(500));
        AssistantPageState &s = f.open();
        QVERIFY(!s.loaded());
        QVERIFY(!s.error().isEmpty());
        QVERIFY(!s.polling());
        // The composer stays usable; a send shows the conversation.
        f.h.cloud.on("POST", kMessage, CloudReply::json(threadJson(Json::array({msg("m1", "user", "Ciao")}))));
        s.setText("Ciao");
        s.send();
        f.idle();
        QVERIFY(s.loaded());
        QVERIFY(s.error().isEmpty());
        QVERIFY(s.polling());
    }

    // Polling runs while the user's message is last and the page is seen, every 2.5 s, each
    // tick scrolling to the end; a failed tick changes nothing.
    void polling()
    {
        const Json waiting = threadJson(Json::array({msg("m1", "user", "Ciao")}));
        Fixture f(waiting);
        AssistantPageState &s = f.open();
        QVERIFY(s.awaitingReply());
        QVERIFY(s.polling());
        QCOMPARE(s.messages()->rows().constLast().value("typing").toBool(), true);
        QCOMPARE(f.timer->interval(), AssistantPageState::kPollMs);
        QCOMPARE(f.h.cloud.count("GET", kThread), 1);

        QSignalSpy scrolled(&s, &AssistantPageState::scrollDownRequested);
        Q_EMIT f.timer->tick();
        f.idle();
        QCOMPARE(f.h.cloud.count("GET", kThread), 2);
        QCOMPARE(scrolled.size(), 1);
        QVERIFY(s.polling());

        f.h.cloud.clearRoutes();
        f.h.cloud.on("GET", kThread, CloudReply::status(503));
        Q_EMIT f.timer->tick();
        f.idle();
        QVERIFY(s.error().isEmpty());
        QVERIFY(s.polling());
        QCOMPARE(messageIds(s), QStringList({"m1"}));

        // Not seen: no timer; seen again: one read at once, the timer again.
        f.h.cloud.clearRoutes();
        f.h.cloud.on("GET", kThread, CloudReply::json(waiting));
        s.setActive(false);
        QVERIFY(!s.polling());
        const int before = f.h.cloud.count("GET", kThread);
        s.setActive(true);
        QVERIFY(s.polling());
        f.idle();
        QCOMPARE(f.h.cloud.count("GET", kThread), before + 1);

        // The operator answers: the timer stops.
        f.h.cloud.clearRoutes();
        f.h.cloud.on("GET", kThread, CloudReply::json(threadJson(Json::array({msg("m1", "user", "Ciao"), msg("m2", "admin", "Eccomi")}))));
        Q_EMIT f.timer->tick();
        f.idle();
        QVERIFY(!s.polling());
        QVERIFY(!s.awaitingReply());
        QCOMPARE(messageIds(s), QStringList({"m1", "m2"}));

        s.pageClosed();
        QVERIFY(!s.polling());
    }

    void send_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("pending");
        QTest::addColumn<QString>("preset");
        QTest::addColumn<bool>("uploadRuns");
        QTest::addColumn<QByteArray>("posted");  // the body sent, or empty for no request
        QTest::addColumn<QString>("textAfter");
        QTest::addColumn<int>("pendingAfter");
        QTest::newRow("text and one attachment") << " Cambia gli orari \n" << 1 << "" << false
                                                 << QByteArray(R"({"body":"Cambia gli orari","attachments":[{"name":"a0.jpg","mime":"image/jpeg","kind":"image"}]})")
                                                 << "" << 0;
        QTest::newRow("a suggestion chip: its text alone, the pending stay")
            << "bozza" << 1 << "Aggiungi una promozione" << false << QByteArray(R"({"body":"Aggiungi una promozione"})")
            << "bozza" << 1;
        QTest::newRow("blank composer, two pending: an empty body with both")
            << "   " << 2 << "" << false
            << QByteArray(R"({"body":"","attachments":[{"name":"a0.jpg","mime":"image/jpeg","kind":"image"},{"name":"a1.jpg","mime":"image/jpeg","kind":"image"}]})")
            << "" << 0;
        QTest::newRow("blank composer, nothing pending: nothing") << " \n " << 0 << "" << false << QByteArray() << " \n " << 0;
        QTest::newRow("submit while an upload runs: nothing") << "Ciao" << 0 << "" << true << QByteArray() << "Ciao" << 0;
        QTest::newRow("operator request while an upload runs: nothing")
            << "" << 0 << "Non ho risolto, puoi passarmi un operatore?" << true << QByteArray() << "" << 0;
    }
    void send()
    {
        QFETCH(QString, typed);
        QFETCH(int, pending);
        QFETCH(QString, preset);
        QFETCH(bool, uploadRuns);
        QFETCH(QByteArray, posted);
        QFETCH(QString, textAfter);
        QFETCH(int, pendingAfter);
        Fixture f;
        AssistantPageState &s = f.open();
        QVERIFY(s.showsWelcome());
        QStringList names;
        for (int i = 0; i < pending; ++i)
            names.append(QString("a%1.jpg").arg(i));
        f.attach(names);
        if (uploadRuns) {
            f.h.cloud.on("POST", kUpload, CloudReply::held(CloudReply::json(attachmentJson("late.jpg"))));
            s.uploadPath(f.file("late.jpg"), "late.jpg", "image/jpeg");
            QTRY_COMPARE(f.h.cloud.heldCount(), 1);
            QVERIFY(s.uploading());
            QVERIFY(!s.sendEnabled());
        }
        f.h.cloud.on("POST", kMessage, CloudReply::json(threadJson(Json::array({msg("m1", "user", "x")}))));
        s.setText(typed);
        s.send(preset);
        f.h.cloud.releaseHeld();
        f.idle();
        const auto sent = f.h.cloud.requestsTo("POST", kMessage);
        QCOMPARE(sent.size(), posted.isEmpty() ? 0 : 1);
        if (!posted.isEmpty())
            QCOMPARE(sent[0].body, posted);
        QCOMPARE(s.text(), textAfter);
        QCOMPARE(s.pending().size(), pendingAfter + (uploadRuns ? 1 : 0));
        QVERIFY(!s.sending());
    }

    void failedSendKeepsEverything()
    {
        Fixture f;
        AssistantPageState &s = f.open();
        f.attach({"a.jpg"});
        f.h.cloud.on("POST", kMessage, CloudReply::status(500));
        s.setText("Ciao");
        s.send();
        QVERIFY(s.sending());
        QVERIFY(!s.sendEnabled());
        f.idle();
        QVERIFY(!s.sending());
        QVERIFY(!s.error().isEmpty());
        QCOMPARE(s.text(), QString("Ciao"));
        QCOMPARE(pendingNames(s), QStringList({"a.jpg"}));
        QVERIFY(s.showsWelcome());
    }

    // A send that answers after the page closed touches neither the composer nor the list.
    void sendAfterCloseTouchesNothing()
    {
        Fixture f;
        AssistantPageState &s = f.heldSend();
        s.pageClosed();
        f.h.cloud.releaseHeld();
        f.idle();
        QCOMPARE(s.text(), QString("Ciao"));
        QCOMPARE(pendingNames(s), QStringList({"a.jpg"}));
        QVERIFY(s.showsWelcome());
        QVERIFY(!s.polling());
    }

    // What changed while a send was out stays: an upload that ended, text typed meanwhile.
    void sendKeepsWhatCameMeanwhile()
    {
        Fixture f;
        AssistantPageState &s = f.heldSend();
        f.h.cloud.on("POST", kUpload, CloudReply::json(attachmentJson("b.jpg")));
        s.uploadPath(f.file("b.jpg"), "b.jpg", "image/jpeg");
        QTRY_COMPARE(s.pending().size(), 2);
        s.setText("Ciao, e poi");
        f.h.cloud.releaseHeld();
        f.idle();
        QCOMPARE(pendingNames(s), QStringList({"b.jpg"}));
        QCOMPARE(s.text(), QString("Ciao, e poi"));
        QCOMPARE(messageIds(s), QStringList({"m1"}));
    }

    // The later request wins: a read that was out when a send started is dropped, and a tick
    // sends nothing while the last one is out.
    void laterRequestWins_data()
    {
        QTest::addColumn<bool>("firstLoad");
        QTest::newRow("the first load") << true;
        QTest::newRow("a poll tick") << false;
    }
    void laterRequestWins()
    {
        QFETCH(bool, firstLoad);
        const Json before = threadJson(Json::array({msg("m0", "ai", "Ciao!"), msg("m1", "user", "Prima domanda")}));
        const Json old = threadJson(Json::array({msg("m0", "ai", "Ciao!"), msg("m1", "user", "Prima domanda"), msg("m2", "ai", "Risposta")}));
        Fixture f(nullptr);
        if (!firstLoad)
            f.h.cloud.on("GET", kThread, CloudReply::json(before));
        f.h.cloud.on("GET", kThread, CloudReply::held(CloudReply::json(old)));
        AssistantPageState &s = f.open(!firstLoad);
        if (!firstLoad) {
            QVERIFY(s.polling());
            Q_EMIT f.timer->tick();
            Q_EMIT f.timer->tick();  // the last tick is still out: nothing more
        }
        QTRY_COMPARE(f.h.cloud.heldCount(), 1);
        QCOMPARE(f.h.cloud.count("GET", kThread), firstLoad ? 1 : 2);

        f.h.cloud.on("POST", kMessage,
                     CloudReply::held(CloudReply::json(threadJson(Json::array({msg("m0", "ai", "Ciao!"), msg("m1", "user", "Prima domanda"),
                                                                           msg("m2", "ai", "Risposta"), msg("m3", "user", "E poi?")})))));
        s.setText("E poi?");
        s.send();
        QTRY_COMPARE(f.h.cloud.heldCount(), 2);
        Q_EMIT f.timer->tick();  // beside a send: nothing
        f.h.cloud.releaseHeldAt(1);  // the send answers first
        QTRY_VERIFY(!s.sending());
        f.h.cloud.releaseHeld();
        f.idle();
        QCOMPARE(messageIds(s), QStringList({"m0", "m1", "m2", "m3"}));
        QVERIFY(s.awaitingReply());
        QVERIFY(s.polling());
        QCOMPARE(f.h.cloud.count("GET", kThread), firstLoad ? 1 : 2);
    }

    void attachLimits()
    {
        Fixture f;
        AssistantPageState &s = f.open();
        QVERIFY(s.attachEnabled());
        f.attach({"a.jpg", "b.jpg", "c.jpg"});
        QCOMPARE(s.pending().size(), 3);
        QVERIFY(!s.canAttach());
        QVERIFY(!s.attachEnabled());
        s.openAttachMenu();
        QCOMPARE(f.dialogs().count(), 0);
        f.h.cloud.on("POST", kUpload, CloudReply::json(attachmentJson("d.jpg")));
        s.uploadPath(f.file("d.jpg"), "d.jpg", "image/jpeg");
        f.idle();
        QCOMPARE(f.h.cloud.count("POST", kUpload), 3);
        QCOMPARE(s.pending().size(), 3);

        f.h.cloud.clearRequests();
        s.removePending(1);
        QCOMPARE(pendingNames(s), QStringList({"a.jpg", "c.jpg"}));
        QVERIFY(s.attachEnabled());
        QCOMPARE(f.h.cloud.requests().size(), 0);  // removing sends nothing
    }

    void failedUpload()
    {
        Fixture f;
        AssistantPageState &s = f.open();
        f.h.cloud.on("POST", kUpload, CloudReply::status(413));
        s.uploadPath(f.file("a.jpg"), "a.jpg", "image/jpeg");
        QVERIFY(s.uploading());
        QVERIFY(!s.attachEnabled());
        f.idle();
        QVERIFY(!s.uploading());
        QVERIFY(!s.error().isEmpty());
        QVERIFY(s.pending().isEmpty());
    }

    // Each row of the attach sheet, from the choice to what is uploaded under which name and type.
    void attachSheet_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("localName");  // the file the picker gives, in the temporary folder
        QTest::addColumn<QString>("filename");   // the multipart's filename; empty: no upload
        QTest::addColumn<QString>("mime");
        QTest::newRow("gallery, upper-case JPEG") << "gallery" << "Sala.JPG" << "Sala.JPG" << "image/jpeg";
        QTest::newRow("gallery, a HEIC photo goes as JPEG") << "gallery" << "IMG_1.HEIC" << "IMG_1.HEIC" << "image/jpeg";
        QTest::newRow("camera, png") << "camera" << "foto.png" << "foto.png" << "image/png";
        QTest::newRow("a name cut at a backslash too") << "gallery" << "cartella\\dentro.webp" << "dentro.webp" << "image/webp";
        QTest::newRow("a PDF always as PDF") << "pdf" << "menu.bin" << "menu.bin" << "application/pdf";
        QTest::newRow("sheet closed") << "" << "x.jpg" << "" << "";
    }
    void attachSheet()
    {
        QFETCH(QString, choice);
        QFETCH(QString, localName);
        QFETCH(QString, filename);
        QFETCH(QString, mime);
        Fixture f;
        AssistantPageState &s = f.open();
        const QString path = f.file(localName);
        f.picker->picture = path;
        f.picker->document = PickedDocument{localName, path};
        f.h.cloud.on("POST", kUpload, CloudReply::json(attachmentJson("stored.jpg")));
        s.openAttachMenu();
        QTRY_COMPARE(f.dialogs().count(), 1);
        QCOMPARE(f.dialogs().top()->component().fileName(), QString("AttachSheet.qml"));
        s.openAttachMenu();  // already open: no second sheet
        QCOMPARE(f.dialogs().count(), 1);
        if (choice.isEmpty())
            f.dialogs().top()->dismiss();
        else
            f.dialogs().top()->finish(choice);
        f.idle();
        const auto uploads = f.h.cloud.requestsTo("POST", kUpload);
        QCOMPARE(uploads.size(), filename.isEmpty() ? 0 : 1);
        if (filename.isEmpty())
            return;
        if (choice != "pdf") {
            QCOMPARE(f.picker->lastSource, choice == "camera" ? PictureSource::camera : PictureSource::gallery);
            QCOMPARE(f.picker->lastMax, QSize(1600, 1600));
            QCOMPARE(f.picker->lastQuality, 85);
        } else {
            QCOMPARE(f.picker->lastExtensions, QStringList({"pdf"}));
        }
        const QByteArray body = uploads[0].body;
        QVERIFY2(body.contains("name=\"file\"; filename=\"" + filename.toUtf8() + "\""), body.constData());
        QVERIFY2(body.contains("Content-Type: " + mime.toUtf8()), body.constData());
        QCOMPARE(pendingNames(s), QStringList({"stored.jpg"}));
    }

    void pickerFails_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::newRow("no camera") << "camera";
        QTest::newRow("gallery") << "gallery";
        QTest::newRow("pdf") << "pdf";
    }
    void pickerFails()
    {
        QFETCH(QString, choice);
        Fixture f;
        AssistantPageState &s = f.open();
        f.picker->noCamera = true;
        f.picker->fails = choice != "camera";
        s.openAttachMenu();
        QTRY_COMPARE(f.dialogs().count(), 1);
        f.dialogs().top()->finish(choice);
        f.idle();
        QCOMPARE(s.error(), QString("Qualcosa è andato storto: riprova tra poco."));
        QVERIFY(s.pending().isEmpty());
        QCOMPARE(f.h.cloud.count("POST", kUpload), 0);
    }

    void pdfWithoutLocalPath()
    {
        Fixture f;
        AssistantPageState &s = f.open();
        f.picker->document = PickedDocument{"menu.pdf", {}};
        s.pickFile();
        f.idle();
        QCOMPARE(f.picker->fileCalls, 1);
        QCOMPARE(f.h.cloud.count("POST", kUpload), 0);
        QVERIFY(s.error().isEmpty());
    }

    void openArticle_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("launches");
        QTest::addColumn<bool>("launcherOpens");
        QTest::addColumn<bool>("fails");
        QTest::newRow("https") << "https://aiuto.example/orari" << true << true << false;
        QTest::newRow("http") << "http://aiuto.example/orari" << true << true << false;
        QTest::newRow("the system cannot open it") << "https://aiuto.example/orari" << true << false << true;
        QTest::newRow("javascript") << "javascript:alert(1)" << false << true << true;
        QTest::newRow("a local file") << "file:///etc/passwd" << false << true << true;
        QTest::newRow("a phone number") << "tel:+39021234" << false << true << true;
        QTest::newRow("no host") << "https:///orari" << false << true << true;
        QTest::newRow("a user part hides the host") << "https://aiuto.example@evil.example/" << false << true << true;
        QTest::newRow("not an address") << "guida orari" << false << true << true;
        QTest::newRow("empty") << "" << false << true << true;
    }
    void openArticle()
    {
        QFETCH(QString, address);
        QFETCH(bool, launches);
        QFETCH(bool, launcherOpens);
        QFETCH(bool, fails);
        Fixture f;
        AssistantPageState &s = f.open();
        f.h.channels->launchResult = launcherOpens;
        s.openArticle(address);
        f.idle();
        QCOMPARE(f.h.channels->launchedUrls, launches ? QStringList{address} : QStringList{});
        QCOMPARE(s.error(), fails ? QString("Impossibile aprire la guida") : QString());
    }

    // The page in each of its looks, without a warning; the texts the user reads are there.
    void pageLoads_data()
    {
        QTest::addColumn<QByteArray>("look");
        QTest::addColumn<QStringList>("shown");  // object names that must be visible
        QTest::addColumn<QStringList>("hidden");
        QTest::newRow("welcome") << QByteArray("welcome") << QStringList{"assistantMessages", "assistantSend"}
                                 << QStringList{"assistantLoading", "assistantTyping", "assistantError"};
        QTest::newRow("conversation, waiting")
            << QByteArray("waiting") << QStringList{"assistantBubble", "assistantTyping", "assistantChip"}
            << QStringList{"assistantLoading"};
        QTest::newRow("failed first load") << QByteArray("failed") << QStringList{"assistantLoading", "assistantError"}
                                           << QStringList{"assistantMessages"};
        QTest::newRow("three pending") << QByteArray("pending") << QStringList{"assistantPending", "assistantRemovePending"}
                                       << QStringList{};
    }
    void pageLoads()
    {
        QFETCH(QByteArray, look);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, hidden);
        Json first = threadJson();
        if (look == "waiting")
            first = threadJson(Json::array({msg("m1", "ai", "Posso **cambiare** gli orari?", nullptr, "confirm_edit"),
                                            msg("m2", "user", "Sì, da lunedì alle 9",
                                                Json{{"attachments", Json::array({attachmentJson("orari.jpg"), attachmentJson("orari.pdf", "pdf")})}})}));
        Fixture f(look == "failed" ? Json(nullptr) : first);
        if (look == "failed")
            f.h.cloud.on("GET", kThread, CloudReply::status(500));
        AssistantPageState &s = f.open();
        if (look == "pending")
            f.attach({"a.jpg", "b.jpg", "c.jpg"});
        QmlLoad qml(QmlLoad::Warnings::Fail, QSize(390, 844));
        QQuickItem *frame = qml.loadPushed("features/assistant/AssistantPage.qml", &s);
        QVERIFY2(frame, qPrintable(qml.errorString()));
        for (const QString &name : shown) {
            QQuickItem *item = nullptr;
            QTRY_VERIFY2((item = itemNamed(frame, name)) && item->isVisible(), qPrintable(name));
        }
        for (const QString &name : hidden) {
            QQuickItem *item = itemNamed(frame, name);
            QVERIFY2(!item || !item->isVisible(), qPrintable(name));
        }
        if (look == "pending") {
            QVERIFY(!itemNamed(frame, "assistantAttach")->isEnabled());
            QMetaObject::invokeMethod(itemNamed(frame, "assistantRemovePending"), "clicked");
            QCOMPARE(s.pending().size(), 2);
            QTRY_VERIFY(itemNamed(frame, "assistantAttach")->isEnabled());
        }
        if (look == "welcome") {
            // A suggestion chip sends its own text.
            f.h.cloud.on("POST", kMessage, CloudReply::json(threadJson(Json::array({msg("m1", "user", "Aggiungi una promozione")}))));
            QQuickItem *chip = nullptr;
            const auto chips = frame->findChildren<QQuickItem *>();
            for (QQuickItem *item : chips)
                if (item->property("text").toString() == "Aggiungi una promozione" && item->inherits("QQuickAbstractButton"))
                    chip = item;
            QVERIFY(chip);
            QMetaObject::invokeMethod(chip, "clicked");
            f.idle();
            QCOMPARE(f.h.cloud.requestsTo("POST", kMessage).value(0).body, QByteArray(R"({"body":"Aggiungi una promozione"})"));
            QTRY_VERIFY(shownNamed(frame, "assistantTyping"));
        }
        QVERIFY2(qml.clean(), qPrintable(qml.errorString()));
    }

    // A long conversation scrolled through end to start: the rows that leave and enter the view
    // (the user's pictures and PDFs among them) come and go without a warning.
    void longConversationScrolls()
    {
        Json messages = Json::array();
        for (int i = 0; i < 40; ++i) {
            const std::string id = "m" + std::to_string(i);
            messages.push_back(i % 2 ? msg(id.c_str(), "ai", "Ecco **fatto**.")
                                     : msg(id.c_str(), "user", "La foto del menù",
                                           Json{{"attachments", Json::array({attachmentJson("menu.jpg"), attachmentJson("menu.pdf", "pdf")})}}));
        }
        Fixture f(threadJson(messages));
        AssistantPageState &s = f.open();
        QmlLoad qml(QmlLoad::Warnings::Fail, QSize(390, 844));
        QQuickItem *frame = qml.loadPushed("features/assistant/AssistantPage.qml", &s);
        QVERIFY2(frame, qPrintable(qml.errorString()));
        QQuickItem *list = nullptr;
        QTRY_VERIFY((list = itemNamed(frame, "assistantMessages")));
        // Asked again until the rows are made: the page's own slide to the end may still be running.
        const auto made = [list](int row) {
            QQuickItem *item = nullptr;
            QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, row));
            return item != nullptr;
        };
        QTRY_VERIFY(!made(0));  // at the end, the first rows gone
        QTRY_VERIFY((QMetaObject::invokeMethod(list, "positionViewAtBeginning"), made(0) && !made(39)));
        QTRY_VERIFY((QMetaObject::invokeMethod(list, "positionViewAtEnd"), made(39) && !made(0)));
        QVERIFY2(qml.clean(), qPrintable(qml.errorString()));
    }

    // While an answer is awaited the list rests at its very end, its bottom margin shown: after
    // the first load, when the window narrows, after a tick that changed nothing and after one
    // that brought a row.
    void listRestsAtItsEnd()
    {
        Json messages = Json::array();
        for (int i = 0; i < 30; ++i) {
            const std::string id = "m" + std::to_string(i);
            // Long enough to wrap on a phone: the rows settle their heights after the first layout.
            messages.push_back(msg(id.c_str(), i % 2 ? "ai" : "user",
                                   "Una riga di conversazione che sul telefono va a capo più di una volta, come quelle vere"));
        }
        messages.push_back(msg("m30", "user", "Ci sei?"));
        Fixture f(threadJson(messages));
        AssistantPageState &s = f.open();
        QVERIFY(s.polling());
        QmlLoad qml(QmlLoad::Warnings::Fail, QSize(1280, 720));
        QQuickItem *frame = qml.loadPushed("features/assistant/AssistantPage.qml", &s);
        QVERIFY2(frame, qPrintable(qml.errorString()));
        QQuickItem *list = nullptr;
        QTRY_VERIFY((list = itemNamed(frame, "assistantMessages")) && list->property("atYEnd").toBool());
        // Narrower, the rows wrap and grow: the end is still what shows.
        qml.window()->resize(390, 844);
        QTRY_COMPARE(list->width(), 366.0);
        QTRY_VERIFY(list->property("atYEnd").toBool());
        QSignalSpy moved(list, SIGNAL(contentYChanged()));
        Q_EMIT f.timer->tick();
        f.idle();
        QCOMPARE(s.messages()->rowCount(), 32);  // the messages and the typing row
        QVERIFY(list->property("atYEnd").toBool());
        // The answer adds a row: the list slides to the new end.
        f.h.cloud.clearRoutes();
        f.routePictures();
        messages.push_back(msg("m31", "ai", "Eccomi!"));
        f.h.cloud.on("GET", kThread, CloudReply::json(threadJson(messages)));
        Q_EMIT f.timer->tick();
        f.idle();
        QTRY_VERIFY(moved.count() > 0 && list->property("atYEnd").toBool() && !list->property("moving").toBool());
        QVERIFY2(qml.clean(), qPrintable(qml.errorString()));
    }

    // The composer's keys: Enter sends what was typed, Shift+Enter breaks the line, and an
    // Enter while an input method still composes a word is the input method's.
    void composerKeys_data()
    {
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("composing");
        QTest::addColumn<QString>("sent");  // empty: nothing goes out
        QTest::addColumn<QString>("left");  // the composer's text afterwards
        QTest::newRow("Enter") << Qt::Key_Return << int(Qt::NoModifier) << false << "Buongiorno" << "";
        QTest::newRow("keypad Enter") << Qt::Key_Enter << int(Qt::KeypadModifier) << false << "Buongiorno" << "";
        QTest::newRow("Shift+Enter") << Qt::Key_Return << int(Qt::ShiftModifier) << false << "" << "Buongiorno\n";
        // The key goes on to the field (which breaks the line before the word being composed),
        // the word is committed whole.
        QTest::newRow("Enter while composing") << Qt::Key_Return << int(Qt::NoModifier) << true << "" << "Buon\ngiorno";
    }
    void composerKeys()
    {
        QFETCH(Qt::Key, key);
        QFETCH(int, modifiers);
        QFETCH(bool, composing);
        QFETCH(QString, sent);
        QFETCH(QString, left);
        Fixture f;
        AssistantPageState &s = f.open();
        f.h.cloud.on("POST", kMessage, CloudReply::json(threadJson(Json::array({msg("m1", "user", "Buongiorno")}))));
        QmlLoad qml(QmlLoad::Warnings::Fail, QSize(390, 844));
        QQuickItem *frame = qml.loadPushed("features/assistant/AssistantPage.qml", &s);
        QVERIFY2(frame, qPrintable(qml.errorString()));
        QQuickItem *field = nullptr;
        QTRY_VERIFY((field = itemNamed(frame, "assistantField")));
        QMetaObject::invokeMethod(field, "focusField");
        QTRY_VERIFY(holdsFocus(field));
        QQuickWindow *window = qml.window();
        for (const char c : QByteArray(composing ? "Buon" : "Buongiorno"))
            QTest::keyClick(window, c);
        if (composing) {
            QInputMethodEvent preedit(QStringLiteral("gior"), {});
            QCoreApplication::sendEvent(window->activeFocusItem(), &preedit);
            QVERIFY(window->activeFocusItem()->property("inputMethodComposing").toBool());
        }
        QTest::keyClick(window, key, Qt::KeyboardModifiers(modifiers));
        if (composing) {
            QCOMPARE(f.h.cloud.count("POST", kMessage), 0);
            QInputMethodEvent commit;
            commit.setCommitString(QStringLiteral("giorno"));
            QCoreApplication::sendEvent(window->activeFocusItem(), &commit);
        }
        f.idle();
        QCOMPARE(f.h.cloud.requestsTo("POST", kMessage).value(0).body,
                 sent.isEmpty() ? QByteArray() : QByteArray(R"({"body":")") + sent.toUtf8() + QByteArray(R"("})"));
        QTRY_COMPARE(s.text(), left);
        QVERIFY2(qml.clean(), qPrintable(qml.errorString()));
    }

    void sidePagesLoad()
    {
        Fixture f;
        AssistantPageState &s = f.open();
        {
            QmlLoad qml(QmlLoad::Warnings::Fail, QSize(1280, 720));
            QObject *viewer = qml.load("features/assistant/ImageViewer.qml", {{"address", f.h.cloud.apiBase() + "/public/orders/catalog-photo/s1/sala.jpg"}});
            QVERIFY2(viewer, qPrintable(qml.errorString()));
            QVERIFY2(qml.clean(), qPrintable(qml.errorString()));
        }
        {
            auto alexa = std::make_unique<AlexaPageState>(f.h.c);  // outlives its page
            QmlLoad qml(QmlLoad::Warnings::Fail, QSize(390, 844));
            QQuickItem *frame = qml.loadPushed("features/assistant/AlexaPage.qml", alexa.get());
            QVERIFY2(frame, qPrintable(qml.errorString()));
            QQuickItem *button = nullptr;
            QTRY_VERIFY((button = itemNamed(frame, "openAlexa")));
            QMetaObject::invokeMethod(button, "clicked");
            QTRY_COMPARE(f.h.channels->launchedUrls, QStringList{f.h.c.read(settingsProvider).alexaAppUrl});
            QVERIFY2(qml.clean(), qPrintable(qml.errorString()));
        }
        {
            QmlLoad qml(QmlLoad::Warnings::Fail, QSize(390, 844));
            s.openAttachMenu();
            QTRY_COMPARE(f.dialogs().count(), 1);
            QObject *sheet = qml.load("features/assistant/AttachSheet.qml",
                                      {{"request", QVariant::fromValue(static_cast<QObject *>(f.dialogs().top()))}});
            QVERIFY2(sheet, qPrintable(qml.errorString()));
            QMetaObject::invokeMethod(itemNamed(qobject_cast<QQuickItem *>(sheet), "attachPdf"), "clicked");
            f.idle();
            QCOMPARE(f.picker->fileCalls, 1);
            QVERIFY2(qml.clean(), qPrintable(qml.errorString()));
        }
    }

    // The scaled copy of a large picture: within 1600 x 1600, a JPEG named so, transparency on white.
    void scalePicture()
    {
        QTemporaryDir dir;
        QImage big(4000, 1000, QImage::Format_ARGB32);
        big.fill(Qt::transparent);
        const QString source = dir.filePath("Sala grande.png");
        QVERIFY(big.save(source));
        const QString out = await(qv::scalePicture(source, dir.path(), 1600, 1600, 85));
        QCOMPARE(QFileInfo(out).fileName(), QString("Sala grande.jpg"));
        QImageReader reader(out);
        QCOMPARE(reader.format(), QByteArray("jpeg"));
        const QImage scaled = reader.read();
        QCOMPARE(scaled.size(), QSize(1600, 400));
        QCOMPARE(QColor(scaled.pixel(10, 10)).lightness(), 255);

        QImage small(300, 200, QImage::Format_RGB32);
        small.fill(Qt::red);
        const QString smallPath = dir.filePath("piccola.jpeg");
        QVERIFY(small.save(smallPath));
        QDir().mkpath(dir.filePath("out"));
        QCOMPARE(QImage(await(qv::scalePicture(smallPath, dir.filePath("out"), 1600, 1600, 85))).size(), QSize(300, 200));

        const QString notPicture = dir.filePath("testo.jpg");
        QFile text(notPicture);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("non sono una foto");
        text.close();
        QVERIFY_THROWS_EXCEPTION(std::exception, await(qv::scalePicture(notPicture, dir.path(), 1600, 1600, 85)));
    }
};

QTEST_MAIN(TestAssistant)
#include "tst_assistant.moc"
