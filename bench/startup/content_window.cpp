// The content yardstick of the start-up benchmark: a plain Qt Quick window, at the program's size
// and with the program's fonts, drawing a page like the home shell's first one (rail, header,
// banner, sections of cards) with no app behind it. It tells what the picture alone costs
// against the bare window, apart from what the program adds. The frame probe times it.
#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QQuickView>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QDir fonts(QStringLiteral(QV_APP_FONTS));
    for (const QString &file : fonts.entryList({QStringLiteral("*.ttf")}, QDir::Files))
        QFontDatabase::addApplicationFont(fonts.filePath(file));
    QQuickView view;
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(1280, 720);
    view.setSource(QUrl(QStringLiteral("qrc:/bench/Content.qml")));
    view.show();
    return app.exec();
}
