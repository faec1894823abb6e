#include "qml_test.h"

#include <QDirIterator>
#include <QFile>
#include <QQmlComponent>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

using qv::test::QmlLoad;

class TstQmlLoad : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    int written = 0;

    QUrl writeQml(const QString &name, const QByteArray &text) { return qv::test::writeQml(dir, name, text); }

private Q_SLOTS:
    // Every QML file of the module, found in its resources rather than listed by hand, compiles
    // on its own without a warning (the pages' own tests then create them with their state).
    void everyModuleFileCompiles_data()
    {
        QTest::addColumn<QString>("path");
        QStringList paths;
        QDirIterator it(QStringLiteral(":/Quorvel"), {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            paths << it.next().mid(QStringLiteral(":/Quorvel/").size());
        paths.sort();
        QVERIFY(paths.contains(QStringLiteral("RootPage.qml")));
        for (const QString &path : std::as_const(paths))
            QTest::newRow(qPrintable(path)) << path;
    }

    void everyModuleFileCompiles()
    {
        QFETCH(QString, path);
        QmlLoad qml;
        QQmlComponent component(&qml.engine(), qv::test::moduleUrl(path));
        QTRY_VERIFY(!component.isLoading());
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        QVERIFY2(qml.clean(), qPrintable(qml.errorString()));
    }

    void appPageLoadsWithoutWarnings()
    {
        QmlLoad qml;
        auto *page = qobject_cast<QQuickItem *>(qml.load("router/SplashPage.qml"));
        QVERIFY2(page, qPrintable(qml.errorString()));
        QVERIFY2(qml.clean(), qPrintable(qml.errorString()));
        // Put in the window, filling it, and following a resize.
        QCOMPARE(page->window(), qml.window());
        QCOMPARE(page->size(), QSizeF(qml.window()->size()));
        qml.window()->resize(1024, 700);
        QTRY_COMPARE(page->size(), QSizeF(1024, 700));
    }

    void moduleResolvesByImport()
    {
        // Through the module's qmldir and its static plugin, as the app's own pages import it.
        const QUrl url = writeQml("UsesModule.qml", "import Quorvel\nSplashPage { }\n");
        QmlLoad qml;
        QVERIFY2(qml.load(url), qPrintable(qml.errorString()));
        QVERIFY2(qml.clean(), qPrintable(qml.errorString()));
    }

    void initialPropertiesReachRequiredOnes()
    {
        const QUrl url = writeQml("Titled.qml",
                                  "import QtQuick\n"
                                  "Item {\n"
                                  "    required property string title\n"
                                  "    property int shown: label.text.length\n"
                                  "    anchors.fill: parent\n"
                                  "    Text { id: label; text: parent.title }\n"
                                  "}\n");
        QmlLoad qml;
        QObject *item = qml.load(url, {{"title", QStringLiteral("Caffè")}});
        QVERIFY2(item, qPrintable(qml.errorString()));
        QCOMPARE(item->property("shown").toInt(), 5);
        QVERIFY2(qml.clean(), qPrintable(qml.errorString()));
    }

    void faultsAreDetected_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QVariantMap>("properties");
        QTest::addColumn<bool>("created");
        QTest::addColumn<QString>("mentions");

        QTest::newRow("undefined name in a binding") << QByteArray("import QtQuick\nItem { width: undefinedThing.width }\n")
                                                     << QVariantMap() << true << QStringLiteral("undefinedThing");
        QTest::newRow("type error in a binding")
            << QByteArray("import QtQuick\nItem { property var model: null; width: model.count }\n") << QVariantMap() << true
            << QStringLiteral("count");
        QTest::newRow("warning from script")
            << QByteArray("import QtQuick\nItem { Component.onCompleted: console.warn(\"attenzione\") }\n") << QVariantMap()
            << true << QStringLiteral("attenzione");
        QTest::newRow("syntax error") << QByteArray("import QtQuick\nItem { width: }\n") << QVariantMap() << false
                                      << QStringLiteral("Expected token");
        QTest::newRow("unknown type") << QByteArray("import QtQuick\nItem { Nonesuch {} }\n") << QVariantMap() << false
                                      << QStringLiteral("Nonesuch");
        QTest::newRow("required property missing") << QByteArray("import QtQuick\nItem { required property string title }\n")
                                                   << QVariantMap() << false << QStringLiteral("title");
        QTest::newRow("unknown initial property")
            << QByteArray("import QtQuick\nItem { }\n") << QVariantMap{{"nosuch", 1}} << false << QStringLiteral("nosuch");
    }
    void faultsAreDetected()
    {
        QFETCH(QByteArray, text);
        QFETCH(QVariantMap, properties);
        QFETCH(bool, created);
        QFETCH(QString, mentions);
        const QUrl url = writeQml(QStringLiteral("Broken%1.qml").arg(++written), text);
        QVERIFY(url.isValid());

        QmlLoad qml(QmlLoad::Warnings::Collect);
        QObject *object = qml.load(url, properties);
        QCOMPARE(object != nullptr, created);
        QVERIFY(!qml.clean());
        QVERIFY2(qml.errorString().contains(mentions), qPrintable(qml.errorString()));
    }

    void cleanFileIsClean()
    {
        const QUrl url = writeQml("Clean.qml", "import QtQuick\nRectangle { color: \"red\"; Text { text: \"ok\" } }\n");
        QmlLoad qml(QmlLoad::Warnings::Collect);
        QVERIFY(qml.load(url));
        QVERIFY2(qml.clean(), qPrintable(qml.errorString()));
    }
};

QTEST_MAIN(TstQmlLoad)
#include "tst_qml_load.moc"
