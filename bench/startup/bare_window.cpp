// The yardstick of the start-up benchmark: the smallest Qt Quick window, one Rectangle, at the
// program's size. The preloaded frame probe reports its first frame and closes it.
#include <QGuiApplication>
#include <QQuickView>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QQuickView view;
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(1280, 720);
    view.setSource(QUrl(QStringLiteral("qrc:/bench/Bare.qml")));
    view.show();
    return app.exec();
}
