// A page pushed and awaited, from a page and from the sheet it opened: the awaiter gets what
// the pushed page closed with (null when it went without), the sheet hides while the page
// shows and comes back once its page is seen again, and a page under another is not active.

#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "base/async.h"
#include "base/container.h"
#include "core/qv_dialogs.h"
#include "features/page/page_state.h"
#include "qml_test.h"

using namespace qv;
using namespace qv::test;

namespace {

const QByteArray kFrame = R"(
import QtQuick
import QtQuick.Controls.Basic
import Quorvel
Item {
    id: root
    required property QvDialogs dialogs
    required property PageState hostState
    required property url hostPage
    property alias depth: stack.depth
    StackView {
        id: stack
        objectName: "stack"
        anchors.fill: parent
        Component.onCompleted: stack.push(root.hostPage, { pageState: root.hostState }, StackView.Immediate)
    }
    QvDialogHost {
        objectName: "dialogHost"
        anchors.fill: parent
        dialogs: root.dialogs
    }
    function back() { stack.pop() }
}
)";

// A page that only lives its state's life (the host, and the awaited page).
const QByteArray kPage = R"(
import QtQuick
import Quorvel
Rectangle {
    id: page
    required property PageState pageState
    color: "white"
    PageLife { page: page; pageState: page.pageState }
}
)";

const QByteArray kSheet = R"(
import QtQuick
import Quorvel
Item {
    required property QvDialogRequest request
    objectName: "testSheet"
    implicitHeight: 120
}
)";

using Awaited = std::shared_ptr<detail::Outcome<QVariant>>;

Awaited started(QCoro::Task<QVariant> task)
{
    auto out = std::make_shared<detail::Outcome<QVariant>>();
    detail::driveInto<QVariant>(std::move(task), out);
    return out;
}

class Fixture {
public:
    Fixture()
        : dialogs(c.read(dialogsProvider)), ownedHost(new PageState(c)), ownedSheet(new PageState(c)),
          host(ownedHost.get()), sheet(ownedSheet.get())
    {
        sheet->openPagesOn(host);
        frameUrl = writeQml(dir, "Frame.qml", kFrame);
        pageUrl = writeQml(dir, "Page.qml", kPage);
        sheetUrl = writeQml(dir, "Sheet.qml", kSheet);
        frame = qml.load(frameUrl, {{"dialogs", QVariant::fromValue(dialogs.get())},
                                    {"hostState", QVariant::fromValue(static_cast<QObject *>(host))},
                                    {"hostPage", pageUrl}});
    }
    ~Fixture() { dialogs->closeAll(); }

    int depth() const { return frame->property("depth").toInt(); }
    QvDialogRequest *openSheet()
    {
        sheetDone = started(dialogs->openSheet(sheetUrl));
        return dialogs->top();
    }
    // A page with a state of its own, as a screen's factory makes it.
    PageOpen answerPage(PageState *&state)
    {
        state = new PageState(c);
        return {pageUrl, pageStateProperties(state)};
    }
    bool sheetDrawn() const
    {
        auto *item = itemNamed(qobject_cast<QQuickItem *>(frame), "testSheet");
        return item && item->isVisible();
    }

    state::Container c;
    std::shared_ptr<QvDialogs> dialogs;
    // Made here, as the shell makes its tab pages' states; they outlive the view (below).
    std::unique_ptr<PageState> ownedHost, ownedSheet;
    PageState *host;
    PageState *sheet;
    QTemporaryDir dir;
    QUrl frameUrl, pageUrl, sheetUrl;
    QmlLoad qml{QmlLoad::Warnings::Fail, {420, 860}};
    QObject *frame = nullptr;
    Awaited sheetDone;
};

}  // namespace

class TestPageAwait : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void awaitedPageAnswers_data()
    {
        QTest::addColumn<bool>("fromSheet");
        QTest::addColumn<bool>("withResult");
        QTest::newRow("page, closed with a result") << false << true;
        QTest::newRow("page, left by the back button") << false << false;
        QTest::newRow("sheet, closed with a result") << true << true;
        QTest::newRow("sheet, left by the back button") << true << false;
    }
    void awaitedPageAnswers()
    {
        QFETCH(bool, fromSheet);
        QFETCH(bool, withResult);
        Fixture f;
        QVERIFY2(f.frame, qPrintable(f.qml.errorString()));
        QTRY_COMPARE(f.depth(), 1);
        QvDialogRequest *request = fromSheet ? f.openSheet() : nullptr;
        QTRY_COMPARE(f.sheetDrawn(), fromSheet);

        PageState *answer = nullptr;
        const PageOpen page = f.answerPage(answer);
        Awaited outcome = started((fromSheet ? f.sheet : f.host)->awaitPage(page));
        QTRY_COMPARE(f.depth(), 2);
        // The page shows above the sheet, which stays open underneath; the host is covered.
        QVERIFY(!outcome->done.isSet());
        QTRY_VERIFY(!f.host->active());
        QVERIFY(answer->active());
        if (fromSheet) {
            QVERIFY(request->covered());
            QTRY_VERIFY(!f.sheetDrawn());
            QCOMPARE(f.dialogs->shownCount(), 0);
            request->dismiss();  // a hidden sheet cannot be dismissed
            QCOMPARE(f.dialogs->count(), 1);
            // What the page opens itself shows on top.
            Awaited alert = started(f.dialogs->openDialog(f.sheetUrl));
            QVERIFY(!f.dialogs->top()->covered());
            QCOMPARE(f.dialogs->shownCount(), 1);
            f.dialogs->top()->finish(QVariant());
            QTRY_VERIFY(alert->done.isSet());
        }

        if (withResult)
            answer->closeWith(QStringLiteral("inviata"));
        else
            QMetaObject::invokeMethod(f.frame, "back");
        QTRY_VERIFY(outcome->done.isSet());
        QCOMPARE(f.depth(), 1);
        QCOMPARE(outcome->get(), withResult ? QVariant(QStringLiteral("inviata")) : QVariant());
        QTRY_VERIFY(f.host->active());
        if (fromSheet) {
            QVERIFY(!request->covered());
            QTRY_VERIFY(f.sheetDrawn());
            QVERIFY(!f.sheetDone->done.isSet());
        }
        QVERIFY2(f.qml.clean(), qPrintable(f.qml.errorString()));
    }

    // The tab was left while the page showed (the page went with the rail's choice): the sheet
    // does not come back over another tab, only once its own page is seen again.
    void sheetWaitsForItsPageToBeSeen()
    {
        Fixture f;
        QVERIFY2(f.frame, qPrintable(f.qml.errorString()));
        QvDialogRequest *request = f.openSheet();
        PageState *answer = nullptr;
        Awaited outcome = started(f.sheet->awaitPage(f.answerPage(answer)));
        QTRY_COMPARE(f.depth(), 2);
        f.host->setActive(false);
        QMetaObject::invokeMethod(f.frame, "back");
        QTRY_VERIFY(outcome->done.isSet());
        QVERIFY(outcome->get().isNull());
        QTest::qWait(50);
        QVERIFY(request->covered());
        f.host->setActive(true);
        QVERIFY(!request->covered());
        QTRY_VERIFY(f.sheetDrawn());
        QVERIFY2(f.qml.clean(), qPrintable(f.qml.errorString()));
    }

    // No stack takes the page (a state shown nowhere, a closed page): the wait ends at once.
    void unshownPageAnswersNull_data()
    {
        QTest::addColumn<bool>("closed");
        QTest::newRow("a state on no page") << false;
        QTest::newRow("a closed page") << true;
    }
    void unshownPageAnswersNull()
    {
        QFETCH(bool, closed);
        state::Container c;
        auto lonely = std::make_unique<PageState>(c);
        if (closed)
            lonely->pageClosed();
        auto pushed = std::make_unique<PageState>(c);
        Awaited outcome = started(lonely->awaitPage({QUrl(QStringLiteral("qrc:/x.qml")), {}}));
        QTRY_VERIFY(outcome->done.isSet());
        QVERIFY(outcome->get().isNull());
        QCOMPARE(c.read(dialogsProvider)->count(), 0);
    }
};

QTEST_MAIN(TestPageAwait)
#include "tst_page_await.moc"
