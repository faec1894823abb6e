// The restaurant's menus: defaults, the keys a section or dish keeps for the editor, the
// sold-out set, and the wrong types that fail the whole view.
#include "models/menu.h"

#include "../record_fields.h"
#include "json_compare.h"

#include <QTest>

using namespace qv;
using qv::test::parsed;

namespace {
const QVariant null;
}

class TestMenuRecords : public QObject {
    Q_OBJECT
public:

private Q_SLOTS:
    void dish_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QVariantMap>("fields");
        QTest::addColumn<QByteArray>("extra");
        QTest::newRow("empty: defaults")
            << QByteArray("{}")
            << QVariantMap{{"id", null}, {"name", ""}, {"description", null}, {"priceCents", null}, {"tags", QStringList()}}
            << QByteArray("{}");
        QTest::newRow("named keys only: nothing extra")
            << QByteArray(R"({"id":"d1","name":"Carbonara","description":"guanciale","priceCents":1200.9,"tags":["piccante"]})")
            << QVariantMap{{"id", "d1"},
                           {"name", "Carbonara"},
                           {"description", "guanciale"},
                           {"priceCents", 1200},
                           {"tags", QStringList{"piccante"}}}
            << QByteArray("{}");
        QTest::newRow("two other keys kept as they are, null included")
            << QByteArray(R"({"allergens":[1,7],"name":"Tiramisù","photo":null,"id":"d2"})")
            << QVariantMap{{"name", "Tiramisù"}, {"id", "d2"}} << QByteArray(R"({"allergens":[1,7],"photo":null})");
    }
    void dish()
    {
        QFETCH(QByteArray, json);
        QFETCH(QVariantMap, fields);
        QFETCH(QByteArray, extra);
        const auto dish = MenuItemM::fromJson(parsed(json));
        QCOMPARE_FIELDS(dish, fields);
        QCOMPARE_JSON(dish.extra(), parsed(extra));
    }

    void menus()
    {
        const auto v = MenuConfigView::fromJson(parsed(R"({"liveMenuUrl":"menu.bar.it","updatedAt":"2025-03-01",
            "soldOut":["d2","d1","d2"],
            "menus":[{"title":"Pranzo"},
                     {"title":"Degustazione","type":"fisso","active":false,"note":"bevande escluse","priceCents":4500,
                      "sections":[{"title":"Antipasti","layout":"grid","items":[{"id":"d1","name":"Bruschetta"}]},
                                  {"title":"Dolci"}]},
                     {"type":"brunch"}]})"));
        QCOMPARE(v.menus().size(), 3);
        QCOMPARE_FIELDS(v.menus()[0],
                        (QVariantMap{{"title", "Pranzo"},
                                     {"type", "carta"},
                                     {"active", true},
                                     {"note", null},
                                     {"priceCents", null},
                                     {"sections", QVariantList()}}));
        QCOMPARE_FIELDS(v.menus()[1],
                        (QVariantMap{{"type", "fisso"}, {"active", false}, {"note", "bevande escluse"}, {"priceCents", 4500}}));
        QCOMPARE(v.menus()[2].type(), QStringLiteral("brunch"));  // another word stays

        const auto &sections = v.menus()[1].sections();
        QCOMPARE(sections.size(), 2);
        QCOMPARE(sections[0].title(), QStringLiteral("Antipasti"));
        QCOMPARE_JSON(sections[0].extra(), (Json{{"layout", "grid"}}));
        QCOMPARE(sections[0].items().size(), 1);
        QCOMPARE_JSON(sections[1].extra(), Json::object());
        QCOMPARE(sections[1].items().size(), 0);

        QCOMPARE(v.soldOut(), (QStringList{"d2", "d1"}));  // each once, in list order
        QVERIFY(v.isSoldOut("d1"));
        QVERIFY(!v.isSoldOut("d3"));

        const auto empty = MenuConfigView::fromJson(parsed("{}"));
        QVERIFY(empty.menus().isEmpty());
        QVERIFY(empty.soldOut().isEmpty());
    }

    void wrongTypesFail_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("a sold-out number") << QByteArray(R"({"soldOut":["d1",3]})");
        QTest::newRow("soldOut a text") << QByteArray(R"({"soldOut":"d1"})");
        QTest::newRow("a menu not an object") << QByteArray(R"({"menus":["Pranzo"]})");
        QTest::newRow("menus an object") << QByteArray(R"({"menus":{}})");
        QTest::newRow("a section not an object") << QByteArray(R"({"menus":[{"sections":[null]}]})");
        QTest::newRow("a dish not an object") << QByteArray(R"({"menus":[{"sections":[{"items":[1]}]}]})");
        QTest::newRow("a tag a number") << QByteArray(R"({"menus":[{"sections":[{"items":[{"tags":[1]}]}]}]})");
        QTest::newRow("a dish id a number") << QByteArray(R"({"menus":[{"sections":[{"items":[{"id":5}]}]}]})");
        QTest::newRow("a price a text") << QByteArray(R"({"menus":[{"priceCents":"45"}]})");
        QTest::newRow("active a text") << QByteArray(R"({"menus":[{"active":"no"}]})");
        QTest::newRow("a section title a number") << QByteArray(R"({"menus":[{"sections":[{"title":1}]}]})");
        QTest::newRow("updatedAt a number") << QByteArray(R"({"updatedAt":1})");
        QTest::newRow("liveMenuUrl a list") << QByteArray(R"({"liveMenuUrl":[]})");
    }
    void wrongTypesFail()
    {
        QFETCH(QByteArray, json);
        QVERIFY_THROWS_EXCEPTION(FormatError, MenuConfigView::fromJson(parsed(json)));
    }

    // A dish or a section read on its own must be an object too: any other value
    // fails as a wrong type, not with the JSON library's own error.
    void notAnObjectFails_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("a list") << QByteArray(R"([{"name":"Carbonara"}])");
        QTest::newRow("a number") << QByteArray("12");
        QTest::newRow("a text") << QByteArray(R"("Carbonara")");
        QTest::newRow("null") << QByteArray("null");
    }
    void notAnObjectFails()
    {
        QFETCH(QByteArray, json);
        QVERIFY_THROWS_EXCEPTION(FormatError, MenuItemM::fromJson(parsed(json)));
        QVERIFY_THROWS_EXCEPTION(FormatError, MenuSectionM::fromJson(parsed(json)));
    }
};

QTEST_GUILESS_MAIN(TestMenuRecords)
#include "tst_menu_records.moc"
