// The screen registry: every screen has one row, and every word that reaches the shell from
// outside (notifications, stored lock settings) or from its own tables (rail, dashboard cards,
// search kinds) names a row; a word no screen has opens nothing.

#include <QSignalSpy>
#include <QTest>

#include "features/home/home_shell.h"
#include "features/search/search_page.h"
#include "home_fixture.h"
#include "state/push_wiring.h"

using namespace qv;
using namespace qv::test;

namespace {

// A site with every module, owned, with the department role.
UserSite everything()
{
    return UserSite::fromJson(Json{{"id", "s1"},
                                   {"businessType", "ristorante"},
                                   {"role", "owner"},
                                   {"jobRole", "reparto"},
                                   {"capabilities", {"reparto"}},
                                   {"modules",
                                    {"prenotazioni", "ordini-tavolo", "ordini", "prenota-ristorante", "whatsapp-plus",
                                     "news-eventi", "viaggi", "clienti", "form-contatto", "menu-ristorante", "voce",
                                     "presenza-online"}}});
}

}  // namespace

class TestScreenRegistry : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyScreenHasOneRow()
    {
        QSet<QString> keys;
        for (int i = 0; i <= int(Screen::Alexa); ++i) {
            const ScreenRow &row = screenRow(Screen(i));
            QCOMPARE(int(row.screen), i);
            QVERIFY2(!row.key.isEmpty() && !row.title.isEmpty() && row.gate, qPrintable(row.key));
            QVERIFY2(!keys.contains(row.key), qPrintable(row.key));
            keys.insert(row.key);
        }
        QCOMPARE(screenRows().size(), keys.size());
        QVERIFY(!screenRowForKey(QStringLiteral("nope")));
    }

    void shellTablesNameRows()
    {
        const UserSite site = everything();
        // The rail and the lock settings.
        for (const OperativeTab &tab : operativeTabsFor(site))
            QVERIFY2(screenRowForKey(tab.key) && !screenRowForKey(tab.key)->tabLabel.isEmpty(), qPrintable(tab.key));
        // The dashboard's cards carry their row's key.
        HomeFixture f;
        HomeTabState home(f.c(), site, [](QString) {}, [](Screen) {});
        QVERIFY(!home.moduleCards().isEmpty());
        for (const QVariant &card : home.moduleCards()) {
            const QVariantMap m = card.toMap();
            const ScreenRow *row = screenRowForKey(m.value("key").toString());
            QVERIFY2(row && int(row->screen) == m.value("screen").toInt(), qPrintable(m.value("key").toString()));
        }
        // The search's kinds each open a screen the registry has.
        for (const char *type : {"cliente", "prenotazione", "ordine", "prodotto", "richiesta", "whatsapp", "piatto", "?"})
            QVERIFY(screenRowForKey(screenRow(searchKind(QLatin1String(type)).target).key));
    }

    void notificationsOpenTheirScreen_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("shown");   // the tab shown after it
        QTest::addColumn<bool>("pushed");     // a page pushed over the tabs
        QTest::newRow("booking") << "booking" << "agenda" << false;
        QTest::newRow("table order") << "table-order" << "tavoli" << false;
        QTest::newRow("table bill") << "table-bill" << "tavoli" << false;
        QTest::newRow("ticket") << "ticket" << "tavoli" << false;
        QTest::newRow("shop order") << "order" << "ordini" << false;
        QTest::newRow("whatsapp") << "wa" << "whatsapp" << false;
        QTest::newRow("reservation") << "reservation" << "ristorante" << false;
        QTest::newRow("waiting list") << "reservation-waitlist" << "ristorante" << false;
        QTest::newRow("contact form") << "contact" << "home" << true;
        QTest::newRow("a kind not known yet: the requests") << "nuovo" << "home" << true;
    }
    void notificationsOpenTheirScreen()
    {
        QFETCH(QString, kind);
        QFETCH(QString, shown);
        QFETCH(bool, pushed);
        const QString key = push::tabForKind(kind);
        QVERIFY2(screenRowForKey(key), qPrintable(key));
        HomeFixture f;
        HomeShellState shell(f.c(), everything());
        QSignalSpy pages(&shell, &HomeShellState::pushRequested);
        shell.openTab(key);
        QCOMPARE(shell.shownKey(), shown);
        QCOMPARE(pages.count(), pushed ? 1 : 0);
    }

    void wordsNoScreenHasOpenNothing_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("unknown") << "nope";
        QTest::newRow("a screen, not a tab, the site lacks") << "richieste";
        QTest::newRow("a tab the site lacks") << "viaggi";
    }
    void wordsNoScreenHasOpenNothing()
    {
        QFETCH(QString, key);
        HomeFixture f;
        HomeShellState shell(f.c(), UserSite::fromJson(Json{{"id", "s1"}, {"modules", {"ordini-tavolo"}}}));
        QSignalSpy pages(&shell, &HomeShellState::pushRequested);
        shell.openTab(key);
        QCOMPARE(shell.shownKey(), QStringLiteral("home"));
        QCOMPARE(pages.count(), 0);
    }
};

QTEST_MAIN(TestScreenRegistry)
#include "tst_screen_registry.moc"
