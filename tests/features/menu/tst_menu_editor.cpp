// The menu editor against the fake cloud: what a save sends for each edit, key order included;
// the keys it does not name sent back; a failed save keeping every change; the typed prices;
// the page in QML (a keystroke keeps the field and redraws one header); the path from the
// editor's save to the menu page's list.

#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include <functional>

#include "await.h"
#include "json_compare.h"
#include "core/qv_dialogs.h"
#include "core/qv_snackbar.h"
#include "features/menu/menu_editor_page.h"
#include "features/menu/menu_page.h"
#include "menu_frame.h"
#include "qml_test.h"
#include "session_harness.h"
#include "state/data_providers.h"

using namespace qv;
using namespace qv::test;
using qv::menu_editor::ItemDraft;
using qv::menu_editor::MenuDraft;
using qv::menu_editor::SectionDraft;

using Edit = std::function<void(MenuEditorPageState &)>;
Q_DECLARE_METATYPE(Edit)

namespace {

const QString kConfig = QStringLiteral("/api/me/sites/s1/modules/menu-ristorante/config");

UserSite site()
{
    return UserSite::fromJson(Json{{"id", "s1"}, {"businessType", "ristorante"}, {"modules", Json::array({"menu-ristorante"})}});
}

QList<RestaurantMenuM> records(const Json &menus)
{
    QList<RestaurantMenuM> out;
    for (const Json &menu : menus)
        out.append(RestaurantMenuM::fromJson(menu));
    return out;
}

Json fisso()
{
    return Json{{"title", "Pranzo di lavoro"},
                {"type", "fisso"},
                {"active", false},
                {"priceCents", 2500},
                {"sections", Json::array({Json{{"title", "Primo"}, {"items", Json::array({Json{{"name", "Lasagna"}}, Json{{"name", "Risotto"}}})}}})}};
}

// The menu, section and dish of a one-menu editor.
MenuDraft *menuAt(MenuEditorPageState &e, int i = 0) { return e.menus().at(i); }
SectionDraft *sectionAt(MenuEditorPageState &e, int s = 0) { return menuAt(e)->sections().at(s); }
ItemDraft *itemAt(MenuEditorPageState &e, int s = 0, int i = 0) { return sectionAt(e, s)->items().at(i); }

class Fixture {
public:
    Fixture() { h.storeSession(QStringLiteral("T1")); }
    std::unique_ptr<MenuEditorPageState> editor(const Json &menus)
    {
        return std::make_unique<MenuEditorPageState>(h.c, site(), records(menus));
    }
    QString snack() { return h.c.read(snackbarProvider)->text(); }
    SessionHarness h;
};

}  // namespace

class TestMenuEditor : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // From the menus read and the edits made to exactly what the PUT carries.
    void saveSends_data()
    {
        QTest::addColumn<Json>("menus");
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<Json>("sent");
        const Edit none = [](MenuEditorPageState &) {};
        QTest::newRow("new menu emptied, its dish unnamed: sent with an empty section")
            << Json::array() << Edit([](MenuEditorPageState &e) {
                   e.addMenu("giorno");
                   menuAt(e)->setTitle("  ");
               })
            << Json::array({Json{{"title", ""}, {"type", "giorno"}, {"active", true}, {"sections", Json::array({Json{{"title", ""}, {"items", Json::array()}}})}}});
        QTest::newRow("empty title and no dish: not sent")
            << Json::array({Json{{"title", ""}, {"type", "carta"}, {"sections", Json::array({Json{{"title", "Vuota"}, {"items", Json::array()}}})}}, fisso()})
            << none
            << Json::array({Json{{"title", "Pranzo di lavoro"},
                                 {"type", "fisso"},
                                 {"active", false},
                                 {"priceCents", 2500},
                                 {"sections", Json::array({Json{{"title", "Primo"}, {"items", Json::array({Json{{"name", "Lasagna"}}, Json{{"name", "Risotto"}}})}}})}}});
        QTest::newRow("a blank dish name drops the dish, not its section")
            << Json::array() << Edit([](MenuEditorPageState &e) {
                   e.addMenu("carta");
                   itemAt(e)->setName("   ");
                   itemAt(e)->setPriceText("5");
                   sectionAt(e)->setTitle(" Primi ");
               })
            << Json::array({Json{{"title", "Alla carta"}, {"type", "carta"}, {"active", true}, {"sections", Json::array({Json{{"title", "Primi"}, {"items", Json::array()}}})}}});
        QTest::newRow("fixed switched to carta sends no price")
            << Json::array({fisso()}) << Edit([](MenuEditorPageState &e) { menuAt(e)->setType("carta"); })
            << Json::array({Json{{"title", "Pranzo di lavoro"},
                                 {"type", "carta"},
                                 {"active", false},
                                 {"sections", Json::array({Json{{"title", "Primo"}, {"items", Json::array({Json{{"name", "Lasagna"}}, Json{{"name", "Risotto"}}})}}})}}});
        QTest::newRow("and back to fisso sends it again, an empty type choice keeps it")
            << Json::array({fisso()}) << Edit([](MenuEditorPageState &e) {
                   menuAt(e)->setType("carta");
                   menuAt(e)->setType("fisso");
                   menuAt(e)->setType("");
                   menuAt(e)->toggleActive();
               })
            << Json::array({Json{{"title", "Pranzo di lavoro"},
                                 {"type", "fisso"},
                                 {"active", true},
                                 {"priceCents", 2500},
                                 {"sections", Json::array({Json{{"title", "Primo"}, {"items", Json::array({Json{{"name", "Lasagna"}}, Json{{"name", "Risotto"}}})}}})}}});
        QTest::newRow("unnamed keys of sections and dishes back unchanged, of the menu not")
            << Json::array({Json{{"title", "Carta"},
                                 {"layout", "menu-own"},
                                 {"type", "carta"},
                                 {"sections", Json::array({Json{{"title", "Primi"},
                                                                {"layout", "griglia"},
                                                                {"items", Json::array({Json{{"allergeni", Json::array({"glutine"})},
                                                                                            {"name", "Ragù"},
                                                                                            {"id", "d1"},
                                                                                            {"foto", Json{{"w", 3}}},
                                                                                            {"tags", Json::array({"piccante", "chef"})}}})}}})}}})
            << Edit([](MenuEditorPageState &e) { itemAt(e)->setName("Ragù della casa"); })
            << Json::array({Json{{"title", "Carta"},
                                 {"type", "carta"},
                                 {"active", true},
                                 {"sections", Json::array({Json{{"layout", "griglia"},
                                                                {"title", "Primi"},
                                                                {"items", Json::array({Json{{"allergeni", Json::array({"glutine"})},
                                                                                            {"foto", Json{{"w", 3}}},
                                                                                            {"id", "d1"},
                                                                                            {"name", "Ragù della casa"},
                                                                                            {"tags", Json::array({"piccante", "chef"})}}})}}})}}});
        QTest::newRow("blank description and note left out, no tags left out, trimmed texts")
            << Json::array({Json{{"title", " Carta "},
                                 {"type", "carta"},
                                 {"note", "  "},
                                 {"sections", Json::array({Json{{"title", "Primi"},
                                                                {"items", Json::array({Json{{"name", " Zuppa "}, {"description", "   "}, {"priceCents", 800}, {"tags", Json::array({"vegano"})}}})}}})}}})
            << Edit([](MenuEditorPageState &e) {
                   itemAt(e)->setTag("vegano", false);
                   itemAt(e)->setDescription(" ");
               })
            << Json::array({Json{{"title", "Carta"},
                                 {"type", "carta"},
                                 {"active", true},
                                 {"sections", Json::array({Json{{"title", "Primi"}, {"items", Json::array({Json{{"name", "Zuppa"}, {"priceCents", 800}}})}}})}}});
        QTest::newRow("every field of a new dish, in key order")
            << Json::array() << Edit([](MenuEditorPageState &e) {
                   e.addMenu("fisso");
                   menuAt(e)->setNote(" Bevande escluse ");
                   menuAt(e)->setPriceText("18,5");
                   itemAt(e)->setName("Gnocchi");
                   itemAt(e)->setDescription(" Al pesto ");
                   itemAt(e)->setTag("senza-glutine", true);
                   itemAt(e)->setTag("vegetariano", true);
                   itemAt(e)->setPriceText("9");
                   sectionAt(e)->addItem();
                   menuAt(e)->addSection();
               })
            << Json::array({Json{{"title", "Menù fisso"},
                                 {"type", "fisso"},
                                 {"active", true},
                                 {"note", "Bevande escluse"},
                                 {"priceCents", 1850},
                                 {"sections", Json::array({Json{{"title", ""},
                                                                {"items", Json::array({Json{{"name", "Gnocchi"},
                                                                                            {"description", "Al pesto"},
                                                                                            {"priceCents", 900},
                                                                                            {"tags", Json::array({"senza-glutine", "vegetariano"})}}})}},
                                                           Json{{"title", ""}, {"items", Json::array()}}})}}});
        QTest::newRow("an unknown type word sent back; removals reach the save")
            << Json::array({Json{{"title", "Degustazione"},
                                 {"type", "degustazione"},
                                 {"sections", Json::array({Json{{"title", "A"}, {"items", Json::array({Json{{"name", "Uno"}}, Json{{"name", "Due"}}})}},
                                                           Json{{"title", "B"}, {"items", Json::array()}}})}},
                            fisso()})
            << Edit([](MenuEditorPageState &e) {
                   sectionAt(e)->removeItem(0);
                   menuAt(e)->removeSection(1);
                   e.removeMenu(menuAt(e, 1));
               })
            << Json::array({Json{{"title", "Degustazione"},
                                 {"type", "degustazione"},
                                 {"active", true},
                                 {"sections", Json::array({Json{{"title", "A"}, {"items", Json::array({Json{{"name", "Due"}}})}}})}}});
    }
    void saveSends()
    {
        QFETCH(Json, menus);
        QFETCH(Edit, edit);
        QFETCH(Json, sent);
        Fixture f;
        f.h.cloud.on("PUT", kConfig, CloudReply::json(Json{{"ok", true}}));
        auto editor = f.editor(menus);
        QSignalSpy closing(editor.get(), &PageState::resultSet);
        edit(*editor);
        await(editor->saveMenus());
        const QList<RecordedRequest> puts = f.h.cloud.requestsTo("PUT", kConfig);
        QCOMPARE(puts.size(), 1);
        QCOMPARE_JSON(puts.first().json(), (Json{{"menus", sent}}));
        QCOMPARE(f.snack(), QStringLiteral("Menù salvato: il sito si aggiorna tra pochi minuti."));
        QCOMPARE(closing.size(), 1);
        QCOMPARE(closing.first().first(), QVariant(true));
        QVERIFY(editor->saving());  // the page closes with the flag still set
    }

    void failedSaveKeepsEveryChange()
    {
        Fixture f;
        f.h.cloud.on("PUT", kConfig, CloudReply::held(CloudReply::json(Json{{"message", "Menù non validi"}}, 500)));
        auto editor = f.editor(Json::array({fisso()}));
        QSignalSpy closing(editor.get(), &PageState::resultSet);
        menuAt(*editor)->setTitle("Pranzo veloce");
        editor->addMenu("carta");
        const Json before = editor->menusJson();
        editor->save();
        QTRY_COMPARE(f.h.cloud.heldCount(), 1);
        QVERIFY(editor->saving());
        QCOMPARE(editor->saveLabel(), QStringLiteral("Salvataggio…"));
        editor->save();  // a second press while saving sends nothing
        f.h.cloud.releaseHeld();
        QTRY_VERIFY(!editor->saving());
        QCOMPARE(editor->saveLabel(), QStringLiteral("Salva e pubblica sul sito"));
        QCOMPARE(f.snack(), QStringLiteral("Menù non validi"));
        QCOMPARE(closing.size(), 0);
        QCOMPARE_JSON(editor->menusJson(), before);
        QCOMPARE(f.h.cloud.count("PUT", kConfig), 1);
    }

    // What the card's header shows for a menu.
    void header_data()
    {
        QTest::addColumn<Json>("menu");
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<qreal>("opacity");
        QTest::addColumn<QString>("visibility");
        const Edit none = [](MenuEditorPageState &) {};
        QTest::newRow("fixed with a price, inactive") << fisso() << none << "Pranzo di lavoro"
                                                      << "Menù fisso · 2 piatti · 25.00 €" << 0.6 << "Mostra sul sito";
        QTest::newRow("price only for a fixed menu") << fisso() << Edit([](MenuEditorPageState &e) { menuAt(e)->setType("giorno"); })
                                                     << "Pranzo di lavoro" << "Menù del giorno · 2 piatti" << 0.6 << "Mostra sul sito";
        QTest::newRow("a typed price shows at once") << fisso() << Edit([](MenuEditorPageState &e) {
            menuAt(e)->setPriceText("19,9");
            menuAt(e)->toggleActive();
        }) << "Pranzo di lavoro" << "Menù fisso · 2 piatti · 19.90 €" << 1.0 << "Nascondi dal sito";
        QTest::newRow("empty title, unnamed dishes counted")
            << fisso() << Edit([](MenuEditorPageState &e) {
                   menuAt(e)->setTitle("");
                   sectionAt(e)->addItem();
                   menuAt(e)->addSection();
                   menuAt(e)->setPriceText("");
               })
            << "Nuovo menù" << "Menù fisso · 4 piatti" << 0.6 << "Mostra sul sito";
        QTest::newRow("an unknown type is its own label")
            << Json{{"title", "Sera"}, {"type", "degustazione"}, {"sections", Json::array()}} << none << "Sera"
            << "degustazione · 0 piatti" << 1.0 << "Nascondi dal sito";
    }
    void header()
    {
        QFETCH(Json, menu);
        QFETCH(Edit, edit);
        Fixture f;
        auto editor = f.editor(Json::array({menu}));
        edit(*editor);
        MenuDraft *draft = menuAt(*editor);
        QTEST(draft->heading(), "heading");
        QTEST(draft->summary(), "summary");
        QTEST(draft->cardOpacity(), "opacity");
        QTEST(draft->visibilityLabel(), "visibility");
        QVERIFY(!draft->open());
        QCOMPARE(draft->toggleTip(), QStringLiteral("Modifica"));
        draft->toggleOpen();
        QCOMPARE(draft->toggleTip(), QStringLiteral("Chiudi"));
    }

    // A typed price counts only when it is a finite number whose cents fit.
    void priceField_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QVariant>("cents");
        QTest::addColumn<QString>("shown");
        QTest::newRow("comma") << "12,5" << QVariant(qint64(1250)) << "12.50";
        QTest::newRow("point, rounded") << "0.125" << QVariant(qint64(13)) << "0.13";
        QTest::newRow("empty removes it") << "" << QVariant() << "";
        QTest::newRow("not a number") << "dodici" << QVariant() << "";
        QTest::newRow("inf") << "inf" << QVariant() << "";
        QTest::newRow("-inf") << "-inf" << QVariant() << "";
        QTest::newRow("nan") << "nan" << QVariant() << "";
        QTest::newRow("cents beyond qint64") << "1e17" << QVariant() << "";
    }
    void priceField()
    {
        QFETCH(QString, typed);
        QFETCH(QVariant, cents);
        QFETCH(QString, shown);
        Fixture f;
        auto editor = f.editor(Json::array({fisso()}));
        MenuDraft *menu = menuAt(*editor);
        ItemDraft *item = itemAt(*editor);
        item->setPriceText("7");
        menu->setPriceText(typed);
        item->setPriceText(typed);
        const auto value = [](const std::optional<qint64> &c) { return c ? QVariant(*c) : QVariant(); };
        QCOMPARE(value(menu->priceCents()), cents);
        QCOMPARE(value(item->priceCents()), cents);
        QCOMPARE(item->priceText(), shown);
        QCOMPARE(menu->toJson().contains("priceCents"), cents.isValid());
    }

    void chipsFollowTheTags()
    {
        Fixture f;
        auto editor = f.editor(Json::array({Json{{"title", "Carta"}, {"sections", Json::array({Json{{"title", "A"}, {"items", Json::array({Json{{"name", "Uno"}, {"tags", Json::array({"chef", "vegano"})}}})}}})}}}));
        ItemDraft *item = itemAt(*editor);
        const auto selected = [item] {
            QStringList out;
            for (const QVariant &chip : item->chips())
                if (chip.toMap().value("selected").toBool())
                    out.append(chip.toMap().value("label").toString());
            return out;
        };
        QCOMPARE(item->chips().size(), 4);  // "chef" has no chip
        QCOMPARE(selected(), QStringList{"Vegano"});
        item->setTag("piccante", true);
        item->setTag("vegano", false);
        QCOMPARE(selected(), QStringList{"Piccante"});
        QCOMPARE(item->tags(), (QStringList{"chef", "piccante"}));
    }

    void typeAndActionSheets_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("active");
        QTest::addColumn<int>("menus");
        QTest::newRow("type chosen") << "menuChoice_giorno" << "giorno" << false << 1;
        QTest::newRow("hide or show") << "menuChoice_hide" << "fisso" << true << 1;
        QTest::newRow("delete") << "menuChoice_delete" << "" << false << 0;
    }
    void typeAndActionSheets()
    {
        QFETCH(QString, choice);
        QFETCH(QString, type);
        QFETCH(bool, active);
        QFETCH(int, menus);
        Fixture f;
        auto owned = f.editor(Json::array({fisso()}));
        MenuEditorPageState *editor = owned.get();
        MenuFrame frame("features/menu/MenuEditorPage.qml", editor, f.h.c.read(dialogsProvider).get());
        QVERIFY2(frame.root(), qPrintable(frame.errors()));
        QQuickItem *card = nullptr;
        QTRY_VERIFY((card = itemNamed(frame.root(), "menuCard0")));
        if (choice.contains("_giorno")) {
            frame.click(itemNamed(card, "menuToggle"));
            QTRY_VERIFY(itemNamed(card, "menuTypeField"));
            frame.click(itemNamed(card, "menuTypeField"));
        } else {
            frame.click(itemNamed(card, "menuMore"));
        }
        frame.click(frame.sheetRow(choice));
        QTRY_COMPARE(int(editor->menus().size()), menus);
        if (menus) {
            QTRY_COMPARE(menuAt(*editor)->type(), type);
            QCOMPARE(menuAt(*editor)->active(), active);
        }
    }

    void pageLoadsAndAKeystrokeRedrawsOneHeader()
    {
        Fixture f;
        auto owned = f.editor(Json::array({fisso(), fisso()}));
        MenuEditorPageState *editor = owned.get();
        QmlLoad qml(QmlLoad::Warnings::Fail, {390, 844});
        QQuickItem *stack = qml.loadPushed("features/menu/MenuEditorPage.qml", editor);
        QVERIFY2(stack, qPrintable(qml.errorString()));
        QQuickItem *first = nullptr;
        QQuickItem *second = nullptr;
        QTRY_VERIFY((first = itemNamed(stack, "menuCard0")) && (second = itemNamed(stack, "menuCard1")));
        QCOMPARE(first->opacity(), 0.6);
        editor->addMenu("fisso");  // opens at once, with its fields
        QQuickItem *third = nullptr;
        QTRY_VERIFY((third = itemNamed(stack, "menuCard2")));
        QTRY_VERIFY(itemNamed(third, "menuTitleField"));
        QQuickItem *field = itemNamed(third, "menuTitleField");
        QVERIFY(itemNamed(third, "menuPriceField")->isVisible());
        QVERIFY(itemNamed(third, "dishTag_vegano"));
        QVERIFY(!itemNamed(first, "menuTitleField"));  // closed cards hold no fields
        first = itemNamed(stack, "menuCard0");

        QSignalSpy otherHeader(menuAt(*editor, 0), &MenuDraft::headerChanged);
        QSignalSpy menus(editor, &MenuEditorPageState::menusChanged);
        field->forceActiveFocus();
        field->setProperty("cursorPosition", 4);
        QTest::keyClick(qml.window(), Qt::Key_X);
        QCOMPARE(menuAt(*editor, 2)->title(), QStringLiteral("Menùx fisso"));
        QCOMPARE(itemNamed(third, "menuHeading")->property("text").toString(), QStringLiteral("Menùx fisso"));
        QVERIFY(field->hasActiveFocus());
        QCOMPARE(field->property("cursorPosition").toInt(), 5);
        QCOMPARE(itemNamed(stack, "menuCard2"), third);  // the card itself stays
        QCOMPARE(itemNamed(stack, "menuCard0"), first);
        QCOMPARE(otherHeader.size(), 0);
        QCOMPARE(menus.size(), 0);
    }

    void emptyEditorLoads()
    {
        Fixture f;
        auto owned = f.editor(Json::array());
        MenuEditorPageState *editor = owned.get();
        QmlLoad qml(QmlLoad::Warnings::Fail, {1280, 720});
        QQuickItem *stack = qml.loadPushed("features/menu/MenuEditorPage.qml", editor);
        QVERIFY2(stack, qPrintable(qml.errorString()));
        QQuickItem *empty = nullptr;
        QTRY_VERIFY((empty = itemNamed(stack, "menuEditorEmpty")) && empty->isVisible());
        editor->addMenu("carta");
        QTRY_VERIFY(!empty->isVisible());
    }

    // The menu page opens the editor with every menu; its save reaches the page's list.
    void savedDishReachesTheMenuPage()
    {
        Fixture f;
        auto cloudMenus = std::make_shared<Json>(Json::array({fisso(), Json{{"title", "Carta"}, {"type", "carta"}, {"sections", Json::array({Json{{"title", "Primi"}, {"items", Json::array({Json{{"id", "d1"}, {"name", "Carbonara"}}})}}})}}}));
        f.h.cloud.onHandler("GET", kConfig, [cloudMenus](const RecordedRequest &) {
            return CloudReply::json(Json{{"menus", *cloudMenus}, {"soldOut", Json::array()}});
        });
        f.h.cloud.onHandler("PUT", kConfig, [cloudMenus](const RecordedRequest &r) {
            *cloudMenus = r.json()["menus"];
            return CloudReply::json(Json{{"ok", true}});
        });
        MenuPageState page(f.h.c, site());
        QTRY_VERIFY(page.editEnabled());
        // The menu page keeps the editor's state until the editor goes.
        QPointer<MenuEditorPageState> editor;
        connect(&page, &PageState::pageRequested, this, [&editor](const QUrl &url, const QVariantMap &props) {
            QCOMPARE(url, moduleFile("features/menu/MenuEditorPage.qml"));
            editor = qobject_cast<MenuEditorPageState *>(props.value("pageState").value<QObject *>());
        });
        page.openEditor();
        QVERIFY(editor);
        QCOMPARE(editor->menus().size(), 2);  // the inactive one too
        SectionDraft *primi = editor->menus().at(1)->sections().at(0);
        primi->addItem();
        primi->items().last()->setName("Gricia");
        await(editor->saveMenus());
        QTRY_VERIFY(page.rows().size() == 4 && page.rows().last().text == QStringLiteral("Gricia"));
        QCOMPARE(f.h.cloud.count("GET", kConfig), 2);
    }
};

QTEST_MAIN(TestMenuEditor)
#include "tst_menu_editor.moc"
