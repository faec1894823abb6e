// Arrow keys in the content area: the step a direction picks among the controls of a page, and
// in the shell the focus moving within the page on top and stopping at its edges, never
// reaching the rail, a hidden tab or the page below.

#include "features/home/content_focus.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include "features/home/home_shell.h"
#include "home_fixture.h"
#include "qml_test.h"

using namespace qv;
using namespace qv::test;

Q_DECLARE_METATYPE(qv::FocusDirection)

namespace {

QString focusedName(QQuickWindow *window)
{
    QQuickItem *item = window->activeFocusItem();
    while (item && item->objectName().isEmpty())
        item = item->parentItem();
    return item ? item->objectName() : QString();
}

// The named item or one of its ancestors holds the focus's item.
bool focusWithin(QQuickWindow *window, QQuickItem *item)
{
    QQuickItem *focused = window->activeFocusItem();
    return focused && (focused == item || item->isAncestorOf(focused));
}

}  // namespace

class TestContentFocus : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void stepsOfADirection_data();
    void stepsOfADirection();
    void arrowsStayInThePushedPage();
    void arrowsStayInTheShownTab();
};

void TestContentFocus::stepsOfADirection_data()
{
    QTest::addColumn<QList<QRectF>>("candidates");
    QTest::addColumn<qv::FocusDirection>("direction");
    QTest::addColumn<int>("expected");  // index among the candidates, -1 for none (the edge)
    // Every case starts from (100, 100) 50 x 20.
    QTest::newRow("right along the row") << QList<QRectF>{{300, 100, 50, 20}, {200, 100, 50, 20}} << FocusDirection::Right << 1;
    QTest::newRow("nothing that way: the edge")
        << QList<QRectF>{{0, 100, 50, 20}, {100, 0, 50, 20}} << FocusDirection::Right << -1;
    QTest::newRow("the row beats a nearer diagonal")
        << QList<QRectF>{{160, 130, 50, 20}, {400, 105, 50, 20}} << FocusDirection::Right << 1;
    QTest::newRow("ahead beats far to the side")
        << QList<QRectF>{{160, 200, 50, 20}, {600, 130, 50, 20}} << FocusDirection::Down << 0;
    QTest::newRow("up takes the nearest row") << QList<QRectF>{{100, 0, 50, 20}, {100, 50, 50, 20}} << FocusDirection::Up << 1;
    QTest::newRow("a box around it is no step") << QList<QRectF>{{50, 50, 300, 200}} << FocusDirection::Left << -1;
    QTest::newRow("an overlapping neighbour is") << QList<QRectF>{{80, 100, 50, 20}} << FocusDirection::Left << 0;
    QTest::newRow("down past a row that is only to the side")
        << QList<QRectF>{{300, 100, 50, 20}, {120, 180, 50, 20}} << FocusDirection::Down << 1;
}

void TestContentFocus::stepsOfADirection()
{
    QFETCH(QList<QRectF>, candidates);
    QFETCH(qv::FocusDirection, direction);
    QFETCH(int, expected);
    const std::optional<qsizetype> next = nextInDirection({100, 100, 50, 20}, candidates, direction);
    QCOMPARE(next ? int(*next) : -1, expected);
}

void TestContentFocus::arrowsStayInThePushedPage()
{
    HomeFixture f;
    auto shell =
        std::make_unique<HomeShellState>(f.c(), UserSite::fromJson(Json::parse(R"({"id":"s1","modules":["prenotazioni"]})")));
    QmlLoad qml(QmlLoad::Warnings::Fail, {1280, 720});
    QObject *page =
        qml.load("features/home/HomeShell.qml", {{"pageState", QVariant::fromValue(shell.get())}, {"animated", false}});
    QVERIFY2(page, qPrintable(qml.errorString()));
    auto *root = qobject_cast<QQuickItem *>(page);
    shell->pushPage({QUrl::fromLocalFile(QFINDTESTDATA("FocusGrid.qml")), {}});
    QQuickItem *grid = nullptr;
    QTRY_VERIFY((grid = itemNamed(root, QStringLiteral("focusGrid"))) && grid->isVisible());
    QQuickWindow *window = qml.window();
    QQuickItem *navigator = itemNamed(root, QStringLiteral("contentNavigator"));
    QTRY_VERIFY(!navigator->property("busy").toBool());
    QTRY_VERIFY(itemNamed(root, QStringLiteral("grid_a")));
    itemNamed(root, QStringLiteral("grid_a"))->forceActiveFocus();
    QCOMPARE(focusedName(window), u"grid_a"_qs);

    auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers, const char *then) {
        QTest::keyClick(window, key, modifiers);
        QVERIFY2(focusWithin(window, grid), qPrintable(focusedName(window)));
        QCOMPARE(focusedName(window), QLatin1String(then));
    };
    press(Qt::Key_Left, Qt::NoModifier, "grid_a");  // the page's left edge: not into the rail
    press(Qt::Key_Up, Qt::NoModifier, "grid_a");
    press(Qt::Key_Right, Qt::NoModifier, "grid_b");
    // The arrows are the keyboard's: the control reached shows its focus ring.
    QVERIFY(focusRingShown(window));
    press(Qt::Key_Down, Qt::NoModifier, "grid_d");
    press(Qt::Key_Right, Qt::NoModifier, "grid_d");
    press(Qt::Key_Left, Qt::ControlModifier, "grid_d");  // not an arrow step
    press(Qt::Key_Left, Qt::KeypadModifier, "grid_c");
    press(Qt::Key_Down, Qt::NoModifier, "grid_field");
    // An arrow the field uses stays in the field.
    itemNamed(root, QStringLiteral("grid_field"))->setProperty("cursorPosition", 0);
    press(Qt::Key_Right, Qt::NoModifier, "grid_field");
    press(Qt::Key_Down, Qt::NoModifier, "grid_field");  // the bottom edge
    press(Qt::Key_Up, Qt::NoModifier, "grid_c");
    QCOMPARE(itemNamed(root, QStringLiteral("grid_field"))->property("cursorPosition").toInt(), 1);
    QVERIFY2(qml.clean(), qPrintable(qml.errorString()));
}

void TestContentFocus::arrowsStayInTheShownTab()
{
    HomeFixture f;
    auto shell = std::make_unique<HomeShellState>(
        f.c(), UserSite::fromJson(Json::parse(R"({"id":"s1","modules":["prenotazioni","form-contatto"]})")));
    QmlLoad qml(QmlLoad::Warnings::Fail, {1280, 720});
    QObject *page =
        qml.load("features/home/HomeShell.qml", {{"pageState", QVariant::fromValue(shell.get())}, {"animated", false}});
    QVERIFY2(page, qPrintable(qml.errorString()));
    auto *root = qobject_cast<QQuickItem *>(page);
    QQuickItem *home = nullptr;
    QTRY_VERIFY((home = itemNamed(root, QStringLiteral("tab_home"))) && home->isVisible());
    QList<QQuickItem *> controls;
    QTRY_VERIFY((controls = focusableIn(home)).size() > 2);
    controls.first()->forceActiveFocus();
    QQuickWindow *window = qml.window();
    QVERIFY(focusWithin(window, home));
    // Arrows go round the dashboard's controls and never leave it.
    QSet<QQuickItem *> reached{window->activeFocusItem()};
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Left, Qt::Key_Left, Qt::Key_Left, Qt::Key_Up,
                        Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up}) {
        QTest::keyClick(window, key);
        QVERIFY2(focusWithin(window, home), qPrintable(focusedName(window)));
        reached.insert(window->activeFocusItem());
    }
    QVERIFY(reached.size() > 1);
    QVERIFY2(qml.clean(), qPrintable(qml.errorString()));
}

QTEST_MAIN(TestContentFocus)
#include "tst_content_focus.moc"
