// The phone page against the fake cloud: the keypad, the call rows, the customers and the
// address book through a fake book, the outbound call with and without a media stack (its
// dialogs, the number sent, 410 and other failures), and the page loaded in QML.

#include <QQuickItem>
#include <QTest>

#include <memory>

#include "../../call/call_service/fake_call_media.h"
#include "fake_root_stack.h"
#include "core/qv_dialogs.h"
#include "core/qv_snackbar.h"
#include "features/voce/voce_page.h"
#include "await.h"
#include "qml_test.h"
#include "session_harness.h"
#include "state/data_providers.h"

using namespace qv;
using namespace qv::test;

namespace {

const QString kCalls = QStringLiteral("/api/me/sites/s1/voce/calls");
const QString kClienti = QStringLiteral("/api/me/sites/s1/clienti");
const QString kOutbound = QStringLiteral("/api/me/sites/s1/voce/outbound");

UserSite site() { return UserSite::fromJson(Json{{"id", "s1"}, {"modules", Json::array({"voce"})}}); }

Json callJson(const char *id, Json extra)
{
    Json c{{"callId", id}, {"caller", "+393331112233"}, {"direction", "in"}, {"startedAt", "2025-03-10T09:05:00"}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        c[it.key()] = it.value();
    return c;
}

class FakeBook final : public AddressBook {
public:
    bool granted = true;
    bool fails = false;
    QList<AddressBookContact> contacts;
    int asked = 0;
    QCoro::Task<bool> requestPermission() override
    {
        ++asked;
        if (fails)
            throw std::runtime_error("rubrica non leggibile");
        co_return granted;
    }
    QCoro::Task<QList<AddressBookContact>> readContacts() override { co_return contacts; }
};

struct Fixture {
    explicit Fixture(bool media = true)
    {
        if (media)
            h.c.overrideWith(callMediaProvider, [this](state::Ref) { return CallMedia{client, display}; });
        h.c.overrideWith(rootPagePushProvider, [this](state::Ref) { return root.pusher(); });
        h.c.overrideWith(addressBookProvider, [this](state::Ref) -> std::shared_ptr<AddressBook> { return book; });
        h.storeSession(QStringLiteral("T1"));
        h.cloud.on("GET", kCalls, CloudReply::json(Json::array()));
        h.cloud.on("GET", kClienti, CloudReply::json(Json{{"clienti", Json::array()}}));
    }
    std::unique_ptr<VocePageState> page()
    {
        auto p = std::make_unique<VocePageState>(h.c, site());
        if (!QTest::qWaitFor([&] { return p->callsView() != QLatin1String("progress") && p->customersView() != QLatin1String("progress"); }))
            qWarning("the page never loaded");
        return p;
    }
    QvDialogs &dialogs() { return *h.c.read(dialogsProvider); }
    QVariantMap topDialog() { return dialogs().top() ? dialogs().top()->props() : QVariantMap(); }
    void answerTop(const QVariant &result) { dialogs().top()->finish(result); }
    QString snack() { return h.c.read(snackbarProvider)->text(); }
    QList<QByteArray> outboundBodies() const
    {
        QList<QByteArray> out;
        for (const RecordedRequest &r : h.cloud.requestsTo("POST", kOutbound))
            out << r.body;
        return out;
    }
    std::shared_ptr<MediaLog> log = std::make_shared<MediaLog>();
    std::shared_ptr<FakeClient> client = std::make_shared<FakeClient>(log);
    std::shared_ptr<FakeDisplay> display = std::make_shared<FakeDisplay>(log);
    std::shared_ptr<FakeBook> book = std::make_shared<FakeBook>();
    SessionHarness h;
    FakeRootStack root;  // its pages go before the container
};

}  // namespace

class TstVocePage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void durationLabel_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("label");
        QTest::newRow("zero") << qint64(0) << "0s";
        QTest::newRow("59") << qint64(59) << "59s";
        QTest::newRow("60") << qint64(60) << "1m 0s";
        QTest::newRow("125") << qint64(125) << "2m 5s";
        QTest::newRow("hour") << qint64(3600) << "60m 0s";
    }
    void durationLabel()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, label);
        QCOMPARE(voceDurationLabel(seconds), label);
    }

    void keypad()
    {
        Fixture f;
        auto p = f.page();
        for (int i = 0; i < 18; ++i)
            p->append(QStringLiteral("7"));
        QCOMPARE(p->number().size(), 18);
        p->append(QStringLiteral("8"));  // the 19th is refused
        QCOMPARE(p->number(), QString(18, u'7'));
        p->backspace();
        QCOMPARE(p->number().size(), 17);
        p->append(QStringLiteral("x"));
        QCOMPARE(p->number().size(), 17);
        while (!p->number().isEmpty())
            p->backspace();
        p->backspace();  // nothing to drop
        QVERIFY(p->number().isEmpty());
        // "*" and "#" can be typed but are dropped before the call: *12# is two digits.
        for (const char *k : {"*", "1", "2", "#"})
            p->append(QString::fromLatin1(k));
        QCOMPARE(p->number(), QStringLiteral("*12#"));
        p->call();
        QTest::qWait(0);
        QVERIFY(!f.dialogs().top());
        QVERIFY(f.outboundBodies().isEmpty());
    }

    void typedNumberIsDialledAsDigitsAfterConfirming()
    {
        Fixture f;
        f.h.cloud.on("POST", kOutbound, CloudReply::json(Json{{"url", "wss://lk"}, {"token", "tk"}, {"callId", "o1"}}));
        auto p = f.page();
        fireAndForget(startVoceOutboundCall(p.get(), QStringLiteral("+39 333-123 4567"), QStringLiteral("s1")), "t");
        QTRY_COMPARE(f.topDialog().value("title").toString(), QStringLiteral("Chiamata in uscita"));
        QCOMPARE(f.topDialog().value("text").toString(), QStringLiteral("Chiama +393331234567 dal numero del sito?"));
        f.answerTop(true);
        QTRY_COMPARE(f.outboundBodies().size(), 1);
        QCOMPARE(QString::fromStdString(Json::parse(f.outboundBodies()[0].toStdString()).dump()),
                 QStringLiteral(R"({"to":"+393331234567"})"));
        QTRY_VERIFY(f.log->calls.contains(QStringLiteral("connect 1 wss://lk")));
        // The call runs on the in-call screen of the root stack; leaving it ends the call the
        // cloud placed.
        InCallScreenState *screen = f.root.top();
        QVERIFY(screen);
        QCOMPARE(screen->title(), QStringLiteral("+393331234567"));
        QCOMPARE(screen->subtitle(), QStringLiteral("+393331234567"));
        QCOMPARE(screen->note(), QStringLiteral("Chiamata dal numero del sito"));
        QTRY_COMPARE(screen->statusLine(), QStringLiteral("00:00"));
        const QString hangup = QStringLiteral("/api/me/sites/s1/voce/calls/o1/hangup");
        f.h.cloud.on("POST", hangup, CloudReply::json(Json::object()));
        screen->hangup();
        QTRY_COMPARE(f.root.gone, 1);
        QTRY_COMPARE(f.h.cloud.count("POST", hangup), 1);
        QVERIFY(f.log->calls.contains(QStringLiteral("disconnect 1")));
    }

    void noScreenNoCall()
    {
        // Nothing can show the call: it is not joined, and the cloud's call is ended.
        Fixture f;
        f.root.refuse = true;
        f.h.cloud.on("POST", kOutbound, CloudReply::json(Json{{"url", "wss://lk"}, {"token", "tk"}, {"callId", "o1"}}));
        const QString hangup = QStringLiteral("/api/me/sites/s1/voce/calls/o1/hangup");
        f.h.cloud.on("POST", hangup, CloudReply::json(Json::object()));
        auto p = f.page();
        fireAndForget(startVoceOutboundCall(p.get(), QStringLiteral("0612345"), QStringLiteral("s1")), "t");
        QTRY_VERIFY(f.dialogs().top());
        f.answerTop(true);
        QTRY_COMPARE(f.h.cloud.count("POST", hangup), 1);
        QTRY_VERIFY(!f.snack().isEmpty());
        QVERIFY(!f.log->calls.contains(QStringLiteral("connect 1 wss://lk")));
    }

    void declinedConfirmationSendsNothing()
    {
        Fixture f;
        auto p = f.page();
        fireAndForget(startVoceOutboundCall(p.get(), QStringLiteral("0612345"), QStringLiteral("s1")), "t");
        QTRY_VERIFY(f.dialogs().top());
        f.answerTop(false);
        QTRY_COMPARE(f.dialogs().count(), 0);
        QVERIFY(f.outboundBodies().isEmpty());
        QVERIFY(f.log->calls.isEmpty());
    }

    void withoutAudioNothingIsAskedOfTheCloud()
    {
        // The build's stand-in: no media stack.
        Fixture f(false);
        auto p = f.page();
        for (const char *k : {"3", "3", "3", "1"})
            p->append(QString::fromLatin1(k));
        p->call();
        QTRY_COMPARE(f.topDialog().value("title").toString(), QStringLiteral("Presto disponibile"));
        QCOMPARE(f.topDialog().value("text").toString(),
                 QStringLiteral("Le chiamate in uscita saranno presto disponibili sul tuo numero."));
        f.answerTop(QVariant());
        QTRY_COMPARE(f.dialogs().count(), 0);
        QVERIFY(f.outboundBodies().isEmpty());
    }

    void failures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("joinFails");
        QTest::addColumn<QString>("dialogTitle");
        QTest::addColumn<QString>("snack");
        QTest::newRow("410") << 410 << false << "Presto disponibile" << "";
        QTest::newRow("503") << 503 << false << "" << "Linea non disponibile";
        QTest::newRow("join fails") << 200 << true << "" << "";
    }
    void failures()
    {
        QFETCH(int, status);
        QFETCH(bool, joinFails);
        QFETCH(QString, dialogTitle);
        QFETCH(QString, snack);
        Fixture f;
        if (status == 200)
            f.h.cloud.on("POST", kOutbound, CloudReply::json(Json{{"url", "wss://lk"}, {"token", "tk"}, {"callId", "o1"}}));
        else
            f.h.cloud.on("POST", kOutbound, CloudReply::status(status, R"({"message":"Linea non disponibile"})"));
        f.h.cloud.on("POST", QStringLiteral("/api/me/sites/s1/voce/calls/o1/hangup"), CloudReply::json(Json::object()));
        if (joinFails)
            f.log->failing << QStringLiteral("connect");
        auto p = f.page();
        fireAndForget(startVoceOutboundCall(p.get(), QStringLiteral("0612345"), QStringLiteral("s1")), "t");
        QTRY_VERIFY(f.dialogs().top());
        f.answerTop(true);
        // The room is left and the display's calls ended whatever failed.
        QTRY_VERIFY(f.log->calls.contains(QStringLiteral("endAll")));
        if (!dialogTitle.isEmpty()) {
            QTRY_COMPARE(f.topDialog().value("title").toString(), dialogTitle);
            f.answerTop(QVariant());
        } else {
            QTRY_VERIFY(!f.snack().isEmpty());
            QVERIFY2(f.snack().contains(snack), qPrintable(f.snack()));
        }
        // The hang-up goes out after the snack bar's text: it is waited for.
        QTRY_COMPARE(f.h.cloud.count("POST", QStringLiteral("/api/me/sites/s1/voce/calls/o1/hangup")), joinFails ? 1 : 0);
        QTRY_COMPARE(f.dialogs().count(), 0);
    }

    void callRows_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("colour");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<bool>("missed");
        QTest::addColumn<bool>("recall");
        QTest::addColumn<QString>("when");
        QTest::newRow("live beats missed") << R"({"live":true,"outcome":"missed"})" << "+393331112233" << "In corso"
                                           << "#1D6B34" << "phone_in_talk" << false << false << " · 10 mar 09:05";
        QTest::newRow("answered") << R"({"outcome":"answered","durationSec":75})" << "+393331112233" << "Risposta"
                                  << "#17337F" << "call_received" << false << true << " · 10 mar 09:05 · 1m 15s";
        QTest::newRow("missed") << R"({"outcome":"missed"})" << "+393331112233" << "Persa" << "#C93A32"
                                << "call_received" << true << true << " · 10 mar 09:05";
        QTest::newRow("message") << R"({"outcome":"message"})" << "+393331112233" << "Messaggio" << "#F0B114"
                                 << "call_received" << false << true << " · 10 mar 09:05";
        QTest::newRow("no caller") << R"({"caller":""})" << "Numero sconosciuto" << "Assistente" << "#57607E"
                                   << "call_received" << false << false << " · 10 mar 09:05";
        QTest::newRow("outbound") << R"({"direction":"out","outcome":"other"})" << "+393331112233" << "Assistente"
                                  << "#57607E" << "call_made" << false << true << " · 10 mar 09:05";
    }
    void callRows()
    {
        QFETCH(QString, json);
        const auto row = callTileRow(VoceCallRow::fromJson(callJson("c1", Json::parse(json.toStdString()))));
        QTEST(row.value("title").toString(), "title");
        QTEST(row.value("status").toString(), "status");
        QTEST(row.value("statusColor").toString(), "colour");
        QTEST(row.value("icon").toString(), "icon");
        QTEST(row.value("missed").toBool(), "missed");
        QTEST(row.value("canRecall").toBool(), "recall");
        QTEST(row.value("when").toString(), "when");
    }

    void callLogFacesAndRecall()
    {
        Fixture f;
        f.h.cloud.clearRoutes();
        f.h.cloud.on("GET", kClienti, CloudReply::json(Json{{"clienti", Json::array()}}));
        f.h.cloud.on("GET", kCalls, CloudReply::status(500, R"({"message":"Registro non disponibile"})"));
        f.h.cloud.on("GET", kCalls, CloudReply::json(Json::array({callJson("c1", {{"outcome", "missed"}})})));
        auto p = f.page();
        QCOMPARE(p->callsView(), QStringLiteral("error"));
        QVERIFY(p->callsError().contains(QStringLiteral("Registro non disponibile")));
        p->reloadCalls();
        QTRY_COMPARE(p->callsView(), QStringLiteral("list"));
        QCOMPARE(p->calls()->rowCount(), 1);
        p->recall(QStringLiteral("c1"));
        QTRY_COMPARE(f.topDialog().value("text").toString(), QStringLiteral("Chiama +393331112233 dal numero del sito?"));
        f.answerTop(false);
        QTRY_COMPARE(f.dialogs().count(), 0);
    }

    void customers()
    {
        Fixture f;
        f.h.cloud.clearRoutes();
        f.h.cloud.on("GET", kCalls, CloudReply::json(Json::array()));
        f.h.cloud.on("GET", kClienti, CloudReply::json(Json{{"clienti", Json::array({
            Json{{"id", "k1"}, {"name", "Élodie Bianchi"}, {"phone", "393331112233"}},
            Json{{"id", "k2"}, {"name", "Rosa"}, {"phone", "+393339998877"}},
            Json{{"id", "k3"}, {"name", ""}, {"email", "x@y.it"}}})}}));
        auto p = f.page();
        QCOMPARE(p->customers()->rowCount(), 3);
        QCOMPARE(p->customers()->data(p->customers()->index(0), p->customers()->roleNames().key("badge")).toString(), QStringLiteral("É"));
        QCOMPARE(p->customers()->data(p->customers()->index(2), p->customers()->roleNames().key("badge")).toString(), QStringLiteral("?"));
        QCOMPARE(p->customers()->data(p->customers()->index(2), p->customers()->roleNames().key("canCall")).toBool(), false);
        p->setCustomerQuery(QStringLiteral("  ROSA "));
        QCOMPARE(p->customers()->rowCount(), 1);
        p->setCustomerQuery(QStringLiteral("99988"));
        QCOMPARE(p->customers()->rowCount(), 1);
        p->setCustomerQuery(QStringLiteral("nessuno"));
        QCOMPARE(p->customersView(), QStringLiteral("empty"));
        QCOMPARE(p->customersEmpty(), QStringLiteral("Nessun cliente trovato."));
        p->setCustomerQuery(QString());
        // A stored "+" is kept once: never "++39…".
        p->callCustomer(QStringLiteral("k2"));
        QTRY_COMPARE(f.topDialog().value("text").toString(), QStringLiteral("Chiama Rosa (+393339998877) dal numero del sito?"));
        f.answerTop(false);
        QTRY_COMPARE(f.dialogs().count(), 0);
        p->callCustomer(QStringLiteral("k1"));
        QTRY_COMPARE(f.topDialog().value("text").toString(),
                     QStringLiteral("Chiama Élodie Bianchi (+393331112233) dal numero del sito?"));
        f.answerTop(false);
        QTRY_COMPARE(f.dialogs().count(), 0);
    }

    void addressBookDenied()
    {
        Fixture f;
        f.book->granted = false;
        auto p = f.page();
        QCOMPARE(p->contactsView(), QStringLiteral("progress"));
        p->setTab(3);
        QTRY_COMPARE(p->contactsView(), QStringLiteral("denied"));
        f.book->granted = true;
        f.book->fails = true;
        p->loadContacts();
        QTRY_COMPARE(f.book->asked, 2);
        QTRY_COMPARE(p->contactsView(), QStringLiteral("denied"));
        // The app's own book: no plug-in on the desktop, so never granted.
        state::Container plain;
        QVERIFY(!await(plain.read(addressBookProvider)->requestPermission()));
    }

    void addressBookOneAndThreeNumbers()
    {
        Fixture f;
        f.book->contacts = {{QStringLiteral("Anna"), {{QStringLiteral("0612345"), QStringLiteral("mobile"), QString()}}},
                            {QStringLiteral("Nessun numero"), {}},
                            {QStringLiteral("Bruno"),
                             {{QStringLiteral("111222"), QStringLiteral("home"), QString()},
                              {QStringLiteral("333444"), QStringLiteral("custom"), QStringLiteral("Bottega")},
                              {QStringLiteral("555666"), QStringLiteral("work"), QString()}}}};
        auto p = f.page();
        p->setTab(3);
        QTRY_COMPARE(p->contactsView(), QStringLiteral("list"));
        QCOMPARE(p->contacts()->rowCount(), 2);  // the one without a number is left out
        p->callContact(0);  // one number: the confirmation at once
        QTRY_COMPARE(f.topDialog().value("text").toString(), QStringLiteral("Chiama Anna (0612345) dal numero del sito?"));
        f.answerTop(false);
        QTRY_COMPARE(f.dialogs().count(), 0);
        p->callContact(1);
        QTRY_COMPARE(f.topDialog().value("title").toString(), QStringLiteral("Quale numero di Bruno?"));
        const QVariantList numbers = f.topDialog().value("numbers").toList();
        QCOMPARE(numbers.size(), 3);
        QCOMPARE(numbers[1].toMap().value("label").toString(), QStringLiteral("Bottega"));
        QCOMPARE(numbers[0].toMap().value("label").toString(), QString());
        f.answerTop(QStringLiteral("333444"));
        QTRY_COMPARE(f.topDialog().value("text").toString(), QStringLiteral("Chiama Bruno (333444) dal numero del sito?"));
        f.answerTop(false);
        QTRY_COMPARE(f.dialogs().count(), 0);
        // Closing the chooser calls nobody.
        p->callContact(1);
        QTRY_VERIFY(f.dialogs().top());
        f.dialogs().top()->dismiss();
        QTRY_COMPARE(f.dialogs().count(), 0);
        QTest::qWait(0);
        QVERIFY(!f.dialogs().top());
        // The book is read once per page; the search keeps names and numbers.
        p->setTab(0);
        p->setTab(3);
        QCOMPARE(f.book->asked, 1);
        p->setContactQuery(QStringLiteral("4445"));
        QCOMPARE(p->contacts()->rowCount(), 0);
        p->setContactQuery(QStringLiteral("3334"));
        QCOMPARE(p->contacts()->rowCount(), 1);
        p->setContactQuery(QStringLiteral("zzz"));
        QCOMPARE(p->contactsView(), QStringLiteral("empty"));
        QCOMPARE(p->contactsEmpty(), QStringLiteral("Nessun contatto trovato."));
    }

    void pageLoads()
    {
        Fixture f;
        f.h.cloud.clearRoutes();
        f.h.cloud.on("GET", kCalls, CloudReply::json(Json::array({callJson("c1", {{"caller", "<b>Mario</b>"}, {"lastTurn", "<img src=x>"}})})));
        f.h.cloud.on("GET", kClienti, CloudReply::json(Json{{"clienti", Json::array({Json{{"id", "k1"}, {"name", "<i>Rosa</i>"}, {"phone", "39"}}})}}));
        auto owned = std::make_unique<VocePageState>(f.h.c, site());
        VocePageState *state = owned.get();
        QmlLoad qml;
        QQuickItem *root = qml.loadPushed("features/voce/VocePage.qml", state);
        QVERIFY(root);
        for (int tab : {1, 2, 3, 0})
            state->setTab(tab);
        QTRY_COMPARE(state->callsView(), QStringLiteral("list"));
        state->setTab(1);
        QVERIFY2(qml.clean(), qPrintable(qml.errorString()));
    }
};

QTEST_MAIN(TstVocePage)
#include "tst_voce_page.moc"
