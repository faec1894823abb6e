// The global search against the fake cloud: debounce, the query on the wire, stale answers,
// grouping, what each hit opens, and the page loaded in QML: its layout with a long query and
// the keyboard.

#include <QElapsedTimer>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "core/format.h"
#include "features/placeholder/placeholder_page.h"
#include "features/search/search_page.h"
#include "qml_test.h"
#include "session_harness.h"
#include "screen_open.h"

using namespace qv;
using namespace qv::test;

namespace {

const QString kPath = QStringLiteral("/api/me/sites/s1/search");

UserSite site() { return UserSite::fromJson(Json{{"id", "s1"}, {"businessType", "negozio"}, {"modules", Json::array()}}); }

Json hit(const char *type, const char *title, Json extra = Json::object())
{
    Json h = Json{{"id", "x"}, {"type", type}, {"title", title}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        h[it.key()] = it.value();
    return h;
}

Json answer(std::initializer_list<Json> hits)
{
    Json list = Json::array();
    for (const Json &h : hits)
        list.push_back(h);
    return Json{{"results", list}};
}

// Hits for "ro", nothing for anything else.
CloudReply twoHitsForRo(const RecordedRequest &r)
{
    if (r.query.queryItemValue("q") != "ro")
        return CloudReply::json(answer({}));
    return CloudReply::json(answer({hit("ordine", "Ordine 12", Json{{"subtitle", "Ritiro"}}), hit("cliente", "Rossi")}));
}

// The search page pushed over a page whose button opened it and kept the focus.
const QByteArray kOpenerFrame = R"(
import QtQuick
import QtQuick.Controls.Basic
import Quorvel
StackView {
    id: stack
    required property SearchPageState searchState
    initialItem: Item { QvButton { objectName: "opener"; text: "Cerca" } }
    function openSearch() {
        stack.push(Qt.resolvedUrl("qrc:/Quorvel/features/search/SearchPage.qml"),
                   { pageState: stack.searchState, animated: false })
    }
}
)";

class Fixture {
public:
    Fixture() : state(h.c, site()) { h.storeSession(QStringLiteral("T1")); }
    int requests() const { return h.cloud.count("GET", kPath); }
    QStringList titles() const
    {
        QStringList out;
        for (const SearchHit &hit : state.results())
            out.append(hit.title());
        return out;
    }
    // Types the text and waits for the search it starts to end.
    void search(const QString &text)
    {
        const int before = requests();
        state.setQuery(text);
        QTRY_VERIFY(requests() > before);  // a dropped connection is asked again once
        QTRY_VERIFY(!state.loading());
    }

    SessionHarness h;
    SearchPageState state;
};

}  // namespace

class TestSearch : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void debounce()
    {
        Fixture f;
        f.h.cloud.on("GET", kPath, CloudReply::json(answer({hit("cliente", "Rossi")})));
        QElapsedTimer clock;
        clock.start();
        f.state.setQuery("r");
        QTest::qWait(SearchPageState::kDebounceMs + 100);
        QCOMPARE(f.requests(), 0);  // one character: no request
        QCOMPARE(f.state.view(), QString("hint"));

        f.state.setQuery(" r ");  // blanks at both ends are not counted
        QTest::qWait(SearchPageState::kDebounceMs + 100);
        QCOMPARE(f.requests(), 0);

        f.state.setQuery("ro");
        clock.restart();
        QTest::qWait(250);
        QCOMPARE(f.requests(), 0);  // not before the delay
        QTRY_COMPARE(f.requests(), 1);
        QVERIFY(clock.elapsed() >= SearchPageState::kDebounceMs);
        QCOMPARE(f.h.cloud.requestsTo("GET", kPath)[0].query.queryItemValue("q"), QString("ro"));
        QTRY_COMPARE(f.state.view(), QString("list"));

        // Typing quickly sends one request, for the last text.
        f.state.setQuery("ros");
        QTest::qWait(100);
        f.state.setQuery("ross");
        QTRY_COMPARE(f.requests(), 2);
        QTest::qWait(SearchPageState::kDebounceMs + 100);
        QCOMPARE(f.requests(), 2);
        QCOMPARE(f.h.cloud.requestsTo("GET", kPath)[1].query.queryItemValue("q"), QString("ross"));

        // Back to one character: the hint again, the list emptied.
        f.state.setQuery("r");
        QTRY_COMPARE(f.state.view(), QString("hint"));
        QVERIFY(f.state.results().isEmpty());
        QCOMPARE(f.requests(), 2);
    }

    void queryEncoded()
    {
        Fixture f;
        f.h.cloud.on("GET", kPath, CloudReply::json(answer({})));
        f.state.setQuery("  c++ & #1 ");
        f.state.submit();  // at once; the pending timer still runs the same search
        QTRY_COMPARE(f.requests(), 1);
        const RecordedRequest request = f.h.cloud.requestsTo("GET", kPath)[0];
        QCOMPARE(request.query.queryItemValue("q", QUrl::FullyDecoded), QString("c++ & #1"));
        QVERIFY2(!request.rawQuery.contains('+') && !request.rawQuery.contains('&') && !request.rawQuery.contains('#'),
                 request.rawQuery.constData());
        QCOMPARE(request.header("authorization"), QByteArray("Bearer T1"));
        QTRY_COMPARE(f.requests(), 2);
        QTRY_COMPARE(f.state.view(), QString("none"));
        QCOMPARE(f.state.noneText(), QString("Niente per \"c++ & #1\"."));
    }

    void staleAnswersDropped_data()
    {
        QTest::addColumn<QString>("second");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a newer query answered first") << "abc" << QStringList{"Nuovo"} << "list";
        QTest::newRow("a newer query too short") << "a" << QStringList{} << "hint";
    }
    void staleAnswersDropped()
    {
        QFETCH(QString, second);
        QFETCH(QStringList, titles);
        QFETCH(QString, shown);
        Fixture f;
        f.h.cloud.on("GET", kPath, CloudReply::held(CloudReply::json(answer({hit("cliente", "Vecchio")}))));
        f.h.cloud.on("GET", kPath, CloudReply::json(answer({hit("cliente", "Nuovo")})));
        f.state.setQuery("ab");
        f.state.submit();
        QTRY_COMPARE(f.h.cloud.heldCount(), 1);
        QVERIFY(f.state.loading());
        f.state.setQuery(second);
        f.state.submit();
        if (second.size() >= 2)
            QTRY_COMPARE(f.requests(), 2);
        QTRY_VERIFY(!f.state.loading());  // the spinner stops for the newest run
        f.h.cloud.releaseHeld();
        QTest::qWait(SearchPageState::kDebounceMs + 150);  // the late answer and the timers land
        QTRY_VERIFY(!f.state.loading());
        QCOMPARE(f.titles().mid(0, titles.size()), titles);
        QCOMPARE(f.state.view(), shown);
    }

    void failuresKeepTheHits_data()
    {
        QTest::addColumn<int>("status");  // 0: the connection is dropped
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("failure");
        const QString garbled = QStringLiteral("Qualcosa è andato storto: riprova tra poco.");
        QTest::newRow("cloud out of reach") << 0 << QByteArray()
                                            << QStringLiteral("Sembra che tu sia offline: controlla la connessione.");
        QTest::newRow("server error") << 500 << QByteArray(R"({"message":"no"})") << QStringLiteral("no");
        QTest::newRow("results not a list") << 200 << QByteArray(R"({"results":5})") << garbled;
        QTest::newRow("element not an object") << 200 << QByteArray(R"({"results":[1]})") << garbled;
        QTest::newRow("title of the wrong type") << 200 << QByteArray(R"({"results":[{"type":"cliente","title":7}]})")
                                                 << garbled;
        QTest::newRow("answer a list") << 200 << QByteArray(R"([])") << garbled;
    }
    void failuresKeepTheHits()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, failure);
        Fixture f;
        f.h.cloud.on("GET", kPath, CloudReply::json(answer({hit("cliente", "Rossi")})));
        f.search("ro");
        QCOMPARE(f.titles(), QStringList{"Rossi"});
        CloudReply bad = status == 0 ? CloudReply::dropped() : CloudReply::status(status, body);
        bad.contentType = "application/json";
        f.h.cloud.clearRoutes();
        f.h.cloud.on("GET", kPath, bad);
        f.search("ros");
        // A failed search is no "nothing found": the hits before it stay, and a line says why.
        QVERIFY(f.state.searched());
        QCOMPARE(f.titles(), QStringList{"Rossi"});
        QCOMPARE(f.state.view(), QString("list"));
        QCOMPARE(f.state.failureText(), failure);
        // The next answer clears the line.
        f.h.cloud.clearRoutes();
        f.h.cloud.on("GET", kPath, CloudReply::json(answer({})));
        f.search("zz");
        QCOMPARE(f.state.failureText(), QString());
        QCOMPARE(f.state.noneText(), QString("Niente per \"zz\"."));
    }

    void failedFirstSearchIsNoEmptyResult()
    {
        Fixture f;
        f.h.cloud.on("GET", kPath, CloudReply::dropped());
        f.search("sara");
        QCOMPARE(f.state.view(), QString("hint"));
        QCOMPARE(f.state.failureText(), QString("Sembra che tu sia offline: controlla la connessione."));
    }

    void nullResultsAreNone()
    {
        Fixture f;
        f.h.cloud.on("GET", kPath, CloudReply::json(Json{{"results", nullptr}}));
        f.search("zz");
        QCOMPARE(f.state.view(), QString("none"));
    }

    void grouping()
    {
        Fixture f;
        const QDateTime when(QDate(2025, 3, 11), QTime(18, 30));
        f.h.cloud.on(
            "GET", kPath,
            CloudReply::json(answer({hit("ordine", "Ordine 12", Json{{"subtitle", "Ritiro"}}),
                                     hit("cliente", "Rossi", Json{{"date", "2025-03-11T18:30:00"}}),
                                     hit("ordine", "Ordine 9", Json{{"date", "2025-03-11T18:30:00"}, {"subtitle", "Consegna"}}),
                                     hit("fattura", "F-3", Json{{"date", "non una data"}, {"subtitle", nullptr}})})));
        f.search("or");
        const QVariantList groups = f.state.groups();
        QCOMPARE(groups.size(), 3);
        const QVariantMap orders = groups[0].toMap();
        QCOMPARE(orders["label"].toString(), QString("Ordini"));
        QCOMPARE(orders["icon"].toString(), QString("shopping_bag"));
        const QVariantList orderHits = orders["hits"].toList();
        QCOMPARE(orderHits.size(), 2);
        QCOMPARE(orderHits[0].toMap()["title"].toString(), QString("Ordine 12"));
        QCOMPARE(orderHits[0].toMap()["secondLine"].toString(), QString("Ritiro"));
        QCOMPARE(orderHits[1].toMap()["index"].toInt(), 2);
        const QString stamp = dayLabel(when) + " " + timeLabel(when);
        QCOMPARE(orderHits[1].toMap()["secondLine"].toString(), stamp + " · Consegna");
        QCOMPARE(groups[1].toMap()["label"].toString(), QString("Clienti"));
        QCOMPARE(groups[1].toMap()["hits"].toList()[0].toMap()["secondLine"].toString(), stamp);
        const QVariantMap other = groups[2].toMap();
        QCOMPARE(other["label"].toString(), QString("fattura"));
        QCOMPARE(other["icon"].toString(), QString("search"));
        QCOMPARE(other["hits"].toList()[0].toMap()["secondLine"].toString(), QString());  // neither
    }

    void hitOpensItsScreen_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<Screen>("screen");
        QTest::newRow("cliente") << "cliente" << Screen::Clienti;
        QTest::newRow("prenotazione") << "prenotazione" << Screen::Agenda;
        QTest::newRow("ordine") << "ordine" << Screen::Orders;
        QTest::newRow("prodotto: the same orders page") << "prodotto" << Screen::Orders;
        QTest::newRow("richiesta") << "richiesta" << Screen::Contacts;
        QTest::newRow("whatsapp") << "whatsapp" << Screen::Whatsapp;
        QTest::newRow("piatto") << "piatto" << Screen::Menu;
        QTest::newRow("another word: the customer book") << "fattura" << Screen::Clienti;
        QTest::newRow("words compare exactly") << "Cliente" << Screen::Clienti;
    }
    void hitOpensItsScreen()
    {
        QFETCH(QString, type);
        QFETCH(Screen, screen);
        Fixture f;
        f.h.cloud.on("GET", kPath, CloudReply::json(answer({hit(type.toUtf8().constData(), "Uno")})));
        f.search("un");
        QSignalSpy opened(&f.state, &PageState::pageRequested);
        f.state.open(0);
        QCOMPARE(opened.count(), 1);
        const PageOpen expected = screenOpen(screen, f.h.c, f.state.site());
        QCOMPARE(opened[0][0].toUrl(), expected.page);
        // Screens not built yet share the placeholder, told apart by its title.
        if (expected.page == placeholderPage({}).page)
            QCOMPARE(opened[0][1].toMap(), expected.properties);
        f.state.open(5);  // no such hit
        QCOMPARE(opened.count(), 1);
    }

    void noneTextCutsALongQuery_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("shown");  // the query as the text quotes it
        const QString forty(40, u'a');
        QTest::newRow("short") << " c++ "
                               << "c++";
        QTest::newRow("forty letters, whole") << forty << forty;
        const QString dots = QStringLiteral("…");
        QTest::newRow("999 letters") << QString(999, u'a') << forty + dots;
        QTest::newRow("no blank before the dots") << QString(39, u'a') + QStringLiteral("  bbb") << QString(39, u'a') + dots;
        QTest::newRow("a letter of two halves is not split")
            << QString(39, u'a') + QString::fromUtf8("\U0001F600zz") << QString(39, u'a') + dots;
    }
    void noneTextCutsALongQuery()
    {
        QFETCH(QString, query);
        QFETCH(QString, shown);
        Fixture f;
        f.h.cloud.on("GET", kPath, CloudReply::json(answer({})));
        f.search(query);
        QCOMPARE(f.state.view(), QString("none"));
        QCOMPARE(f.state.noneText(), QStringLiteral("Niente per \"") + shown + QStringLiteral("\"."));
    }

    void closedPageDropsAnswers()
    {
        Fixture f;
        f.h.cloud.on("GET", kPath, CloudReply::held(CloudReply::json(answer({hit("cliente", "Rossi")}))));
        f.state.setQuery("ro");
        QTRY_COMPARE(f.h.cloud.heldCount(), 1);
        f.state.pageClosed();
        f.h.cloud.releaseHeld();
        QTest::qWait(200);
        QVERIFY(f.state.results().isEmpty());
        f.state.setQuery("rossi");  // typing after the close starts nothing
        QTest::qWait(SearchPageState::kDebounceMs + 100);
        QCOMPARE(f.requests(), 1);
    }

    // The page popped while its debounce runs: the search it would have sent never goes.
    void poppedPageSendsNothing()
    {
        Fixture f;
        f.h.cloud.on("GET", kPath, CloudReply::json(answer({hit("cliente", "Rossi")})));
        QTemporaryDir dir;
        const QUrl url = writeQml(dir, "Frame.qml", R"(
import QtQuick
import QtQuick.Controls.Basic
import Quorvel
StackView {
    id: stack
    required property var page
    initialItem: Item {}
    Component.onCompleted: stack.push(stack.page.page, stack.page.properties, StackView.Immediate)
    function back() { stack.pop(StackView.Immediate) }
}
)");
        const PageOpen page = searchPage(f.h.c, site());
        auto *state = qobject_cast<SearchPageState *>(page.properties.value("pageState").value<QObject *>());
        QVERIFY(state);
        QmlLoad qml;
        QObject *frame = qml.load(url, {{"page", QVariant::fromValue(QVariantMap{{"page", page.page}, {"properties", page.properties}})}});
        QVERIFY2(frame, qPrintable(qml.errorString()));
        QTRY_COMPARE(frame->property("depth").toInt(), 2);
        state->setQuery("ro");
        QMetaObject::invokeMethod(frame, "back");
        QTRY_COMPARE(frame->property("depth").toInt(), 1);
        QTest::qWait(SearchPageState::kDebounceMs + 150);
        QCOMPARE(f.requests(), 0);
        QVERIFY2(qml.clean(), qPrintable(qml.errorString()));
    }

    void pageLoads_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("block");
        QTest::newRow("hint") << ""
                              << "searchHint";
        QTest::newRow("mixed hits") << "ro"
                                    << "searchList";
        QTest::newRow("no hits") << "zz"
                                 << "searchNone";
    }
    void pageLoads()
    {
        QFETCH(QString, query);
        QFETCH(QString, block);
        Fixture f;
        f.h.cloud.onHandler("GET", kPath, twoHitsForRo);
        auto owned = std::make_unique<SearchPageState>(f.h.c, site());  // outlives the page
        SearchPageState *state = owned.get();
        QTemporaryDir dir;
        const QUrl url = writeQml(dir, "Frame.qml", R"(
import QtQuick
import QtQuick.Controls.Basic
import Quorvel
StackView {
    id: stack
    required property SearchPageState searchState
    Component.onCompleted: stack.push(Qt.resolvedUrl("qrc:/Quorvel/features/search/SearchPage.qml"),
                                      { pageState: stack.searchState, animated: false })
}
)");
        QmlLoad qml;
        QObject *frame = qml.load(url, {{"searchState", QVariant::fromValue(state)}});
        QVERIFY2(frame, qPrintable(qml.errorString()));
        if (!query.isEmpty()) {
            state->setQuery(query);
            QTRY_VERIFY(state->searched());
        }
        auto *shown = frame->findChild<QQuickItem *>(block);
        QVERIFY(shown);
        QTRY_VERIFY(shown->isVisible());
        if (block == "searchList") {
            QQuickItem *hitArea = nullptr;
            QTRY_VERIFY((hitArea = itemNamed(qobject_cast<QQuickItem *>(frame), "searchHit1")));
            const QPointF centre = hitArea->mapToScene(QPointF(hitArea->width() / 2, hitArea->height() / 2));
            QTest::mouseClick(qml.window(), Qt::LeftButton, {}, centre.toPoint());
            QTRY_COMPARE(frame->property("depth").toInt(), 2);
            QTRY_VERIFY(frame->findChild<QQuickItem *>("clientiPage"));  // the customer hit opens the book
        }
        QVERIFY2(qml.clean(), qPrintable(qml.errorString()));
    }

    // A query of any length: the message stays under the field and inside the page.
    void longQueryStaysUnderTheField_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::newRow("phone") << QSize(390, 844);
        QTest::newRow("desktop") << QSize(1280, 720);
        QTest::newRow("small desktop") << QSize(800, 600);
    }
    void longQueryStaysUnderTheField()
    {
        QFETCH(QSize, window);
        Fixture f;
        f.h.cloud.onHandler("GET", kPath, twoHitsForRo);
        f.search(QString(999, u'x'));
        QCOMPARE(f.state.view(), QString("none"));
        QmlLoad qml(QmlLoad::Warnings::Fail, window);
        QObject *page =
            qml.load("features/search/SearchPage.qml", {{"pageState", QVariant::fromValue(&f.state)}, {"animated", false}});
        QVERIFY2(page, qPrintable(qml.errorString()));
        auto *root = qobject_cast<QQuickItem *>(page);
        QQuickItem *field = itemNamed(root, "searchField");
        QQuickItem *none = itemNamed(root, "searchNone");
        QVERIFY(field && none && none->isVisible());
        const QRectF fieldRect = field->mapRectToScene(QRectF(0, 0, field->width(), field->height()));
        const QRectF noneRect = none->mapRectToScene(QRectF(0, 0, none->width(), none->height()));
        QVERIFY2(noneRect.top() >= fieldRect.bottom(), qPrintable(QString::number(noneRect.top())));
        QVERIFY2(noneRect.bottom() <= window.height(), qPrintable(QString::number(noneRect.bottom())));
        QVERIFY2(qml.clean(), qPrintable(qml.errorString()));
    }

    // The page pushed as the dashboard pushes it, then driven from the keyboard.
    void keyboard_data()
    {
        QTest::addColumn<QString>("query");    // searched before the key, "" none
        QTest::addColumn<QString>("focused");  // the control the keyboard is on, "" as the page left it
        QTest::addColumn<int>("key");          // 0: none
        QTest::addColumn<QString>("focus");    // the control with the focus afterwards, "" unchecked
        QTest::addColumn<bool>("ring");
        QTest::addColumn<int>("depth");  // pages on the navigator afterwards
        QTest::newRow("opens with the focus in its field") << ""
                                                           << "" << 0 << "searchField" << false << 2;
        QTest::newRow("Tab from the field: the first hit, ringed") << "ro"
                                                                   << "" << int(Qt::Key_Tab) << "searchHit0" << true << 2;
        QTest::newRow("Return on a hit opens its screen") << "ro"
                                                          << "searchHit1" << int(Qt::Key_Return) << "" << false << 3;
    }
    void keyboard()
    {
        QFETCH(QString, query);
        QFETCH(QString, focused);
        QFETCH(int, key);
        QFETCH(QString, focus);
        QFETCH(bool, ring);
        QFETCH(int, depth);
        Fixture f;
        f.h.cloud.onHandler("GET", kPath, twoHitsForRo);
        auto owned = std::make_unique<SearchPageState>(f.h.c, site());  // outlives the page
        SearchPageState *state = owned.get();
        QTemporaryDir dir;
        QmlLoad qml(QmlLoad::Warnings::Fail, {1280, 720});
        QObject *stack = qml.load(writeQml(dir, "Frame.qml", kOpenerFrame), {{"searchState", QVariant::fromValue(state)}});
        QVERIFY2(stack, qPrintable(qml.errorString()));
        QQuickWindow *window = qml.window();
        auto *root = qobject_cast<QQuickItem *>(stack);
        QQuickItem *opener = itemNamed(root, "opener");
        const QPointF centre = opener->mapToScene(QPointF(opener->width() / 2, opener->height() / 2));
        QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
        QVERIFY(opener->hasActiveFocus());
        QMetaObject::invokeMethod(stack, "openSearch");
        QTRY_COMPARE(stack->property("depth").toInt(), 2);
        QTRY_VERIFY(!stack->property("busy").toBool());
        if (!query.isEmpty()) {
            state->setQuery(query);
            QTRY_VERIFY(state->searched());
            QTRY_VERIFY(itemNamed(root, "searchHit1"));
        }
        if (!focused.isEmpty()) {
            QQuickItem *control = itemNamed(root, focused);
            QVERIFY2(control, qPrintable(focused));
            control->forceActiveFocus(Qt::TabFocusReason);  // where Tab brought the keyboard
        }
        if (key)
            QTest::keyClick(window, Qt::Key(key));
        QTRY_COMPARE(stack->property("depth").toInt(), depth);
        if (!focus.isEmpty())
            QVERIFY2(focusReaches(root, focus, ring), qPrintable(focus));
        QVERIFY2(qml.clean(), qPrintable(qml.errorString()));
    }
};

QTEST_MAIN(TestSearch)
#include "tst_search.moc"
