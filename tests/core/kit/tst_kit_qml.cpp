// The kit's QML: every component loads without a warning, and the parts with behaviour of
// their own (header back button, dialog host, snack bar host, masonry, markdown, pull to
// refresh) do what their C++ side decided; text from outside shows as it came.

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "await.h"
#include "core/mascot_motion.h"
#include "core/qv.h"
#include "core/qv_dialogs.h"
#include "core/qv_pickers.h"
#include "core/qv_snackbar.h"
#include "core/theme.h"
#include "picture_server.h"
#include "qml_test.h"

using namespace qv;
using qv::test::PictureServer;
using qv::test::QmlLoad;

namespace {

// The first item of the tree under `root` (itself included) that `pick` accepts.
QQuickItem *findFirst(QQuickItem *root, const std::function<bool(QQuickItem *)> &pick)
{
    if (!root)
        return nullptr;
    if (pick(root))
        return root;
    const auto children = root->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *hit = findFirst(child, pick))
            return hit;
    }
    return nullptr;
}

// Every item of the tree under `root` (itself included) that `pick` accepts.
QList<QQuickItem *> findAll(QQuickItem *root, const std::function<bool(QQuickItem *)> &pick)
{
    QList<QQuickItem *> out;
    if (pick(root))
        out.append(root);
    const auto children = root->childItems();
    for (QQuickItem *child : children)
        out.append(findAll(child, pick));
    return out;
}

QQuickItem *findByText(QQuickItem *root, const QString &text)
{
    return findFirst(root, [&](QQuickItem *i) { return i->isVisible() && i->property("text").toString() == text; });
}

QQuickItem *findItem(QQuickItem *root, const QString &name)
{
    return findFirst(root, [&](QQuickItem *i) { return i->objectName() == name; });
}

// The nearest ancestor (or the item itself) that is a button.
QQuickItem *buttonOf(QQuickItem *item)
{
    for (; item; item = item->parentItem()) {
        if (item->inherits("QQuickAbstractButton"))
            return item;
    }
    return nullptr;
}

// Clicks the middle of `item` once it has moved into the window (sheets slide in).
void click(QQuickItem *item)
{
    QVERIFY(item);
    auto centre = [item] { return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint(); };
    const QRect inside(QPoint(), item->window()->size());
    QTRY_VERIFY(inside.contains(centre()));
    QTest::mouseClick(item->window(), Qt::LeftButton, {}, centre());
}

QList<QQuickItem *> itemsNamed(QQuickItem *root, const char *className)
{
    QList<QQuickItem *> out;
    if (!root)
        return out;
    if (QByteArray(root->metaObject()->className()).startsWith(className))
        out.append(root);
    const auto children = root->childItems();
    for (QQuickItem *child : children)
        out.append(itemsNamed(child, className));
    return out;
}

// A dialog host on its own window, over its own QvDialogs.
struct DialogHost {
    QvDialogs dialogs;
    QmlLoad qml{QmlLoad::Warnings::Fail, {420, 760}};
    QQuickItem *root =
        qobject_cast<QQuickItem *>(qml.load("core/QvDialogHost.qml", {{"dialogs", QVariant::fromValue(&dialogs)}}));
};

// A page's guard whose answer the test sets; counts how often it was asked.
class Guard : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE bool mayLeave()
    {
        ++asked;
        return may;
    }
    bool may = true;
    int asked = 0;
};

}  // namespace

class TstKitQml : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    QUrl writeQml(const QString &name, const QByteArray &text) { return qv::test::writeQml(dir, name, text); }

    // `item` (showing `root.markup`) in a page with a snack bar `bar` and a probe picture.
    QQuickItem *loadBeside(QmlLoad &qml, const QByteArray &item, const QVariantMap &props)
    {
        const QUrl url = writeQml(QStringLiteral("Probed%1.qml").arg(++written),
                                  "import QtQuick\nimport Quorvel\nItem {\n    id: root\n    property string markup\n"
                                  "    property QvSnackbar bar: null\n    property url probe\n"
                                  "    property alias probeStatus: probeImage.status\n" +
                                      item + "\n    Image { id: probeImage; source: root.probe }\n}\n");
        return qobject_cast<QQuickItem *>(qml.load(url, props));
    }
    // A picture asked for after the page was drawn, through the same loader: once it is in,
    // anything the page had asked for would have come in before it. True when it was the only one.
    static bool probeIsAllFetched(QQuickItem *root, const PictureServer &server)
    {
        root->setProperty("probe", QUrl(server.url(QStringLiteral("/probe"))));
        if (!QTest::qWaitFor([&] { return root->property("probeStatus").toInt() == 1; }))  // Image.Ready
            return false;
        if (server.paths != QStringList{QStringLiteral("/probe")} || server.connections != 1) {
            qWarning() << "fetched:" << server.paths << server.connections << "connections";
            return false;
        }
        return true;
    }
    int written = 0;

private Q_SLOTS:
    void initTestCase() { loadAppFonts(QStringLiteral(QUORVEL_SOURCE_ASSETS "/fonts")); }

    void componentsLoadClean_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QVariantMap>("props");
        QTest::newRow("icon") << "core/QvIcon.qml" << QVariantMap{{"name", "search"}};
        QTest::newRow("button") << "core/QvButton.qml" << QVariantMap{{"text", "Accedi"}, {"busy", true}};
        QTest::newRow("outlined button") << "core/QvButton.qml" << QVariantMap{{"text", "Modifica"}, {"kind", "outlined"}};
        QTest::newRow("text field") << "core/QvTextField.qml" << QVariantMap{{"label", "La tua email"}};
        QTest::newRow("header") << "core/QvHeader.qml" << QVariantMap{{"title", "Ordini"}, {"subtitle", "Oggi"}};
        QTest::newRow("search field") << "core/QvSearchField.qml" << QVariantMap{{"hint", "Cerca"}};
        QTest::newRow("eyebrow") << "core/QvEyebrow.qml" << QVariantMap{{"text", "Sezione"}};
        QTest::newRow("status chip") << "core/QvStatusChip.qml" << QVariantMap{{"label", "Pronta"}, {"tone", QColor(0xFFF0B114)}};
        QTest::newRow("header badge") << "core/QvHeaderBadge.qml" << QVariantMap{{"text", "3"}, {"highlighted", true}};
        QTest::newRow("empty") << "core/QvEmpty.qml" << QVariantMap{{"message", "Niente"}, {"actionText", "Aggiungi"}};
        QTest::newRow("centered") << "core/QvCentered.qml" << QVariantMap{{"maxWidth", 760}};
        QTest::newRow("mascot") << "core/Mascot.qml" << QVariantMap{{"size", 116}};
        QTest::newRow("shortcut icon") << "core/ShortcutIcon.qml" << QVariantMap{{"icon", "event"}};
        QTest::newRow("markdown") << "core/MarkdownText.qml" << QVariantMap{{"text", "- **a**\n*b* `c`"}};
        QTest::newRow("chip") << "core/QvChip.qml" << QVariantMap{{"text", "Oggi"}, {"selected", true}};
        QTest::newRow("segmented") << "core/QvSegmented.qml" << QVariantMap{{"options", QStringList{"A", "B"}}};
        QTest::newRow("fab") << "core/QvFab.qml" << QVariantMap{{"text", "Nuovo"}};
        QTest::newRow("async view") << "core/QvAsyncView.qml" << QVariantMap{{"errorText", "Errore"}, {"retryLabel", "Riprova"}};
        QTest::newRow("card") << "core/QvCard.qml" << QVariantMap{};
        QTest::newRow("divider") << "core/QvDivider.qml" << QVariantMap{};
        QTest::newRow("progress ring") << "core/QvProgressRing.qml" << QVariantMap{{"progress", 0.5}};
        QTest::newRow("gallery") << "features/gallery/KitGalleryPage.qml" << QVariantMap{};
    }
    void componentsLoadClean()
    {
        QFETCH(QString, file);
        QFETCH(QVariantMap, props);
        QmlLoad qml;
        QObject *object = qml.load(file, props);
        QVERIFY2(object, qPrintable(qml.errorString()));
        qml.window()->grabWindow();  // one frame rendered
        QVERIFY2(qml.clean(), qPrintable(qml.errorString()));
    }

    // The ring and the soft shadow paint where their shapes are and leave the rest alone.
    void softShapesPaint_data()
    {
        QTest::addColumn<QByteArray>("shape");
        QTest::addColumn<QList<QPoint>>("inked");
        QTest::addColumn<QList<QPoint>>("clear");
        // a ring of 40 around (40, 40), its stroke's middle 18 from the centre
        QTest::newRow("whole ring") << QByteArray("QvProgressRing { x: 20; y: 20; size: 40; strokeWidth: 4; progress: 1 }")
                                    << QList<QPoint>{{40, 22}, {58, 40}, {40, 58}, {22, 40}} << QList<QPoint>{{40, 40}, {40, 12}, {68, 40}};
        QTest::newRow("quarter from the top, clockwise")
            << QByteArray("QvProgressRing { x: 20; y: 20; size: 40; strokeWidth: 4; progress: 0.25 }")
            << QList<QPoint>{{40, 22}, {53, 27}, {58, 40}} << QList<QPoint>{{27, 53}, {40, 58}, {22, 40}, {40, 40}};
        // a box of 100 x 50 at (40, 40), its shadow 4 lower
        QTest::newRow("shadow") << QByteArray("Item { x: 40; y: 40; width: 100; height: 50; QvShadow { radius: 10; blur: 8; offsetY: 4 } }")
                                << QList<QPoint>{{90, 65}, {90, 95}, {141, 65}} << QList<QPoint>{{90, 120}, {20, 20}, {170, 65}};
        QTest::newRow("shadow without blur")
            << QByteArray("Item { x: 40; y: 40; width: 100; height: 50; QvShadow { radius: 10; blur: 0; offsetY: 0 } }")
            << QList<QPoint>{{90, 65}, {42, 65}} << QList<QPoint>{{90, 92}, {37, 65}, {41, 41}};
    }
    void softShapesPaint()
    {
        QFETCH(QByteArray, shape);
        QFETCH(QList<QPoint>, inked);
        QFETCH(QList<QPoint>, clear);
        QmlLoad qml;
        const QUrl url = writeQml("Shape.qml", "import QtQuick\nimport Quorvel\nRectangle { width: 200; height: 150; color: \"white\"\n" + shape + "\n}\n");
        QVERIFY2(qml.load(url), qPrintable(qml.errorString()));
        const QImage image = qml.window()->grabWindow();
        QVERIFY(!image.isNull());
        const auto whiteness = [&](QPoint p) { return qGray(image.pixel(p * image.devicePixelRatio())); };
        for (const QPoint &p : inked)
            QVERIFY2(whiteness(p) < 250, qPrintable(QStringLiteral("(%1, %2) not painted").arg(p.x()).arg(p.y())));
        for (const QPoint &p : clear)
            QVERIFY2(whiteness(p) >= 254, qPrintable(QStringLiteral("(%1, %2) painted: %3").arg(p.x()).arg(p.y()).arg(whiteness(p))));
        QVERIFY2(qml.clean(), qPrintable(qml.errorString()));
    }

    // A Qt Quick animation keeps the window drawing every frame; the mascot asks for a frame
    // only when it visibly moves, so its frames follow its visible changes, far fewer.
    void mascotDrawsOnlyWhenItMoves()
    {
        // frames drawn over 1.5 s, and the mascot's visible changes meanwhile
        const auto watch = [this](const QUrl &url, const QVariantMap &props, int *changes) {
            QmlLoad qml;
            QObject *root = qml.load(url, props);
            if (!root)
                return -1;
            qml.window()->show();
            if (!QTest::qWaitForWindowExposed(qml.window()))
                return -1;
            QTest::qWait(200);
            auto *motion = root->findChild<MascotMotion *>();
            std::optional<QSignalSpy> moved;
            if (motion)
                moved.emplace(motion, &MascotMotion::poseChanged);
            QSignalSpy frames(qml.window(), &QQuickWindow::frameSwapped);
            QTest::qWait(1500);
            if (changes)
                *changes = moved ? int(moved->count()) : -1;
            return qml.clean() ? int(frames.count()) : -1;
        };
        const int animation = watch(writeQml("Floating.qml", R"(
import QtQuick
Item {
    Rectangle {
        width: 116; height: 116
        SequentialAnimation on y {
            loops: Animation.Infinite
            NumberAnimation { from: 0; to: -6; duration: 3200; easing.type: Easing.InOutQuad }
            NumberAnimation { from: -6; to: 0; duration: 3200; easing.type: Easing.InOutQuad }
        }
    }
}
)"),
                                    {}, nullptr);
        int changes = 0;
        const int mascot = watch(qv::test::moduleUrl("core/Mascot.qml"), {{"size", 116}}, &changes);
        const QString counts =
            QStringLiteral("mascot %1 frames for %2 changes, animation %3 frames").arg(mascot).arg(changes).arg(animation);
        QVERIFY2(animation >= 25, qPrintable(counts));  // frames are counted here
        QVERIFY2(changes >= 1 && mascot >= 1 && mascot <= changes + 2, qPrintable(counts));
    }

    void headerBackButtonFollowsTheStack()
    {
        const QUrl url = writeQml("Stack.qml", R"(
import QtQuick
import QtQuick.Controls.Basic
import Quorvel
StackView {
    id: stack
    property Component page: Component {
        Item {
            property alias header: header
            property alias forced: header.back
            QvHeader { id: header; title: "Pagina" }
        }
    }
    initialItem: page
    function pushPage() { stack.push(page) }
}
)");
        QmlLoad qml;
        QObject *stack = qml.load(url);
        QVERIFY2(stack, qPrintable(qml.errorString()));
        auto header = [&] {
            auto *top = stack->property("currentItem").value<QQuickItem *>();
            return top->property("header").value<QObject *>();
        };
        QCOMPARE(header()->property("showsBack").toBool(), false);  // first route, field absent
        stack->property("currentItem").value<QObject *>()->setProperty("forced", true);
        QCOMPARE(header()->property("showsBack").toBool(), true);  // forced even there

        QMetaObject::invokeMethod(stack, "pushPage");
        QTRY_COMPARE(stack->property("busy").toBool(), false);
        QCOMPARE(header()->property("showsBack").toBool(), true);
        auto *top = stack->property("currentItem").value<QQuickItem *>();
        click(buttonOf(findByText(top, QStringLiteral("arrow_back"))));
        QTRY_COMPARE(stack->property("depth").toInt(), 1);
        QVERIFY2(qml.clean(), qPrintable(qml.errorString()));
    }

    void headerBackRespectsThePagesGuard()
    {
        const QUrl url = writeQml("GuardedStack.qml", R"(
import QtQuick
import QtQuick.Controls.Basic
import Quorvel
StackView {
    id: stack
    property QtObject guard: null
    property Component page: Component {
        Item {
            property QtObject leaveGuard: stack.guard
            QvHeader { title: "Modifica" }
        }
    }
    initialItem: Item {}
    function pushPage() { stack.push(page) }
}
)");
        QmlLoad qml;
        QObject *stack = qml.load(url);
        QVERIFY2(stack, qPrintable(qml.errorString()));
        Guard guard;
        stack->setProperty("guard", QVariant::fromValue(static_cast<QObject *>(&guard)));
        QMetaObject::invokeMethod(stack, "pushPage");
        QTRY_COMPARE(stack->property("busy").toBool(), false);
        auto *top = stack->property("currentItem").value<QQuickItem *>();
        QQuickItem *back = buttonOf(findByText(top, QStringLiteral("arrow_back")));
        guard.may = false;
        click(back);
        QTest::qWait(50);
        QCOMPARE(stack->property("depth").toInt(), 2);  // refused: the page stays
        QCOMPARE(guard.asked, 1);
        guard.may = true;
        click(back);
        QTRY_COMPARE(stack->property("depth").toInt(), 1);
        QVERIFY2(qml.clean(), qPrintable(qml.errorString()));
    }

    void fabMovesUpWhileTheSnackBarCoversIt()
    {
        const QUrl url = writeQml("FabPage.qml", R"(
import QtQuick
import Quorvel
Item {
    id: page
    required property QvSnackbar snackbar
    property alias fab: fab
    QvFab {
        id: fab
        text: "Nuovo ordine"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
    }
    QvSnackbarHost { anchors.fill: parent; snackbar: page.snackbar }
}
)");
        QvSnackbar bar;
        QmlLoad qml(QmlLoad::Warnings::Fail, {390, 844});
        QObject *page = qml.load(url, {{"snackbar", QVariant::fromValue(&bar)}});
        QVERIFY2(page, qPrintable(qml.errorString()));
        auto *fab = page->property("fab").value<QQuickItem *>();
        QCOMPARE(fab->property("lift").toDouble(), 0.0);
        bar.show(QStringLiteral("Ordine 118 salvato"));
        QTRY_VERIFY(fab->property("lift").toDouble() > 0);
        // Once moved, the button ends above the bar.
        const int kitType = qmlTypeId("Quorvel", 1, 0, "Qv");
        auto *kit = qml.engine().singletonInstance<QvKit *>(kitType);
        QVERIFY(kit);
        const QRectF area = kit->snackArea();
        const QRectF fabRect = fab->mapRectToScene(QRectF(0, 0, fab->width(), fab->height()));
        QVERIFY(!area.isEmpty());
        QCOMPARE(fabRect.bottom() - fab->property("lift").toDouble(), area.top() - 8);
        bar.dismiss();
        QTRY_COMPARE(fab->property("lift").toDouble(), 0.0);
        QVERIFY2(qml.clean(), qPrintable(qml.errorString()));
    }

    void dialogHostReturnsTheResult()
    {
        DialogHost h;
        QVERIFY2(h.root, qPrintable(h.qml.errorString()));
        QvDialogs &dialogs = h.dialogs;
        QmlLoad &qml = h.qml;
        QQuickItem *root = h.root;

        auto confirm = dialogs.confirm(QStringLiteral("Eliminare l'ordine?"), QStringLiteral("Non si può annullare."),
                                       QStringLiteral("Elimina"), QStringLiteral("Annulla"), true);
        QTRY_VERIFY(findByText(root, QStringLiteral("Eliminare l'ordine?")));
        click(buttonOf(findByText(root, QStringLiteral("Elimina"))));
        QCOMPARE(qv::test::await(std::move(confirm)), true);
        QTRY_VERIFY(!findByText(root, QStringLiteral("Eliminare l'ordine?")));

        // Esc dismisses the top one.
        auto alert = dialogs.alert(QStringLiteral("Ambiente cambiato"), QStringLiteral("Ora"), QStringLiteral("Ok"));
        QTRY_VERIFY(findByText(root, QStringLiteral("Ok")));
        QTest::keyClick(qml.window(), Qt::Key_Escape);
        qv::test::await(std::move(alert));
        QCOMPARE(dialogs.count(), 0);

        // The pickers, through their models.
        auto date = dialogs.pickDate(QDate(2025, 3, 1), QDate(2025, 3, 31), QDate(2025, 4, 9), QDate(2025, 3, 3));
        QTRY_VERIFY(findByText(root, QStringLiteral("Marzo 2025")));
        click(buttonOf(findByText(root, QStringLiteral("18"))));
        click(buttonOf(findByText(root, QStringLiteral("OK"))));
        QCOMPARE(qv::test::await(std::move(date)), std::optional<QDate>(QDate(2025, 3, 18)));

        auto range = dialogs.pickDateRange(QDate(2025, 3, 1), QDate(2025, 3, 31));
        QTRY_VERIFY(findByText(root, QStringLiteral("Seleziona intervallo")));
        click(buttonOf(findByText(root, QStringLiteral("4"))));
        click(buttonOf(findByText(root, QStringLiteral("9"))));
        QTRY_VERIFY(findByText(root, QStringLiteral("4 mar – 9 mar")));
        click(buttonOf(findByText(root, QStringLiteral("OK"))));
        QCOMPARE(qv::test::await(std::move(range)), std::optional<DateRange>(DateRange{QDate(2025, 3, 4), QDate(2025, 3, 9)}));

        auto time = dialogs.pickTime(QTime(19, 30), 15);
        QTRY_VERIFY(findByText(root, QStringLiteral("19:30")));
        QTRY_VERIFY(findByText(root, QStringLiteral("19")));  // the hours wheel
        QTRY_VERIFY(findByText(root, QStringLiteral("45")));  // the minutes wheel
        click(buttonOf(findByText(root, QStringLiteral("Annulla"))));
        QCOMPARE(qv::test::await(std::move(time)), std::nullopt);

        // A sheet of a caller's own component gets its props and the request.
        const QUrl sheetUrl = writeQml("NoteSheet.qml", R"(
import QtQuick
import Quorvel
Column {
    id: sheet
    required property QvDialogRequest request
    required property string note
    QvButton { text: "Salva " + sheet.note; onClicked: sheet.request.finish(sheet.note.length) }
}
)");
        auto note = dialogs.openSheet(sheetUrl, {{QStringLiteral("note"), QStringLiteral("tavolo 4")}});
        QTRY_VERIFY(findByText(root, QStringLiteral("Salva tavolo 4")));
        click(buttonOf(findByText(root, QStringLiteral("Salva tavolo 4"))));
        QCOMPARE(qv::test::await(std::move(note)).toInt(), 8);
        QVERIFY2(qml.clean(), qPrintable(qml.errorString()));
    }

    void sheetKeepsWhatWasTypedUnderADialog()
    {
        DialogHost h;
        QVERIFY2(h.root, qPrintable(h.qml.errorString()));
        QvDialogs &dialogs = h.dialogs;
        QmlLoad &qml = h.qml;
        QQuickItem *root = h.root;

        const QUrl sheetUrl = writeQml("TypedSheet.qml", R"(
import QtQuick
import Quorvel
Column {
    required property QvDialogRequest request
    QvTextField { objectName: "typed"; width: 200; label: "Nome" }
}
)");
        auto sheet = dialogs.openSheet(sheetUrl);
        QQuickItem *field = nullptr;
        QTRY_VERIFY((field = findItem(root, QStringLiteral("typed"))));
        field->setProperty("text", QStringLiteral("Giulia"));
        const QPointer<QQuickItem> first(field);

        // A picker over the sheet, then closed: the sheet underneath is the same, text and all.
        auto date = dialogs.pickDate(QDate(2025, 3, 1), QDate(2025, 3, 31), QDate(2025, 3, 3));
        QTRY_VERIFY(findByText(root, QStringLiteral("Marzo 2025")));
        QVERIFY(first);
        dialogs.top()->dismiss();
        qv::test::await(std::move(date));
        QTRY_VERIFY(!findByText(root, QStringLiteral("Marzo 2025")));
        QVERIFY(first);
        QCOMPARE(findItem(root, QStringLiteral("typed")), first.data());
        QCOMPARE(first->property("text").toString(), QStringLiteral("Giulia"));
        dialogs.closeAll();
        qv::test::await(std::move(sheet));
        QVERIFY2(qml.clean(), qPrintable(qml.errorString()));
    }

    void snackbarHostShowsTheCurrentMessage()
    {
        QvSnackbar bar;
        QmlLoad qml;
        QObject *host = qml.load("core/QvSnackbarHost.qml", {{"snackbar", QVariant::fromValue(&bar)}});
        QVERIFY2(host, qPrintable(qml.errorString()));
        auto *root = qobject_cast<QQuickItem *>(host);
        bar.show(QStringLiteral("Ordine salvato"));
        QTRY_VERIFY(findByText(root, QStringLiteral("Ordine salvato")));
        click(findByText(root, QStringLiteral("Ordine salvato")));
        QVERIFY(!bar.showing());

        // A host made while a message is up shows it as well.
        bar.show(QStringLiteral("Tavolo chiuso"));
        QmlLoad later;
        auto *second =
            qobject_cast<QQuickItem *>(later.load("core/QvSnackbarHost.qml", {{"snackbar", QVariant::fromValue(&bar)}}));
        QVERIFY2(second, qPrintable(later.errorString()));
        QTRY_VERIFY(findByText(second, QStringLiteral("Tavolo chiuso")));
        QVERIFY2(qml.clean(), qPrintable(qml.errorString()));
    }

    void masonryDealsTheDelegates()
    {
        const QUrl url = writeQml("Masonry.qml", R"(
import QtQuick
import Quorvel
QvMasonry {
    width: 400
    columns: 2
    gap: 12
    model: [10, 20, 30, 40, 50]
    delegate: Rectangle {
        required property var modelData
        objectName: "tile" + modelData
        width: parent ? parent.width : 0
        height: modelData
    }
}
)");
        QmlLoad qml;
        auto *root = qobject_cast<QQuickItem *>(qml.load(url));
        QVERIFY2(root, qPrintable(qml.errorString()));
        auto tile = [&](int n) { return findItem(root, QStringLiteral("tile%1").arg(n)); };
        QTRY_VERIFY(tile(50));
        const qreal w = (root->width() - 12) / 2.0;
        QCOMPARE(tile(10)->width(), w);
        for (int n : {10, 30, 50})
            QCOMPARE(tile(n)->mapToItem(root, QPointF()).x(), 0.0);
        for (int n : {20, 40})
            QCOMPARE(tile(n)->mapToItem(root, QPointF()).x(), w + 12);
        QCOMPARE(tile(30)->mapToItem(root, QPointF()).y(), 10.0 + 12);
        QCOMPARE(tile(50)->mapToItem(root, QPointF()).y(), 10.0 + 12 + 30 + 12);
        QCOMPARE(root->implicitHeight(), 10.0 + 30 + 50 + 3 * 12);  // the taller column, a gap under each
        QVERIFY2(qml.clean(), qPrintable(qml.errorString()));
    }

    void markdownShowsMarkupAsTextAndFetchesNothing()
    {
        PictureServer server;
        const QString text = QStringLiteral("**Menu** <img src=\"%1\">\n- ![foto](%2) <a href=\"%3\">link</a>\n"
                                            "<b>x</b> 2 * 3 * 4 **<img src=\"%1\">** `<img src=\"%1\">`")
                                 .arg(server.url(QStringLiteral("/a.png")), server.url(QStringLiteral("/b.png")),
                                      server.url(QStringLiteral("/c")));
        QmlLoad qml;
        QQuickItem *root = loadBeside(qml, "MarkdownText { width: 380; text: root.markup }", {{"markup", text}});
        QVERIFY2(root, qPrintable(qml.errorString()));
        qml.window()->grabWindow();  // rendered and laid out
        QVERIFY(probeIsAllFetched(root, server));

        QStringList shown;
        for (QQuickItem *t : itemsNamed(root, "QQuickText")) {
            if (t->isVisible() && t->property("textFormat").toInt() == 1)  // RichText
                shown.append(t->property("text").toString());
        }
        QCOMPARE(shown.size(), 3);
        QVERIFY2(shown[0].contains(QStringLiteral("<b>Menu</b> &lt;img src=&quot;")), qPrintable(shown[0]));
        QVERIFY2(shown[2].contains(QStringLiteral("&lt;b&gt;x&lt;/b&gt;")), qPrintable(shown[2]));
        QVERIFY2(shown[2].contains(QStringLiteral("<i> 3 </i>")), qPrintable(shown[2]));
        QVERIFY2(shown[2].contains(QStringLiteral("<b>&lt;img src=&quot;")), qPrintable(shown[2]));
        QVERIFY2(qml.clean(), qPrintable(qml.errorString()));
    }

    // A name or a message from outside that looks like markup is drawn as it is by every kit
    // part that shows such text, and nothing it names is fetched.
    void outsideMarkupShowsAsTextAndFetchesNothing_data()
    {
        QTest::addColumn<QByteArray>("item");  // shows `root.markup`
        QTest::newRow("header") << QByteArray("QvHeader { title: root.markup; subtitle: root.markup }");
        QTest::newRow("alert dialog") << QByteArray(
            "QvAlertDialog { width: 380; request: null; title: root.markup; text: root.markup }");
        QTest::newRow("empty state") << QByteArray("QvEmpty { message: root.markup; actionText: root.markup; animated: false }");
        QTest::newRow("chip") << QByteArray("QvChip { text: root.markup }");
        QTest::newRow("status chip") << QByteArray("QvStatusChip { label: root.markup }");
        QTest::newRow("button") << QByteArray("QvButton { text: root.markup }");
        QTest::newRow("eyebrow") << QByteArray("QvEyebrow { text: root.markup }");
        QTest::newRow("header badge") << QByteArray("QvHeaderBadge { text: root.markup }");
        QTest::newRow("error of a data screen") << QByteArray("QvAsyncView { width: 380; height: 300; errorText: root.markup }");
        QTest::newRow("segmented") << QByteArray("QvSegmented { width: 380; options: [root.markup, \"Oggi\"] }");
        QTest::newRow("snack bar") << QByteArray("QvSnackbarHost { anchors.fill: parent; snackbar: root.bar }");
    }
    void outsideMarkupShowsAsTextAndFetchesNothing()
    {
        QFETCH(QByteArray, item);
        PictureServer server;
        const QString markup = QStringLiteral("<img src=\"%1\"> <b>Trattoria</b>").arg(server.url(QStringLiteral("/x")));
        QvSnackbar bar;
        bar.show(markup);
        QmlLoad qml;
        QQuickItem *root = loadBeside(qml, item, {{"markup", markup}, {"bar", QVariant::fromValue(&bar)}});
        QVERIFY2(root, qPrintable(qml.errorString()));
        qml.window()->grabWindow();  // laid out and drawn
        QVERIFY(probeIsAllFetched(root, server));

        const QList<QQuickItem *> shown = findAll(root, [&](QQuickItem *i) {
            return i->inherits("QQuickText") && i->isVisible() && i->property("text").toString() == markup;
        });
        QVERIFY(!shown.isEmpty());
        for (QQuickItem *t : shown)
            QCOMPARE(t->property("textFormat").toInt(), 0);  // Text.PlainText: drawn as it came
        QVERIFY2(qml.clean(), qPrintable(qml.errorString()));
    }

    void pullToRefreshWithMouseAndF5()
    {
        const QUrl url = writeQml("Refresh.qml", R"(
import QtQuick
import Quorvel
QvRefreshable {
    id: root
    width: 400
    height: 600
    flickable: list
    property int refreshes: 0
    onRefresh: root.refreshes++
    ListView {
        id: list
        objectName: "list"
        anchors.fill: parent
        model: 30
        delegate: Text { required property int index; text: "riga " + index; height: 40 }
    }
}
)");
        QmlLoad qml(QmlLoad::Warnings::Fail, {400, 600});
        QObject *root = qml.load(url);
        QVERIFY2(root, qPrintable(qml.errorString()));
        QQuickWindow *window = qml.window();

        // A mouse drag down from the top of the list, well past the threshold.
        QPoint p(200, 100);
        QTest::mousePress(window, Qt::LeftButton, {}, p);
        for (int i = 0; i < 30; ++i) {
            p.ry() += 12;
            QTest::mouseMove(window, p, 16);
        }
        QTest::mouseRelease(window, Qt::LeftButton, {}, p, 16);
        QTRY_COMPARE(root->property("refreshes").toInt(), 1);
        auto *list = root->findChild<QQuickItem *>(QStringLiteral("list"));
        QVERIFY(list);
        QTRY_VERIFY(!list->property("moving").toBool());  // back at the top

        // A short drag does not refresh.
        p = QPoint(200, 100);
        QTest::mousePress(window, Qt::LeftButton, {}, p);
        for (int i = 0; i < 4; ++i) {
            p.ry() += 10;
            QTest::mouseMove(window, p, 16);
        }
        QTest::mouseRelease(window, Qt::LeftButton, {}, p, 16);
        QTest::qWait(50);
        QCOMPARE(root->property("refreshes").toInt(), 1);

        QTest::keyClick(window, Qt::Key_F5);
        QCOMPARE(root->property("refreshes").toInt(), 2);
        root->setProperty("refreshing", true);
        QTest::keyClick(window, Qt::Key_F5);
        QCOMPARE(root->property("refreshes").toInt(), 2);
        QVERIFY2(qml.clean(), qPrintable(qml.errorString()));
    }

    // Every pressable of the kit: Tab brings the focus ring, Return and the keypad's Enter
    // activate it once each, and a click gives the focus without the ring.
    void pressablesTakeTheKeyboard_data()
    {
        QTest::addColumn<QByteArray>("control");  // QML of the control, counting its activations
        QTest::newRow("filled button") << QByteArray(R"(QvButton { text: "Salva"; onClicked: frame.hits++ })");
        QTest::newRow("text button") << QByteArray(R"(QvButton { kind: "text"; text: "Annulla"; onClicked: frame.hits++ })");
        QTest::newRow("chip") << QByteArray(R"(QvChip { text: "Oggi"; onClicked: frame.hits++ })");
        QTest::newRow("floating button") << QByteArray(R"(QvFab { text: "Nuovo"; onClicked: frame.hits++ })");
        QTest::newRow("segment") << QByteArray(R"(QvSegmented { options: ["Sala", "Asporto"]; onActivated: frame.hits++ })");
        QTest::newRow("header back button") << QByteArray(
            R"(QvHeader { width: 400; title: "Ordine"; back: true; onBackRequested: frame.hits++ })");
    }
    void pressablesTakeTheKeyboard()
    {
        QFETCH(QByteArray, control);
        const QUrl url = writeQml("Pressable.qml", R"(
import QtQuick
import Quorvel
Column {
    id: frame
    property int hits: 0
    spacing: 12
    QvButton { objectName: "before"; text: "Prima" }
    Item {
        objectName: "target"
        width: parent.width
        height: childrenRect.height
)" + control + R"(
    }
}
)");
        QmlLoad qml;
        QObject *frame = qml.load(url);
        QVERIFY2(frame, qPrintable(qml.errorString()));
        QQuickWindow *window = qml.window();
        auto *root = qobject_cast<QQuickItem *>(frame);
        QQuickItem *before = findItem(root, QStringLiteral("before"));
        QQuickItem *target = findItem(root, QStringLiteral("target"));
        const auto ringShown = [](QQuickItem *item) {
            QQuickItem *ring = findItem(item, QStringLiteral("focusRing"));
            return ring && ring->isVisible();
        };

        before->forceActiveFocus();
        QVERIFY(!ringShown(before));  // the program's focus shows no ring
        QTest::keyClick(window, Qt::Key_Tab);
        QQuickItem *focused = window->activeFocusItem();
        QVERIFY(focused && target->isAncestorOf(focused));
        QVERIFY(ringShown(focused));
        QVERIFY(!ringShown(before));

        QTest::keyClick(window, Qt::Key_Return);
        QCOMPARE(frame->property("hits").toInt(), 1);
        QTest::keyClick(window, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(frame->property("hits").toInt(), 2);
        QTest::keyClick(window, Qt::Key_Space);  // Qt's own key still works
        QCOMPARE(frame->property("hits").toInt(), 3);

        // A click moves the focus there too, without the ring.
        before->forceActiveFocus(Qt::TabFocusReason);
        QVERIFY(ringShown(before));
        QTest::mouseClick(window, Qt::LeftButton, {},
                          focused->mapToScene(QPointF(focused->width() / 2, focused->height() / 2)).toPoint());
        QCOMPARE(frame->property("hits").toInt(), 4);
        QVERIFY(focused->hasActiveFocus());
        QVERIFY(!ringShown(focused));
        QVERIFY(!ringShown(before));
        QVERIFY2(qml.clean(), qPrintable(qml.errorString()));
    }

    // Where Tab puts the focus in a scrolled page, the page scrolls to show it; a click scrolls
    // nothing.
    void keyboardFocusScrollsIntoView()
    {
        const QUrl url = writeQml("LongPage.qml", R"(
import QtQuick
import Quorvel
Flickable {
    width: 300
    height: 200
    contentHeight: buttons.height
    clip: true
    Column {
        id: buttons
        width: parent.width
        spacing: 12
        Repeater {
            model: 10
            QvButton { required property int index; objectName: "b" + index; width: parent.width; text: "Voce " + index }
        }
    }
}
)");
        QmlLoad qml(QmlLoad::Warnings::Fail, {300, 200});
        QObject *page = qml.load(url);
        QVERIFY2(page, qPrintable(qml.errorString()));
        auto *view = qobject_cast<QQuickItem *>(page);
        QQuickWindow *window = qml.window();
        const auto shown = [view](QQuickItem *item) {
            const QRectF r = item->mapRectToItem(view, QRectF(0, 0, item->width(), item->height()));
            return r.top() >= 0 && r.bottom() <= view->height();
        };
        findItem(view, QStringLiteral("b0"))->forceActiveFocus();
        for (int i = 1; i < 10; ++i) {
            QTest::keyClick(window, Qt::Key_Tab);
            QCOMPARE(window->activeFocusItem()->objectName(), QStringLiteral("b%1").arg(i));
            QVERIFY2(shown(window->activeFocusItem()), qPrintable(QString::number(i)));
        }
        QCOMPARE(view->property("contentY").toDouble(), view->property("contentHeight").toDouble() - view->height());
        for (int i = 8; i >= 0; --i) {
            QTest::keyClick(window, Qt::Key_Backtab, Qt::ShiftModifier);
            QVERIFY2(shown(window->activeFocusItem()), qPrintable(QString::number(i)));
        }
        QCOMPARE(view->property("contentY").toDouble(), 0.0);
        // The third button shows only in part: a click gives it the focus where it is.
        QQuickItem *third = findItem(view, QStringLiteral("b3"));
        QVERIFY(!shown(third));
        QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(150, 195));
        QVERIFY(third->hasActiveFocus());
        QCOMPARE(view->property("contentY").toDouble(), 0.0);
        QVERIFY2(qml.clean(), qPrintable(qml.errorString()));
    }

    // A dialog takes the keyboard from the page and gives it back; Tab goes round its buttons
    // and never reaches the page under the scrim.
    void dialogKeepsTheKeyboard()
    {
        const QUrl url = writeQml("DialogOverPage.qml", R"(
import QtQuick
import Quorvel
Item {
    id: frame
    required property QvDialogs dialogs
    QvButton { objectName: "pageButton"; text: "Apri" }
    QvButton { objectName: "otherPageButton"; y: 80; text: "Modifica" }
    QvDialogHost { anchors.fill: parent; dialogs: frame.dialogs }
}
)");
        QvDialogs dialogs;
        QmlLoad qml;
        QObject *frame = qml.load(url, {{"dialogs", QVariant::fromValue(&dialogs)}});
        QVERIFY2(frame, qPrintable(qml.errorString()));
        QQuickWindow *window = qml.window();
        auto *root = qobject_cast<QQuickItem *>(frame);
        QQuickItem *pageButton = findItem(root, QStringLiteral("pageButton"));
        pageButton->forceActiveFocus(Qt::TabFocusReason);

        auto confirm = dialogs.confirm(QStringLiteral("Eliminare l'ordine?"), QString(), QStringLiteral("Elimina"),
                                       QStringLiteral("Annulla"));
        QQuickItem *cancel = nullptr;
        QTRY_VERIFY((cancel = buttonOf(findByText(root, QStringLiteral("Annulla")))));
        QQuickItem *remove = buttonOf(findByText(root, QStringLiteral("Elimina")));
        QVERIFY(remove);
        QTRY_VERIFY(!pageButton->hasActiveFocus());
        QList<QQuickItem *> reached;
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(window, Qt::Key_Tab);
            reached.append(window->activeFocusItem());
        }
        QCOMPARE(reached, (QList<QQuickItem *>{cancel, remove, cancel, remove}));
        QVERIFY(findItem(remove, QStringLiteral("focusRing"))->isVisible());
        QTest::keyClick(window, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(window->activeFocusItem(), cancel);
        QTest::keyClick(window, Qt::Key_Return);
        QCOMPARE(qv::test::await(std::move(confirm)), false);
        QTRY_VERIFY(pageButton->hasActiveFocus());
        QVERIFY2(qml.clean(), qPrintable(qml.errorString()));
    }
};

QTEST_MAIN(TstKitQml)
#include "tst_kit_qml.moc"
