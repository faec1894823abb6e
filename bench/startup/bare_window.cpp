// The yardstick of the start-up benchmark: the smallest Qt Quick window, one Rectangle, reporting
// its first frame exactly as the host does.
#include <QFile>
#include <QGuiApplication>
#include <QQuickView>

#include <cstdio>

namespace {

long residentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

}  // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QQuickView view;
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(1280, 720);
    view.setSource(QUrl(QStringLiteral("qrc:/bench/Bare.qml")));
    QObject::connect(
        &view, &QQuickWindow::frameSwapped, &app,
        [&view] {
            static bool reported = false;
            if (reported)
                return;
            reported = true;
            std::printf("bare: primo frame, VmRSS %ld kB\n", residentKilobytes());
            std::fflush(stdout);
            view.close();
        },
        Qt::QueuedConnection);
    view.show();
    return app.exec();
}
