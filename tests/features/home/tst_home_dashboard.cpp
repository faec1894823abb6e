// The dashboard from fixture data: the day's appointments with their badge and cards, the
// unread contact requests, the module cards, the shortcuts, what a refresh reloads, and the
// site tab; both pages load without a QML warning.
// Addresses inside raw strings escape their slashes ("https:\/\/"): moc skips a file whose
// raw strings hold two of them in a row.

#include "features/home/home_shell.h"

#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include "home_fixture.h"
#include "qml_test.h"

using namespace qv;
using namespace qv::test;

namespace {

const QString S = QStringLiteral("s1");
const QString kContactsPath = QStringLiteral("/api/me/sites/s1/contacts");

UserSite siteWith(const QByteArray &json) { return UserSite::fromJson(Json::parse(json.toStdString())); }

// The clock stands at 13:00 in Rome on 10 March 2025.
Json booking(const char *id, const char *start, const char *end, const char *status, const char *name = "Giulia")
{
    return Json{{"id", id},
                {"startAt", start},
                {"endAt", end},
                {"name", name},
                {"phone", "333"},
                {"status", status},
                {"service", Json{{"name", "Taglio"}, {"durationMin", 60}}}};
}

const QMap<QString, Json> &bookings()
{
    static const QMap<QString, Json> all{
        {"today-pending", booking("b1", "2025-03-10T15:00:00", "2025-03-10T16:00:00", "pending", "Giulia")},
        {"today-over", booking("b2", "2025-03-10T10:00:00", "2025-03-10T11:00:00", "confirmed")},
        {"today-cancelled", booking("b3", "2025-03-10T17:00:00", "2025-03-10T18:00:00", "cancelled")},
        {"tomorrow-1", booking("b4", "2025-03-11T09:30:00", "2025-03-11T10:30:00", "confirmed", "Marco")},
        {"tomorrow-2", booking("b5", "2025-03-11T11:00:00", "2025-03-11T12:00:00", "pending")},
        {"tomorrow-3", booking("b6", "2025-03-11T12:00:00", "2025-03-11T13:00:00", "confirmed")},
        {"tomorrow-4", booking("b7", "2025-03-11T15:00:00", "2025-03-11T16:00:00", "confirmed")},
        {"in-three-days", booking("b8", "2025-03-13T15:00:00", "2025-03-13T16:00:00", "confirmed")},
    };
    return all;
}

Json contact(const char *id, const char *status)
{
    return Json{{"id", id},
                {"name", "Luca"},
                {"message", "Avete posto sabato?"},
                {"status", status},
                {"createdAt", "2025-03-10T09:00:00Z"}};
}

const QByteArray kBookingSite = R"({"id":"s1","businessName":"Salone Anna","modules":["prenotazioni"]})";

QStringList cardTitles(const HomeTabState &home)
{
    QStringList out;
    for (const QVariant &c : home.moduleCards())
        out << c.toMap().value(QStringLiteral("title")).toString();
    return out;
}

struct Dashboard {
    explicit Dashboard(HomeFixture &f, const UserSite &site)
        : state(
              f.c(), site, [this](QString key) { tabs << key; }, [this](Screen screen) { pushed << screen; })
    {}
    QStringList tabs;
    QList<Screen> pushed;
    HomeTabState state;
};

}  // namespace

class TestHomeDashboard : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void bookingsOfTodayAndTomorrow_data();
    void bookingsOfTodayAndTomorrow();
    void bookingSectionNeedsTheActiveModule();
    void todayIsTheLocalDay_data();
    void todayIsTheLocalDay();
    void unreadRequests_data();
    void unreadRequests();
    void moduleCardsAndShortcuts_data();
    void moduleCardsAndShortcuts();
    void refreshReloadsTheSources();
    void siteTab_data();
    void siteTab();
    void pagesLoadWithoutWarnings();
    void openedAccountBlockComesIntoView_data();
    void openedAccountBlockComesIntoView();
};

void TestHomeDashboard::bookingsOfTodayAndTomorrow_data()
{
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QString>("badge");
    QTest::addColumn<QStringList>("listed");  // "day time name pending"
    QTest::addColumn<bool>("agendaLink");
    QTest::newRow("none to come: over, cancelled, too far")
        << QStringList{"today-over", "today-cancelled", "in-three-days"} << "Nessun appuntamento" << QStringList{} << false;
    QTest::newRow("one") << QStringList{"today-pending", "today-over"} << "1 appuntamento" << QStringList{"oggi 15:00 Giulia 1"}
                         << true;
    QTest::newRow("five: four shown, all counted")
        << bookings().keys() << "5 appuntamenti"
        << QStringList{"oggi 15:00 Giulia 1", "dom. 09:30 Marco 0", "dom. 11:00 Giulia 1", "dom. 12:00 Giulia 0"} << true;
}

void TestHomeDashboard::bookingsOfTodayAndTomorrow()
{
    QFETCH(QStringList, stored);
    QFETCH(QString, badge);
    QFETCH(QStringList, listed);
    QFETCH(bool, agendaLink);
    HomeFixture f;
    await(f.store->putBlob(S, QStringLiteral("modules"), Json::array({"prenotazioni"})));
    for (const QString &key : stored)
        await(f.store->putRow(S, QStringLiteral("bookings"), bookings().value(key)));
    Dashboard d(f, siteWith(kBookingSite));
    QTRY_VERIFY(d.state.bookingsOn());
    QTRY_VERIFY(!d.state.agendaLoading());
    QCOMPARE(d.state.appointmentsBadge(), badge);
    QStringList shown;
    for (const QVariant &b : d.state.bookings()) {
        const QVariantMap m = b.toMap();
        shown << QStringLiteral("%1 %2 %3 %4")
                     .arg(m.value("day").toString(), m.value("time").toString(), m.value("name").toString())
                     .arg(int(m.value("pending").toBool()));
    }
    QCOMPARE(shown, listed);
    QCOMPARE(d.state.showsNoUpcoming(), listed.isEmpty());
    QCOMPARE(d.state.showsAgendaLink(), agendaLink);
    d.state.openAgenda();
    QCOMPARE(d.tabs, QStringList{"agenda"});
    // A booking written later shows without a refresh.
    await(f.store->putRow(S, QStringLiteral("bookings"),
                          booking("late", "2025-03-10T19:00:00", "2025-03-10T20:00:00", "confirmed")));
    QTRY_COMPARE(d.state.upcomingCount(), int(listed.size() < 4 ? listed.size() + 1 : 6));
}

void TestHomeDashboard::bookingSectionNeedsTheActiveModule()
{
    HomeFixture f;
    await(f.store->putRow(S, QStringLiteral("bookings"), bookings().value("today-pending")));
    // Not yet synchronised: the local configuration is not active.
    Dashboard d(f, siteWith(kBookingSite));
    QTest::qWait(100);
    QVERIFY(!d.state.bookingsOn());
    QCOMPARE(d.state.appointmentsBadge(), QString());
    QVERIFY(!f.c().isAlive(agendaProvider(AgendaKey{2, QStringLiteral("2025-03-10"), S})));
    // The first synchronisation brings it.
    await(f.store->putBlob(S, QStringLiteral("modules"), Json::array({"prenotazioni"})));
    QTRY_COMPARE(d.state.appointmentsBadge(), u"1 appuntamento"_qs);
}

QStringList listedBookings(const HomeTabState &home)
{
    QStringList shown;
    for (const QVariant &b : home.bookings()) {
        const QVariantMap m = b.toMap();
        shown << m.value("day").toString() + u' ' + m.value("time").toString();
    }
    return shown;
}

void TestHomeDashboard::todayIsTheLocalDay_data()
{
    // Rome is an hour ahead of UTC in March: between local and UTC midnight the days differ.
    QTest::addColumn<QDateTime>("built");
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QDateTime>("later");
    QTest::addColumn<QStringList>("after");
    const QDateTime lateEvening(QDate(2025, 3, 10), QTime(23, 50));
    const QDateTime pastMidnight(QDate(2025, 3, 11), QTime(0, 20));
    QTest::newRow("built after local midnight") << pastMidnight << QStringList{"oggi 09:30", "dom. 10:00"} << pastMidnight
                                                << QStringList{"oggi 09:30", "dom. 10:00"};
    QTest::newRow("the window moves on at midnight")
        << lateEvening << QStringList{"dom. 09:30"} << pastMidnight << QStringList{"oggi 09:30", "dom. 10:00"};
}

void TestHomeDashboard::todayIsTheLocalDay()
{
    QFETCH(QDateTime, built);
    QFETCH(QStringList, before);
    QFETCH(QDateTime, later);
    QFETCH(QStringList, after);
    HomeFixture f;
    f.h.clock->set(built);
    await(f.store->putBlob(S, QStringLiteral("modules"), Json::array({"prenotazioni"})));
    await(f.store->putRow(S, QStringLiteral("bookings"), bookings().value("tomorrow-1")));
    await(f.store->putRow(S, QStringLiteral("bookings"),
                          booking("day-after", "2025-03-12T10:00:00", "2025-03-12T11:00:00", "confirmed")));
    Dashboard d(f, siteWith(kBookingSite));
    QTRY_COMPARE(listedBookings(d.state), before);
    f.h.clock->set(later);
    // The next rebuild (here a change of the agenda) reads the day again.
    await(f.store->putRow(S, QStringLiteral("bookings"), booking("past", "2025-03-10T08:00:00", "2025-03-10T09:00:00", "done")));
    QTRY_COMPARE(listedBookings(d.state), after);
}

void TestHomeDashboard::unreadRequests_data()
{
    QTest::addColumn<QByteArray>("site");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("badge");
    QTest::addColumn<QString>("card");
    QTest::addColumn<bool>("fetched");
    const QByteArray withForm = R"({"id":"s1","modules":["form-contatto"]})";
    QTest::newRow("without the module: not fetched") << QByteArray(R"({"id":"s1"})") << QByteArray() << ""
                                                     << "" << false;
    QTest::newRow("none new") << withForm << QByteArray("read") << ""
                              << "" << true;
    QTest::newRow("one new") << withForm << QByteArray("new,read") << "1 da leggere"
                             << "Hai 1 richiesta da leggere" << true;
    QTest::newRow("two new") << withForm << QByteArray("new,new,archived") << "2 da leggere"
                             << "Hai 2 richieste da leggere" << true;
    QTest::newRow("failed: counts as none") << withForm << QByteArray("500") << ""
                                            << "" << true;
}

void TestHomeDashboard::unreadRequests()
{
    QFETCH(QByteArray, site);
    QFETCH(QByteArray, answer);
    QFETCH(QString, badge);
    QFETCH(QString, card);
    QFETCH(bool, fetched);
    HomeFixture f;
    if (answer == "500") {
        f.h.cloud.on("GET", kContactsPath, CloudReply::json(Json{{"message", "no"}}, 500));
    } else {
        Json list = Json::array();
        int i = 0;
        for (const QByteArray &status : answer.split(','))
            if (!status.isEmpty())
                list.push_back(contact(QByteArray::number(++i).constData(), status.constData()));
        f.h.cloud.on("GET", kContactsPath, CloudReply::json(list));
    }
    Dashboard d(f, siteWith(site));
    if (fetched)
        QTRY_VERIFY(f.h.cloud.count("GET", kContactsPath) > 0 && !f.c().read(contactsProvider(S)).isLoading());
    QTest::qWait(50);
    QCOMPARE(f.h.cloud.count("GET", kContactsPath) > 0, fetched);
    QCOMPARE(d.state.unreadBadge(), badge);
    QCOMPARE(d.state.unreadCardText(), card);
    // The requests card carries the same count on its badge.
    QString cardBadge = QStringLiteral("-");
    for (const QVariant &c : d.state.moduleCards())
        if (c.toMap().value("key") == u"richieste"_qs)
            cardBadge = c.toMap().value("badge").toString();
    QCOMPARE(cardBadge, fetched ? badge.section(QLatin1Char(' '), 0, 0) : QStringLiteral("-"));
    d.state.openUnread();
    QCOMPARE(d.pushed, QList<Screen>{Screen::Contacts});
}

void TestHomeDashboard::moduleCardsAndShortcuts_data()
{
    QTest::addColumn<QByteArray>("site");
    QTest::addColumn<QStringList>("cards");
    QTest::addColumn<QStringList>("shortcuts");
    QTest::newRow("no modules, not the owner, no address")
        << QByteArray(R"({"id":"s1","role":"staff"})") << QStringList{"Come ti trovano su Google"}
        << QStringList{"Cambia orari di apertura"};
    QTest::newRow("restaurant owner with a web site")
        << QByteArray(R"({"id":"s1","siteUrl":"https:\/\/gino.it","modules":["ordini-tavolo","menu-ristorante","voce",)"
                      R"("whatsapp-plus","form-contatto","clienti","prenota-ristorante","ordini","news-eventi",)"
                      R"("viaggi","presenza-online"]})")
        << QStringList{"Gestisci il menù",
                       "Mappa del locale",
                       "Gestisci gli ordini",
                       "Agenda dei tavoli",
                       "Chat WhatsApp",
                       "Ricezione chiamate",
                       "News ed eventi",
                       "Vetrina viaggi",
                       "Presenza online",
                       "Rubrica clienti",
                       "Come ti trovano su Google",
                       "Richieste dal sito"}
        << QStringList{"Cambia orari di apertura", "Apri il sito pubblico", "Moduli e abbonamento"};
}

void TestHomeDashboard::moduleCardsAndShortcuts()
{
    QFETCH(QByteArray, site);
    QFETCH(QStringList, cards);
    QFETCH(QStringList, shortcuts);
    HomeFixture f;
    f.h.cloud.on("GET", kContactsPath, CloudReply::json(Json::array()));
    Dashboard d(f, siteWith(site));
    QCOMPARE(cardTitles(d.state), cards);
    QStringList labels;
    for (const QVariant &s : d.state.shortcuts())
        labels << s.toMap().value("label").toString();
    QCOMPARE(labels, shortcuts);
    // A card pushes its page, also when the screen is a tab too; the hours lead to the site tab.
    d.state.openCard(d.state.moduleCards().at(0).toMap().value("screen").toInt());
    QCOMPARE(d.pushed.size(), 1);
    d.state.openShortcut(QStringLiteral("orari"));
    QCOMPARE(d.tabs, QStringList{"sito"});
    d.state.openShortcut(QStringLiteral("sito"));
    const QStringList opened = f.h.channels->launchedUrls;
    QCOMPARE(opened, shortcuts.contains(u"Apri il sito pubblico"_qs) ? QStringList{"https://gino.it"} : QStringList{});
    d.state.openShortcut(QStringLiteral("moduli"));
    QCOMPARE(d.pushed.size(), shortcuts.contains(u"Moduli e abbonamento"_qs) ? 2 : 1);
    if (d.pushed.size() == 2)
        QCOMPARE(d.pushed.last(), Screen::Modules);
}

void TestHomeDashboard::refreshReloadsTheSources()
{
    HomeFixture f;
    f.h.cloud.on("GET", kContactsPath, CloudReply::json(Json::array({contact("1", "new")})));
    await(f.store->putBlob(S, QStringLiteral("modules"), Json::array({"prenotazioni"})));
    auto sites = f.c().listen(homeSitesProvider, [] {});
    QTRY_VERIFY(f.c().read(homeSitesProvider).hasValue());
    Dashboard d(f, siteWith(R"({"id":"s1","modules":["prenotazioni","form-contatto"]})"));
    QTRY_COMPARE(d.state.unreadBadge(), u"1 da leggere"_qs);
    const int sitesBefore = f.h.cloud.count("GET", kSitesPath);
    f.h.cloud.on("GET", kContactsPath, CloudReply::json(Json::array({contact("1", "new"), contact("2", "new")})));
    d.state.refresh();
    QTRY_COMPARE(d.state.unreadBadge(), u"2 da leggere"_qs);
    QTRY_VERIFY(f.h.cloud.count("GET", kSitesPath) > sitesBefore);
}

void TestHomeDashboard::siteTab_data()
{
    QTest::addColumn<QByteArray>("site");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("headerSubtitle");
    QTest::addColumn<QString>("opens");  // "" : the button is disabled
    QTest::newRow("own address") << QByteArray(R"({"id":"s1","businessName":"Gino","siteUrl":"https:\/\/gino.it",)"
                                               R"("subdomainUrl":"https:\/\/gino.quorvel.it"})")
                                 << "Gino"
                                 << "https://gino.it"
                                 << "https://gino.it";
    QTest::newRow("only the subdomain") << QByteArray(R"({"id":"s1","subdomainUrl":"https:\/\/gino.quorvel.it"})")
                                        << "Il tuo sito"
                                        << "https://gino.quorvel.it"
                                        << "https://gino.quorvel.it";
    QTest::newRow("no address yet") << QByteArray(R"({"id":"s1","businessType":"bar"})") << "Il tuo sito"
                                    << "Sito in preparazione"
                                    << "";
}

void TestHomeDashboard::siteTab()
{
    QFETCH(QByteArray, site);
    QFETCH(QString, title);
    QFETCH(QString, headerSubtitle);
    QFETCH(QString, opens);
    HomeFixture f;
    SiteDesktopTabState tab(f.c(), siteWith(site));
    QCOMPARE(tab.title(), title);
    QCOMPARE(tab.canOpen(), !opens.isEmpty());
    tab.openSite();
    QCOMPARE(f.h.channels->launchedUrls, opens.isEmpty() ? QStringList{} : QStringList{opens});
    Dashboard d(f, siteWith(site));
    QCOMPARE(d.state.subtitle(), headerSubtitle);
}

void TestHomeDashboard::pagesLoadWithoutWarnings()
{
    HomeFixture f;
    f.h.cloud.on("GET", kContactsPath, CloudReply::json(Json::array({contact("1", "new")})));
    await(f.store->putBlob(S, QStringLiteral("modules"), Json::array({"prenotazioni"})));
    for (const QString &key : bookings().keys())
        await(f.store->putRow(S, QStringLiteral("bookings"), bookings().value(key)));
    const UserSite site = siteWith(R"({"id":"s1","businessName":"Salone Anna","siteUrl":"https:\/\/anna.it",)"
                                   R"("modules":["prenotazioni","form-contatto","voce"]})");
    Dashboard d(f, site);
    SiteDesktopTabState tab(f.c(), site);
    QmlLoad qml(QmlLoad::Warnings::Fail, {1280, 720});
    QObject *page = qml.load("features/home/HomeTab.qml", {{"pageState", QVariant::fromValue(&d.state)}, {"animated", false}});
    QVERIFY2(page, qPrintable(qml.errorString()));
    QTRY_COMPARE(d.state.appointmentsBadge(), u"5 appuntamenti"_qs);
    QTRY_VERIFY(page->findChild<QQuickItem *>("unreadCard") && page->findChild<QQuickItem *>("unreadCard")->isVisible());
    QTest::qWait(50);
    QmlLoad second(QmlLoad::Warnings::Fail, {390, 844});
    QVERIFY2(second.load("features/home/SiteDesktopTab.qml", {{"pageState", QVariant::fromValue(&tab)}}),
             qPrintable(second.errorString()));
    QTest::qWait(50);
    QVERIFY2(qml.clean(), qPrintable(qml.errorString()));
    QVERIFY2(second.clean(), qPrintable(second.errorString()));
}

void TestHomeDashboard::openedAccountBlockComesIntoView_data()
{
    QTest::addColumn<QSize>("window");
    QTest::newRow("desktop") << QSize(1280, 720);
    QTest::newRow("phone") << QSize(390, 844);
}

// Scrolled down to the account block and opened with a click: its rows, the last one too, come
// into view, and its head stays there.
void TestHomeDashboard::openedAccountBlockComesIntoView()
{
    QFETCH(QSize, window);
    HomeFixture f;
    await(f.store->putBlob(S, QStringLiteral("modules"), Json::array({"prenotazioni"})));
    for (const QString &key : bookings().keys())
        await(f.store->putRow(S, QStringLiteral("bookings"), bookings().value(key)));
    Dashboard d(f, siteWith(R"({"id":"s1","businessName":"Salone Anna","modules":["prenotazioni","voce"]})"));
    QmlLoad qml(QmlLoad::Warnings::Fail, window);
    auto *page = qobject_cast<QQuickItem *>(
        qml.load("features/home/HomeTab.qml", {{"pageState", QVariant::fromValue(&d.state)}, {"animated", false}}));
    QVERIFY2(page, qPrintable(qml.errorString()));
    QTRY_COMPARE(d.state.appointmentsBadge(), u"5 appuntamenti"_qs);
    QQuickItem *head = nullptr;
    QTRY_VERIFY((head = itemNamed(page, u"accountHead"_qs)));  // made after the first frame
    QQuickItem *list = head;
    while (list && !list->inherits("QQuickFlickable"))
        list = list->parentItem();
    QVERIFY(list);
    // The part of `item` inside the scrolled view, as a user sees it.
    const auto inView = [list](QQuickItem *item) {
        const QRectF r = item->mapRectToItem(list, QRectF(0, 0, item->width(), item->height()));
        return r.top() >= 0 && r.bottom() <= list->height();
    };
    QTRY_VERIFY(list->property("contentHeight").toDouble() > list->height());
    list->setProperty("contentY", list->property("contentHeight").toDouble() - list->height());  // at the end
    QTRY_VERIFY(inView(head));

    QTest::mouseClick(qml.window(), Qt::LeftButton, {},
                      head->mapToScene(QPointF(head->width() / 2, head->height() / 2)).toPoint());
    QQuickItem *last = nullptr;
    QTRY_VERIFY((last = itemNamed(page, u"logoutRow"_qs)) && last->isVisible());
    QTRY_VERIFY2(inView(last), "the last row stays below the fold");
    QVERIFY(inView(head) || head->height() + last->height() > list->height());
    QVERIFY2(qml.clean(), qPrintable(qml.errorString()));
}

QTEST_MAIN(TestHomeDashboard)
#include "tst_home_dashboard.moc"
