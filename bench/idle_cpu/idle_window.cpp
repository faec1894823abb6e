// The yardstick of the idle benchmark: a window of the program's size holding one rectangle
// that floats without end, shown until the benchmark ends it.
#include <QGuiApplication>
#include <QQuickView>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QQuickView view;
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(1280, 720);
    view.setSource(QUrl(QStringLiteral("qrc:/bench/IdleBare.qml")));
    view.show();
    return app.exec();
}
