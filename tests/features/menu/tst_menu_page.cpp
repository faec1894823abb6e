// The menu page against the fake cloud: which rows a configuration and a search give, each
// marking on the wire, a refused marking undone, the sold-out set filled once, the page in QML.

#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "await.h"
#include "json_compare.h"
#include "core/qv_dialogs.h"
#include "core/qv_snackbar.h"
#include "features/menu/menu_page.h"
#include "menu_frame.h"
#include "qml_test.h"
#include "session_harness.h"
#include "state/data_providers.h"

using namespace qv;
using namespace qv::test;

namespace {

const QString kConfig = QStringLiteral("/api/me/sites/s1/modules/menu-ristorante/config");
const QString kAvailability = QStringLiteral("/api/me/sites/s1/modules/menu-ristorante/availability");

UserSite site()
{
    return UserSite::fromJson(Json{{"id", "s1"}, {"businessType", "ristorante"}, {"modules", Json::array({"menu-ristorante"})}});
}

Json dish(const char *name, std::optional<const char *> id, std::optional<int> cents = 900, const char *description = nullptr)
{
    Json d = Json{{"name", name}};
    if (id)
        d["id"] = *id;
    if (cents)
        d["priceCents"] = *cents;
    if (description)
        d["description"] = description;
    return d;
}

Json section(const char *title, Json items) { return Json{{"title", title}, {"items", std::move(items)}}; }

Json menu(const char *title, Json sections, bool active = true)
{
    return Json{{"title", title}, {"type", "carta"}, {"active", active}, {"sections", std::move(sections)}};
}

Json carta()
{
    return menu("Alla carta", Json::array({section("Primi", Json::array({dish("Carbonara", "d1", 1200, "Guanciale e pecorino"),
                                                                          dish("Amatriciana", "d2", 1100)})),
                                           section("", Json::array({dish("Pane", std::nullopt, 200)}))}));
}

Json config(Json menus, Json soldOut = Json::array()) { return Json{{"menus", std::move(menus)}, {"soldOut", std::move(soldOut)}}; }

// One line per row: "M title", "S TITLE", "D name price [x]" with x when sold out, - when unmarkable.
QStringList describe(const QList<MenuRow> &rows)
{
    QStringList out;
    for (const MenuRow &row : rows) {
        switch (row.kind) {
        case MenuRow::MenuTitle:
            out.append("M " + row.text);
            break;
        case MenuRow::SectionTitle:
            out.append("S " + row.text);
            break;
        case MenuRow::Dish:
            out.append("D " + row.text + (row.itemId ? (row.soldOut ? " x" : "") : " -"));
            break;
        }
    }
    return out;
}

class Fixture {
public:
    explicit Fixture(const Json &answer = config(Json::array({carta()}), Json::array({"d2"})))
    {
        h.storeSession(QStringLiteral("T1"));
        h.cloud.on("GET", kConfig, CloudReply::json(answer));
    }
    std::unique_ptr<MenuPageState> page()
    {
        auto state = std::make_unique<MenuPageState>(h.c, site());
        MenuPageState *raw = state.get();
        [&] { QTRY_VERIFY(raw->view() != "loading"); }();
        return state;
    }
    QList<RecordedRequest> posts() const
    {
        QList<RecordedRequest> out;
        for (const RecordedRequest &r : h.cloud.requests())
            if (r.method == "POST" && r.path == kAvailability)
                out.append(r);
        return out;
    }
    QString snack() { return h.c.read(snackbarProvider)->text(); }

    SessionHarness h;
};

}  // namespace

class TestMenuPage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rows_data()
    {
        QTest::addColumn<Json>("menus");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("view");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("all") << Json::array({carta()}) << ""
                             << "list" << QStringList{"M Alla carta", "S PRIMI", "D Carbonara", "D Amatriciana x", "D Pane -"};
        QTest::newRow("inactive and sectionless give the empty text")
            << Json::array({menu("Fisso", carta()["sections"], false), menu("Vuoto", Json::array())}) << ""
            << "empty" << QStringList{};
        QTest::newRow("inactive menu left out, order kept")
            << Json::array({menu("Fisso", carta()["sections"], false), carta(),
                            menu("Giorno", Json::array({section("Oggi", Json::array({dish("Zuppa", "d9")}))}))})
            << "" << "list" << QStringList{"M Alla carta", "S PRIMI", "D Carbonara", "D Amatriciana x", "D Pane -", "M Giorno", "S OGGI", "D Zuppa"};
        QTest::newRow("search in description, trimmed, any case")
            << Json::array({carta()}) << "  PECORINO " << "list" << QStringList{"M Alla carta", "S PRIMI", "D Carbonara"};
        QTest::newRow("titles only over matches") << Json::array({carta(), menu("Giorno", Json::array({section("Oggi", Json::array({dish("Zuppa", "d9")}))}))})
                                                  << "zup" << "list" << QStringList{"M Giorno", "S OGGI", "D Zuppa"};
        QTest::newRow("untitled section shows its dishes only") << Json::array({carta()}) << "pane" << "list"
                                                                << QStringList{"M Alla carta", "D Pane -"};
        QTest::newRow("no match keeps the list view") << Json::array({carta()}) << "zzz" << "list" << QStringList{};
    }
    void rows()
    {
        QFETCH(Json, menus);
        QFETCH(QString, query);
        QFETCH(QString, view);
        QFETCH(QStringList, rows);
        Fixture f(config(menus, Json::array({"d2"})));
        auto page = f.page();
        page->setQuery(query);
        QCOMPARE(page->view(), view);
        QCOMPARE(describe(page->rows()), rows);
        if (view == "list") {
            const QVariantMap first = page->rowModel()->rows().value(rows.indexOf("D Pane -"));
            if (!first.isEmpty())
                QVERIFY(!first.value("markable").toBool());
        }
        QCOMPARE(page->rowModel()->count(), rows.size());
    }

    void loadFailureShowsTheMessageAndNoEditor()
    {
        SessionHarness h;
        h.storeSession(QStringLiteral("T1"));
        h.cloud.on("GET", kConfig, CloudReply::json(Json{{"message", "Modulo non attivo"}}, 403));
        MenuPageState page(h.c, site());
        QTRY_COMPARE(page.view(), QStringLiteral("error"));
        QCOMPARE(page.loadError(), QStringLiteral("Modulo non attivo"));
        QVERIFY(!page.editEnabled());
    }

    void marking_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("scope");
        QTest::addColumn<bool>("soldOut");
        QTest::newRow("today") << "d1" << "today" << true;
        QTest::newRow("lunch") << "d1" << "lunch" << true;
        QTest::newRow("dinner") << "d1" << "dinner" << true;
        QTest::newRow("off") << "d2" << "off" << false;
    }
    void marking()
    {
        QFETCH(QString, item);
        QFETCH(QString, scope);
        QFETCH(bool, soldOut);
        Fixture f;
        f.h.cloud.on("POST", kAvailability, CloudReply::json(Json::object()));
        auto page = f.page();
        QVERIFY(page->editEnabled());
        await(page->set(item, scope));
        QCOMPARE(page->soldOut().contains(item), soldOut);
        QCOMPARE(f.posts().size(), 1);
        QCOMPARE_JSON(f.posts().first().json(), (Json{{"itemId", item.toStdString()}, {"scope", scope.toStdString()}}));
        QCOMPARE(f.h.cloud.count("GET", kConfig), 1);  // nothing reloaded
        QVERIFY(f.snack().isEmpty());
    }

    void refusedMarkingIsUndoneWithTheMessage_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("scope");
        QTest::newRow("termina") << "d1" << "today";
        QTest::newRow("riattiva") << "d2" << "off";
    }
    void refusedMarkingIsUndoneWithTheMessage()
    {
        QFETCH(QString, item);
        QFETCH(QString, scope);
        Fixture f;
        f.h.cloud.on("POST", kAvailability, CloudReply::held(CloudReply::json(Json{{"message", "Piatto sconosciuto"}}, 500)));
        auto page = f.page();
        const bool before = page->soldOut().contains(item);
        auto marking = page->set(item, scope);
        QTRY_COMPARE(f.posts().size(), 1);
        QCOMPARE(page->soldOut().contains(item), !before);  // at once, before the answer
        f.h.cloud.releaseHeld();
        await(std::move(marking));
        QCOMPARE(page->soldOut().contains(item), before);
        QCOMPARE(f.snack(), QStringLiteral("Piatto sconosciuto"));
    }

    void laterConfigurationLeavesTheSetAlone()
    {
        Fixture f;
        f.h.cloud.on("POST", kAvailability, CloudReply::json(Json::object()));
        auto page = f.page();
        QCOMPARE(page->soldOut(), (QSet<QString>{"d2"}));
        await(page->set("d1", "today"));
        f.h.cloud.on("GET", kConfig, CloudReply::json(config(Json::array({carta()}), Json::array({"d1", "d3"}))));
        f.h.c.invalidate(menuConfigProvider(QStringLiteral("s1")));
        QTRY_COMPARE(f.h.cloud.count("GET", kConfig), 2);
        QTRY_VERIFY(!f.h.c.read(menuConfigProvider(QStringLiteral("s1"))).isLoading());
        QCOMPARE(page->soldOut(), (QSet<QString>{"d1", "d2"}));
    }

    void pageLoads_data()
    {
        QTest::addColumn<Json>("menus");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("hidden");
        QTest::newRow("list") << Json::array({carta()}) << "" << "menuDish2" << "menuEmpty";
        QTest::newRow("no match keeps field and hint") << Json::array({carta()}) << "zzz" << "menuHint" << "menuDish2";
        QTest::newRow("empty") << Json::array({menu("Vuoto", Json::array())}) << "" << "menuEmpty" << "menuList";
    }
    void pageLoads()
    {
        QFETCH(Json, menus);
        QFETCH(QString, query);
        QFETCH(QString, shown);
        QFETCH(QString, hidden);
        Fixture f(config(menus, Json::array({"d2"})));
        auto owned = f.page();
        MenuPageState *state = owned.get();
        MenuFrame frame("features/menu/MenuPage.qml", state, f.h.c.read(dialogsProvider).get());
        QVERIFY2(frame.root(), qPrintable(frame.errors()));
        state->setQuery(query);
        QQuickItem *root = frame.root();
        QQuickItem *item = nullptr;
        QTRY_VERIFY((item = itemNamed(root, shown)));
        QTRY_VERIFY(item->isVisible());
        QQuickItem *other = itemNamed(root, hidden);
        QVERIFY(!other || !other->isVisible());
    }

    // A keystroke in the search keeps the field's focus and the cards that still match: the
    // list drops and inserts rows, it is not made again.
    void searchKeystrokeKeepsFocusAndCards()
    {
        Fixture f(config(Json::array({carta(), menu("Giorno", Json::array({section("Oggi", Json::array({dish("Zuppa", "d9")}))}))})));
        auto owned = f.page();
        MenuPageState *state = owned.get();
        MenuFrame frame("features/menu/MenuPage.qml", state, f.h.c.read(dialogsProvider).get());
        QVERIFY2(frame.root(), qPrintable(frame.errors()));
        QQuickItem *root = frame.root();
        QQuickItem *carbonara = nullptr;
        QTRY_VERIFY((carbonara = itemNamed(root, "menuDish2")) && carbonara->isVisible());
        QQuickItem *field = itemNamed(root, "menuSearch");
        QVERIFY(field);
        QMetaObject::invokeMethod(field, "focusField");
        QTRY_VERIFY(holdsFocus(field));
        QSignalSpy resets(state->rowModel(), &QAbstractItemModel::modelReset);
        QTest::keyClick(frame.qml().window(), Qt::Key_C);
        QCOMPARE(state->query(), QStringLiteral("c"));
        QTest::keyClick(frame.qml().window(), Qt::Key_A);
        QCOMPARE(describe(state->rows()), (QStringList{"M Alla carta", "S PRIMI", "D Carbonara"}));
        QVERIFY(holdsFocus(field));
        QCOMPARE(resets.size(), 0);
        QCOMPARE(itemNamed(root, "menuDish2"), carbonara);
    }

    // The state may be collected while a marking is on the wire (its page closed): the answer
    // then touches nothing.
    void answerAfterTheStateWentIsIgnored()
    {
        Fixture f;
        f.h.cloud.on("POST", kAvailability, CloudReply::held(CloudReply::json(Json{{"message", "No"}}, 500)));
        auto page = f.page();
        auto marking = page->set("d1", "today");
        QTRY_COMPARE(f.posts().size(), 1);
        page.reset();
        f.h.cloud.releaseHeld();
        await(std::move(marking));
        QVERIFY(f.snack().isEmpty());
    }

    void terminaSheetMarksTheChosenScope()
    {
        Fixture f;
        f.h.cloud.on("POST", kAvailability, CloudReply::json(Json::object()));
        auto owned = f.page();
        MenuPageState *state = owned.get();
        MenuFrame frame("features/menu/MenuPage.qml", state, f.h.c.read(dialogsProvider).get());
        QVERIFY2(frame.root(), qPrintable(frame.errors()));
        QQuickItem *root = frame.root();
        QQuickItem *button = nullptr;
        QTRY_VERIFY((button = itemNamed(root, "menuTermina2")));
        QTRY_VERIFY(button->isVisible());
        frame.click(button);
        frame.click(frame.sheetRow("terminaScope_dinner"));
        QTRY_COMPARE(f.posts().size(), 1);
        QCOMPARE_JSON(f.posts().first().json(), (Json{{"itemId", "d1"}, {"scope", "dinner"}}));
        QVERIFY(state->soldOut().contains("d1"));
    }
};

QTEST_MAIN(TestMenuPage)
#include "tst_menu_page.moc"
