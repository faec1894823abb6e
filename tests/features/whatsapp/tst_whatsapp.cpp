// The WhatsApp inbox and chat against the fake cloud: the rows and their search, the list's
// faces, what reloads the inbox, the chat's reads and replies with their races, and both
// pages loaded in QML, markup from customers drawn as text.

#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include "core/qv_snackbar.h"
#include "features/whatsapp/wa_chat_page.h"
#include "features/whatsapp/whatsapp_page.h"
#include "picture_server.h"
#include "qml_test.h"
#include "session_harness.h"
#include "state/data_providers.h"
#include "state/push_wiring.h"

using namespace qv;
using namespace qv::test;

namespace {

const QString kInbox = QStringLiteral("/api/me/sites/s1/wa/conversations");
const QString kMessages = QStringLiteral("/api/me/sites/s1/wa/conversations/c1/messages");

UserSite site() { return UserSite::fromJson(Json{{"id", "s1"}, {"modules", Json::array({"whatsapp-plus"})}}); }

Json conversation(const char *id, Json name, const char *phone, Json extra = Json::object())
{
    Json c{{"id", id}, {"contactPhone", phone}, {"contactName", std::move(name)}, {"lastMessageAt", "2025-03-10T09:05:00"}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        c[it.key()] = it.value();
    return c;
}

Json inbox(Json list) { return Json{{"conversations", std::move(list)}}; }

Json message(const char *id, const char *direction, const char *body, const char *at = "2025-03-10T09:05:00")
{
    return Json{{"id", id}, {"direction", direction}, {"body", body}, {"createdAt", at}};
}

Json messages(Json list) { return Json{{"messages", std::move(list)}}; }

WaConversation chatWith(const char *id = "c1")
{
    return WaConversation::fromJson(conversation(id, "Rosa Bianchi", "393331112233"));
}

QStringList ids(const QList<WaConversation> &list)
{
    QStringList out;
    for (const WaConversation &c : list)
        out << c.id();
    return out;
}

QStringList bodies(const WaChatPageState &chat)
{
    QStringList out;
    for (const WaMessage &m : chat.messages())
        out << m.body();
    return out;
}

struct Fixture {
    Fixture() { h.storeSession(QStringLiteral("T1")); }
    int inboxReads() const { return h.cloud.count("GET", kInbox); }
    QString snack() { return h.c.read(snackbarProvider)->text(); }
    // The inbox state once its first answer is in.
    std::unique_ptr<WhatsappPageState> loadedInbox()
    {
        auto state = std::make_unique<WhatsappPageState>(h.c, site());
        if (!QTest::qWaitFor([&] { return state->view() != QLatin1String("progress"); }))
            qWarning("the inbox never answered");
        return state;
    }
    std::unique_ptr<WaChatPageState> chat() { return std::make_unique<WaChatPageState>(h.c, site(), chatWith()); }

    SessionHarness h;
};

// The state a page request carries; the test owns it.
template<class State>
std::unique_ptr<State> requested(const QSignalSpy &spy, int at = 0)
{
    return std::unique_ptr<State>(qobject_cast<State *>(spy.at(at).at(1).toMap().value("pageState").value<QObject *>()));
}

}  // namespace

class TestWhatsapp : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void inboxRows_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("preview");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<QString>("time");
        const auto row = [](const char *name, const Json &c) -> QTestData & {
            return QTest::newRow(name) << QByteArray::fromStdString(c.dump());
        };
        row("named, unread 3: the badge, no time",
            conversation("a", "Rosa Bianchi", "393331112233",
                         {{"unread", 3}, {"lastMessage", {{"body", "Domani alle 10?"}, {"direction", "in"}}}}))
            << "Rosa Bianchi"
                         << "Domani alle 10?"
                         << "3"
                         << "";
        row("no name: + and the phone", conversation("b", nullptr, "393331112233", {{"unread", 0}}))
            << "+393331112233"
                         << ""
                         << ""
                         << "09:05";
        row("empty name: + and the phone", conversation("c", "", "39333", {{"lastMessage", nullptr}}))
            << "+39333"
                         << ""
                         << ""
                         << "09:05";
        row("last message ours: Tu:",
            conversation("d", "Luca", "39", {{"lastMessage", {{"body", "A presto!"}, {"direction", "out"}}}}))
            << "Luca"
                         << "Tu: A presto!"
                         << ""
                         << "09:05";
        row("a last message without a direction", conversation("e", "Luca", "39", {{"lastMessage", {{"body", "Ciao"}}}}))
            << "Luca"
                         << "Ciao"
                         << ""
                         << "09:05";
        row("an older day shows the time only, in local time",
            conversation("f", "Luca", "39", {{"lastMessageAt", "2025-03-02T17:40:00Z"}}))
            << "Luca"
                         << ""
                         << ""
                         << "18:40";
    }
    void inboxRows()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, title);
        QFETCH(QString, preview);
        QFETCH(QString, badge);
        QFETCH(QString, time);
        Fixture f;
        f.h.cloud.on("GET", kInbox, CloudReply::json(inbox(Json::array({Json::parse(json.toStdString())}))));
        auto state = f.loadedInbox();
        QCOMPARE(state->view(), QString("list"));
        QCOMPARE(state->conversations()->count(), 1);
        const QVariantMap shown = state->conversations()->rows().at(0);
        QCOMPARE(shown["title"].toString(), title);
        QCOMPARE(shown["preview"].toString(), preview);
        QCOMPARE(shown["badge"].toString(), badge);
        QCOMPARE(shown["time"].toString(), time);
    }

    void search_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("found");
        QTest::addColumn<QString>("view");
        QTest::newRow("part of a name, another case") << "BIAN" << QStringList{"a"} << "list";
        QTest::newRow("part of a phone") << "4455" << QStringList{"b"} << "list";
        QTest::newRow("a name that is none: its phone") << "39 02" << QStringList{"c"} << "list";
        QTest::newRow("blanks only: every one, in the server's order") << "   " << QStringList{"b", "a", "c"} << "list";
        QTest::newRow("nothing matches") << "zanzara" << QStringList{} << "empty";
    }
    void search()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, found);
        QFETCH(QString, view);
        Fixture f;
        f.h.cloud.on("GET", kInbox,
                     CloudReply::json(inbox(Json::array({conversation("b", "Marco", "393332224455"),
                                                         conversation("a", "Rosa Bianchi", "393331112233"),
                                                         conversation("c", nullptr, "39 02 1234")}))));
        auto state = f.loadedInbox();
        state->setQuery(query);
        QCOMPARE(ids(state->listed()), found);
        QCOMPARE(state->conversations()->count(), found.size());
        QCOMPARE(state->view(), view);
        if (view == "empty")
            QCOMPARE(state->emptyText(), QString("Nessuna conversazione corrisponde alla ricerca."));
        QCOMPARE(f.inboxReads(), 1);  // filtered on the device
    }

    void emptyInbox()
    {
        Fixture f;
        f.h.cloud.on("GET", kInbox, CloudReply::json(Json::object()));  // no list at all is none
        auto state = f.loadedInbox();
        QCOMPARE(state->view(), QString("empty"));
        QCOMPARE(state->emptyText(), QString("Nessuna conversazione.\nQuando un cliente ti scrive su WhatsApp, comparirà qui."));
        state->setQuery("  ");  // blanks are no search
        QCOMPARE(state->emptyText(), QString("Nessuna conversazione.\nQuando un cliente ti scrive su WhatsApp, comparirà qui."));
    }

    // Progress only until the first answer; a failure shows its text, kept while "Riprova"
    // asks again, and the list after it.
    void failureAndRetry()
    {
        Fixture f;
        f.h.cloud.on("GET", kInbox, CloudReply::held(CloudReply::status(503, R"({"message":"WhatsApp non risponde"})")));
        f.h.cloud.on("GET", kInbox, CloudReply::held(CloudReply::json(inbox(Json::array({conversation("a", "Rosa", "39")})))));
        WhatsappPageState state(f.h.c, site());
        QTRY_COMPARE(f.h.cloud.heldCount(), 1);
        QCOMPARE(state.view(), QString("progress"));
        f.h.cloud.releaseHeld();
        QTRY_COMPARE(state.view(), QString("error"));
        QCOMPARE(state.errorText(), QString("WhatsApp non risponde"));
        QVERIFY(!state.reloading());
        state.reload();
        QTRY_COMPARE(f.h.cloud.heldCount(), 1);
        QCOMPARE(state.view(), QString("error"));  // the error stays until the answer
        QVERIFY(state.reloading());
        f.h.cloud.releaseHeld();
        QTRY_COMPARE(state.view(), QString("list"));
        QCOMPARE(state.errorText(), QString());
    }

    // Opening a chat has the inbox read again once the messages were read, also when that
    // read failed; the chat is opened with the site and the conversation.
    void openingAChatReloadsTheInbox_data()
    {
        QTest::addColumn<bool>("readFails");
        QTest::newRow("messages read") << false;
        QTest::newRow("messages not read") << true;
    }
    void openingAChatReloadsTheInbox()
    {
        QFETCH(bool, readFails);
        Fixture f;
        f.h.cloud.on("GET", kInbox, CloudReply::json(inbox(Json::array({conversation("c1", "Rosa", "39", {{"unread", 2}})}))));
        const CloudReply read = readFails ? CloudReply::status(502) : CloudReply::json(messages(Json::array()));
        f.h.cloud.on("GET", kMessages, CloudReply::held(read));
        auto inboxState = f.loadedInbox();
        QSignalSpy opened(inboxState.get(), &PageState::pageRequested);
        inboxState->open("nessuna");
        QCOMPARE(opened.count(), 0);
        inboxState->open("c1");
        QCOMPARE(opened.count(), 1);
        QCOMPARE(opened[0][0].toUrl(), moduleFile("features/whatsapp/WaChatPage.qml"));
        auto chat = requested<WaChatPageState>(opened);
        QVERIFY(chat);
        QCOMPARE(chat->conversation().id(), QString("c1"));
        QCOMPARE(chat->site(), site());
        QTRY_COMPARE(f.h.cloud.heldCount(), 1);
        QCOMPARE(f.inboxReads(), 1);  // not before the messages were read
        f.h.cloud.releaseHeld();
        QTRY_COMPARE(f.inboxReads(), 2);
        QTRY_VERIFY(!chat->loading());
        QTest::qWait(50);
        QCOMPARE(f.inboxReads(), 2);
    }

    void pushReloadsTheInbox()
    {
        Fixture f;
        f.h.cloud.on("GET", kInbox, CloudReply::json(inbox(Json::array())));
        await(f.h.c.notifier(selectedSiteIdProvider).select(QStringLiteral("s1")));
        auto state = f.loadedInbox();
        QCOMPARE(f.inboxReads(), 1);
        f.h.cloud.clearRoutes();
        f.h.cloud.on("GET", kInbox, CloudReply::json(inbox(Json::array({conversation("n", "Nuovo", "39")}))));
        push::onDataChanged(f.h.c, QStringLiteral("s1"), QStringLiteral("wa"));
        QTRY_COMPARE(state->view(), QString("list"));
        QCOMPARE(f.inboxReads(), 2);
        QCOMPARE(ids(state->listed()), QStringList{"n"});
    }

    void chatShowsTheMessages()
    {
        Fixture f;
        f.h.cloud.on("GET", kMessages,
                     CloudReply::json(messages(Json::array(
                         {message("m1", "in", "Buongiorno, avete posto domani?", "2025-03-10T08:59:00Z"),
                          message("m2", "out", "Sì, alle 10", "2025-03-10T09:01:00"), message("m3", "altro", "?")}))));
        auto chat = f.chat();
        QCOMPARE(chat->title(), QString("Rosa Bianchi"));
        QVERIFY(chat->loading());
        QCOMPARE(chat->view(), QString("progress"));
        QTRY_VERIFY(!chat->loading());
        QCOMPARE(chat->view(), QString("messages"));
        const QVariantList rows = chat->messageRows();
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0].toMap()["time"].toString(), QString("09:59"));
        QCOMPARE(rows[0].toMap()["outgoing"].toBool(), false);
        QCOMPARE(rows[1].toMap()["outgoing"].toBool(), true);
        QCOMPARE(rows[1].toMap()["body"].toString(), QString("Sì, alle 10"));
        QCOMPARE(rows[2].toMap()["outgoing"].toBool(), false);  // only "out" is the business
    }

    // A first read that fails says why with "Riprova", not an empty conversation; a later
    // failure keeps the messages shown.
    void chatReadFailures()
    {
        Fixture f;
        f.h.cloud.on("GET", kMessages, CloudReply::status(500, R"({"message":"Conversazione non trovata"})"));
        f.h.cloud.on("GET", kMessages, CloudReply::json(messages(Json::array({message("m1", "in", "Ciao")}))));
        f.h.cloud.on("GET", kMessages, CloudReply::status(502));
        f.h.cloud.on("POST", kMessages, CloudReply::json(Json::object()));
        auto chat = f.chat();
        QTRY_VERIFY(!chat->loading());
        QCOMPARE(chat->view(), QString("error"));
        QCOMPARE(chat->loadError(), QString("Conversazione non trovata"));
        QVERIFY(chat->messages().isEmpty());

        chat->load();  // "Riprova"
        QVERIFY(chat->loading());
        QCOMPARE(chat->view(), QString("progress"));
        QTRY_COMPARE(chat->view(), QString("messages"));
        QCOMPARE(bodies(*chat), QStringList{"Ciao"});

        chat->setReply("Eccomi");
        chat->send();  // sent, then the read after it fails
        QTRY_VERIFY(!chat->sending());
        QCOMPARE(f.h.cloud.count("GET", kMessages), 3);
        QCOMPARE(chat->view(), QString("messages"));
        QCOMPARE(bodies(*chat), QStringList{"Ciao"});
        QCOMPARE(chat->loadError(), QString());
        QCOMPARE(f.snack(), QString());  // nothing said
    }

    void replies_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("sent");  // empty: nothing goes
        QTest::newRow("blanks and line breaks") << " \n\t  " << QByteArray();
        QTest::newRow("trimmed") << "  Va bene,\na domani! \n" << QByteArray(R"({"body":"Va bene,\na domani!"})");
    }
    void replies()
    {
        QFETCH(QString, typed);
        QFETCH(QByteArray, sent);
        Fixture f;
        f.h.cloud.on("GET", kMessages, CloudReply::json(messages(Json::array())));
        f.h.cloud.on("POST", kMessages, CloudReply::status(201));
        auto chat = f.chat();
        QTRY_VERIFY(!chat->loading());
        chat->setReply(typed);
        chat->send();
        if (sent.isEmpty()) {
            QVERIFY(!chat->sending());
            QTest::qWait(50);
            QCOMPARE(f.h.cloud.count("POST", kMessages), 0);
            QCOMPARE(chat->reply(), typed);
            return;
        }
        QVERIFY(chat->sending());
        chat->send();  // a second press while it goes sends nothing more
        QTRY_VERIFY(!chat->sending());
        QCOMPARE(f.h.cloud.count("POST", kMessages), 1);
        QCOMPARE(f.h.cloud.requestsTo("POST", kMessages)[0].body, sent);
        QCOMPARE(chat->reply(), QString());
        QCOMPARE(f.h.cloud.count("GET", kMessages), 2);  // read again after the reply
    }

    void failedReplyKeepsTheText()
    {
        Fixture f;
        f.h.cloud.on("GET", kMessages, CloudReply::json(messages(Json::array())));
        f.h.cloud.on("POST", kMessages, CloudReply::status(422, R"({"message":["Finestra di 24 ore chiusa","Usa un modello"]})"));
        auto chat = f.chat();
        QTRY_VERIFY(!chat->loading());
        chat->setReply("Ciao Rosa");
        chat->send();
        QTRY_VERIFY(!chat->sending());
        QCOMPARE(f.snack(), QString("Finestra di 24 ore chiusa\nUsa un modello"));
        QCOMPARE(chat->reply(), QString("Ciao Rosa"));
        QCOMPARE(f.h.cloud.count("GET", kMessages), 1);
    }

    // What is typed while a reply goes stays: the box is emptied only when it still holds what
    // was sent.
    void typingWhileSending_data()
    {
        QTest::addColumn<QString>("meanwhile");  // empty: nothing typed
        QTest::addColumn<QString>("left");
        QTest::newRow("nothing typed meanwhile") << "" << "";
        QTest::newRow("more typed meanwhile") << "Ciao Rosa, e poi" << "Ciao Rosa, e poi";
        QTest::newRow("all deleted and retyped") << "Altro" << "Altro";
    }
    void typingWhileSending()
    {
        QFETCH(QString, meanwhile);
        QFETCH(QString, left);
        Fixture f;
        f.h.cloud.on("GET", kMessages, CloudReply::json(messages(Json::array())));
        f.h.cloud.on("POST", kMessages, CloudReply::held(CloudReply::status(204)));
        auto chat = f.chat();
        QTRY_VERIFY(!chat->loading());
        chat->setReply("Ciao Rosa");
        chat->send();
        QTRY_COMPARE(f.h.cloud.heldCount(), 1);
        if (!meanwhile.isEmpty())
            chat->setReply(meanwhile);
        f.h.cloud.releaseHeld();
        QTRY_VERIFY(!chat->sending());
        QCOMPARE(chat->reply(), left);
    }

    // A reply sent while the first read is still on its way: the older read's answer, which
    // lacks the reply, comes last and is dropped, so the reply neither vanishes nor goes twice.
    void replyDuringTheFirstRead()
    {
        Fixture f;
        f.h.cloud.on("GET", kMessages, CloudReply::held(CloudReply::json(messages(Json::array({message("m1", "in", "Ciao")})))));
        f.h.cloud.on("GET", kMessages,
                     CloudReply::json(messages(Json::array({message("m1", "in", "Ciao"), message("m2", "out", "Eccomi")}))));
        f.h.cloud.on("POST", kMessages, CloudReply::json(Json::object()));
        auto chat = f.chat();
        QTRY_COMPARE(f.h.cloud.heldCount(), 1);
        chat->setReply("Eccomi");
        chat->send();
        QTRY_VERIFY(!chat->sending());
        QCOMPARE(bodies(*chat), (QStringList{"Ciao", "Eccomi"}));
        QVERIFY(!chat->loading());
        f.h.cloud.releaseHeld();
        QTest::qWait(100);
        QCOMPARE(bodies(*chat), (QStringList{"Ciao", "Eccomi"}));
        QCOMPARE(f.h.cloud.count("POST", kMessages), 1);
        QCOMPARE(chat->view(), QString("messages"));
    }

    // Answers after the page went change nothing on it; the inbox reloads all the same.
    void closedChatDropsAnswers()
    {
        Fixture f;
        f.h.cloud.on("GET", kInbox, CloudReply::json(inbox(Json::array())));
        f.h.cloud.on("GET", kMessages, CloudReply::held(CloudReply::json(messages(Json::array({message("m1", "in", "Ciao")})))));
        auto inboxState = f.loadedInbox();
        auto chat = f.chat();
        QTRY_COMPARE(f.h.cloud.heldCount(), 1);
        chat->pageClosed();
        f.h.cloud.releaseHeld();
        QTRY_COMPARE(f.inboxReads(), 2);
        QVERIFY(chat->messages().isEmpty());
        QVERIFY(chat->loading());
        chat->setReply("Ciao");
        chat->send();
        QTest::qWait(50);
        QCOMPARE(f.h.cloud.count("POST", kMessages), 0);
    }

    // The inbox in QML: the list with its badge and time, no match, empty, the error; a tap
    // opens the chat, which loads clean too.
    void inboxPageLoads_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("shownItem");
        QTest::newRow("conversations") << "" << false << "conversation_c1";
        QTest::newRow("no match") << "zzz" << false << "conversationsEmpty";
        QTest::newRow("failed") << "" << true << "";
    }
    void inboxPageLoads()
    {
        QFETCH(QString, query);
        QFETCH(bool, fails);
        QFETCH(QString, shownItem);
        Fixture f;
        f.h.cloud.on("GET", kInbox,
                     fails ? CloudReply::dropped()
                           : CloudReply::json(inbox(Json::array(
                                 {conversation("c1", "Rosa", "39", {{"unread", 3}}),
                                  conversation("c2", nullptr, "39", {{"lastMessage", {{"body", "Ok"}, {"direction", "out"}}}})}))));
        f.h.cloud.on("GET", kMessages, CloudReply::json(messages(Json::array({message("m1", "in", "Ciao"), message("m2", "out", "Ok")}))));
        auto owned = f.loadedInbox();
        owned->setQuery(query);
        QmlLoad qml;
        QQuickItem *root = qml.loadPushed("features/whatsapp/WhatsappPage.qml", owned.get());
        QVERIFY2(root, qPrintable(qml.errorString()));
        QTRY_VERIFY(itemNamed(root, "whatsappPage"));
        if (fails) {
            QTRY_VERIFY(itemNamed(root, "whatsappPage") && !itemNamed(root, "conversationList")->isVisible());
            QVERIFY(shownAsPlainText(root, "Sembra che tu sia offline: controlla la connessione."));
            QVERIFY2(qml.clean(), qPrintable(qml.errorString()));
            return;
        }
        QQuickItem *shown = nullptr;
        QTRY_VERIFY((shown = itemNamed(root, shownItem)) && shown->isVisible());
        if (shownItem == "conversation_c1") {
            QVERIFY(itemNamed(shown, "unreadBadge")->isVisible());
            QVERIFY(!itemNamed(shown, "lastTime")->isVisible());
            QVERIFY(!itemNamed(shown, "preview")->isVisible());  // no last message, no second line
            QVERIFY(shownAsPlainText(root, "Tu: Ok"));
            const QPointF centre = shown->mapToScene(QPointF(shown->width() / 2, shown->height() / 2));
            QTest::mouseClick(qml.window(), Qt::LeftButton, {}, centre.toPoint());
            QTRY_COMPARE(root->property("depth").toInt(), 3);
            QTRY_VERIFY(itemNamed(root, "waChatPage"));
            QTRY_VERIFY(shownAsPlainText(root, "Ciao"));
        }
        QVERIFY2(qml.clean(), qPrintable(qml.errorString()));
    }

    void chatPageLoads_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::newRow("messages") << false;
        QTest::newRow("first read failed") << true;
    }
    void chatPageLoads()
    {
        QFETCH(bool, fails);
        Fixture f;
        f.h.cloud.on("GET", kMessages,
                     fails ? CloudReply::status(500, R"({"message":"Conversazione non trovata"})")
                           : CloudReply::json(messages(Json::array(
                                 {message("m1", "in", "Buongiorno! Volevo sapere se domani pomeriggio c'è posto per un taglio"),
                                  message("m2", "out", "Sì, alle 15")}))));
        f.h.cloud.on("POST", kMessages, CloudReply::held(CloudReply::status(204)));
        auto chat = f.chat();
        QmlLoad qml;
        QQuickItem *root = qml.loadPushed("features/whatsapp/WaChatPage.qml", chat.get());
        QVERIFY2(root, qPrintable(qml.errorString()));
        QTRY_VERIFY(!chat->loading());
        if (fails) {
            QTRY_VERIFY(shownAsPlainText(root, "Conversazione non trovata"));
            QVERIFY(!itemNamed(root, "messageList")->isVisible());
        } else {
            QTRY_VERIFY(shownAsPlainText(root, "Sì, alle 15"));
            // Enter adds a line in the box; only the button sends.
            QQuickItem *box = itemNamed(root, "replyBox");
            QVERIFY(box);
            QMetaObject::invokeMethod(box, "focusField");
            const auto type = [&](const char *text) {
                for (const char *c = text; *c; ++c)
                    QTest::keyClick(qml.window(), *c);
            };
            type("Alle 15");
            QTest::keyClick(qml.window(), Qt::Key_Return);
            type("va bene");
            QCOMPARE(chat->reply(), QString("Alle 15\nva bene"));
            QTest::qWait(20);
            QCOMPARE(f.h.cloud.count("POST", kMessages), 0);
            QQuickItem *send = itemNamed(root, "sendButton");
            const QPointF centre = send->mapToScene(QPointF(send->width() / 2, send->height() / 2));
            QTest::mouseClick(qml.window(), Qt::LeftButton, {}, centre.toPoint());
            QTRY_VERIFY(chat->sending());
            QVERIFY(!send->isEnabled());
            QVERIFY(send->property("busy").toBool());
            QTRY_COMPARE(f.h.cloud.heldCount(), 1);
            f.h.cloud.releaseHeld();
            QTRY_VERIFY(send->isEnabled());
            QCOMPARE(box->property("text").toString(), QString());
        }
        QVERIFY2(qml.clean(), qPrintable(qml.errorString()));
    }

    // A customer's name and message that hold an <img> of a loopback address show as they
    // came, in the inbox and in the chat, and the address is never asked for.
    void markupFromCustomersIsText()
    {
        PictureServer server;
        const std::string markup = QStringLiteral("<img src=\"%1\"> <b>Rosa</b>").arg(server.url("/x")).toStdString();
        Fixture f;
        f.h.cloud.on("GET", kInbox,
                     CloudReply::json(inbox(Json::array(
                         {conversation("c1", markup, "39", {{"lastMessage", {{"body", markup}, {"direction", "in"}}}})}))));
        f.h.cloud.on("GET", kMessages, CloudReply::json(messages(Json::array({message("m1", "in", markup.c_str())}))));
        auto owned = f.loadedInbox();
        const QString text = QString::fromStdString(markup);
        {
            QmlLoad qml;
            QQuickItem *root = qml.loadPushed("features/whatsapp/WhatsappPage.qml", owned.get());
            QVERIFY2(root, qPrintable(qml.errorString()));
            QTRY_VERIFY(itemNamed(root, "conversation_c1"));
            qml.window()->grabWindow();  // laid out and drawn
            QVERIFY(shownAsPlainText(root, text));
            QSignalSpy opened(owned.get(), &PageState::pageRequested);
            owned->open("c1");
            QTRY_COMPARE(root->property("depth").toInt(), 3);
            QTRY_VERIFY(shownAsPlainText(root, text));  // the chat's title and its message
            qml.window()->grabWindow();
            QVERIFY(onlyProbeFetched(qml.engine(), server));
            QVERIFY2(qml.clean(), qPrintable(qml.errorString()));
        }
    }
};

QTEST_MAIN(TestWhatsapp)
#include "tst_whatsapp.moc"
