// The kit's shadow with the software scene graph (the renderer the program picks where OpenGL
// runs on the processor): drawn under its box, also once the box has changed size.
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include "qml_test.h"

using namespace qv::test;

class TestSoftShapesSoftware : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void shadowFollowsItsBox_data()
    {
        QTest::addColumn<bool>("fromNothing");  // the box is first drawn with no width
        QTest::addColumn<QSizeF>("resized");
        QTest::newRow("as first drawn") << false << QSizeF();
        QTest::newRow("taller") << false << QSizeF(120, 150);
        QTest::newRow("from nothing") << true << QSizeF(120, 80);
    }
    void shadowFollowsItsBox()
    {
        QFETCH(bool, fromNothing);
        QFETCH(QSizeF, resized);
        QTemporaryDir dir;
        const QUrl url = writeQml(dir, QStringLiteral("Shadowed.qml"),
                                  QByteArray("import QtQuick\nimport Quorvel\n"
                                             "Rectangle { color: \"white\"\n"
                                             "  Item { objectName: \"box\"; x: 200; y: 200; width: ") +
                                      (fromNothing ? "0" : "120") +
                                      "; height: 80\n"
                                      "    QvShadow { blur: 8; offsetY: 0; color: \"black\" } } }\n");
        QmlLoad qml(QmlLoad::Warnings::Fail, QSize(480, 480));
        QVERIFY2(qml.load(url), qPrintable(qml.errorString()));
        QCOMPARE(qml.window()->rendererInterface()->graphicsApi(), QSGRendererInterface::Software);
        QQuickItem *box = itemNamed(qml.window()->contentItem(), QStringLiteral("box"));
        QVERIFY(box);
        QVERIFY(!qml.window()->grabWindow().isNull());  // drawn once as loaded
        if (resized.isValid())
            box->setSize(resized);
        const QImage shot = qml.window()->grabWindow();
        const QSizeF size = box->size();
        const auto grey = [&shot](qreal x, qreal y) { return qGray(shot.pixel(int(x), int(y))); };
        QCOMPARE(grey(5, 5), 255);                                      // nothing at the window's corner
        QVERIFY(grey(200 + size.width() / 2, 200 + size.height() / 2) < 60);  // under the box
        QVERIFY(grey(200 + size.width() / 2, 200 + size.height() + 3) < 250);  // fading out below it
        QCOMPARE(grey(200 + size.width() / 2, 200 + size.height() + 20), 255);
    }
};

int main(int argc, char **argv)
{
    // Before any window: the renderer is chosen once per process.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    TestSoftShapesSoftware test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_soft_shapes_software.moc"
