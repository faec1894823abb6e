// Every page of the shell loads without a QML warning; the update page's button.

#include <QQuickItem>
#include <QTest>

#include "core/qv_dialogs.h"
#include "core/qv_snackbar.h"
#include "features/update/update_page.h"
#include "qml_test.h"
#include "router/router.h"
#include "session_harness.h"
#include "state/app_update.h"

using namespace qv;
using namespace qv::test;

namespace {

QQuickItem *currentPage(QQuickItem *root)
{
    auto *stack = root->findChild<QQuickItem *>("rootStack");
    return stack ? stack->property("currentItem").value<QQuickItem *>() : nullptr;
}

}  // namespace

class TestAppPages : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void plainPagesLoad_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QVariantMap>("properties");
        QTest::newRow("splash") << "router/SplashPage.qml" << QVariantMap{};
        QTest::newRow("section placeholder")
            << "features/placeholder/PlaceholderPage.qml" << QVariantMap{{"title", "Mail"}, {"message", "Non ancora"}};
    }
    void plainPagesLoad()
    {
        QFETCH(QString, file);
        QFETCH(QVariantMap, properties);
        QmlLoad qml;
        QObject *page = qml.load(file, properties);
        QVERIFY2(page, qPrintable(qml.errorString()));
        QVERIFY2(qml.clean(), qPrintable(qml.errorString()));
    }

    void updatePage_data()
    {
        QTest::addColumn<bool>("required");
        QTest::newRow("update required") << true;
        QTest::newRow("nothing known yet") << false;
    }
    void updatePage()
    {
        QFETCH(bool, required);
        SessionHarness h;
        h.c.overrideWith(appVersionProvider, [](state::Ref) { return QStringLiteral("1.0.8"); });
        h.cloud.on("GET", "/api/config/app",
                   CloudReply::json(Json{{"minVersion", "9.0.0"}, {"androidStoreUrl", "https://store.example.it/q"}}));
        if (required)
            await(h.c.notifier(updateRequiredProvider).check());
        UpdatePageState state(h.c);
        QmlLoad qml;
        QObject *page = qml.load("features/update/UpdatePage.qml", {{"pageState", QVariant::fromValue(&state)}});
        QVERIFY2(page, qPrintable(qml.errorString()));
        auto *button = page->findChild<QObject *>("updateButton");
        QVERIFY(button);
        QCOMPARE(button->property("enabled").toBool(), required);
        if (!required) {
            await(h.c.notifier(updateRequiredProvider).check());
            QVERIFY(button->property("enabled").toBool());  // follows the state
        }
        QMetaObject::invokeMethod(button, "clicked");
        QTRY_COMPARE(h.channels->launchedUrls, QStringList{"https://store.example.it/q"});
        QVERIFY2(qml.clean(), qPrintable(qml.errorString()));
    }

    void rootShowsTheRoutersPage()
    {
        SessionHarness h;
        h.cloud.on("GET", "/api/config/app", CloudReply::json(Json{{"minVersion", "9.0.0"}}));
        h.c.overrideWith(appVersionProvider, [](state::Ref) { return QStringLiteral("1.0.8"); });
        std::shared_ptr<Router> router = h.c.read(routerProvider);
        QvDialogs dialogs;  // outlive the page that binds to them
        QvSnackbar snackbar;
        QmlLoad qml;
        auto *root = qobject_cast<QQuickItem *>(qml.load("RootPage.qml",
                                                         {{"router", QVariant::fromValue(router.get())},
                                                          {"dialogs", QVariant::fromValue(&dialogs)},
                                                          {"snackbar", QVariant::fromValue(&snackbar)}}));
        QVERIFY2(root, qPrintable(qml.errorString()));
        QVERIFY(currentPage(root));
        QTRY_VERIFY(currentPage(root)->findChild<QObject *>("emailField"));
        await(h.c.notifier(updateRequiredProvider).check());
        QTRY_VERIFY(currentPage(root)->findChild<QObject *>("updateButton"));
        QVERIFY2(qml.clean(), qPrintable(qml.errorString()));
    }
};

QTEST_MAIN(TestAppPages)
#include "tst_app_pages.moc"
