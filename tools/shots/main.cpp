// Renders screens with fixture data to PNG files, at a desktop and at a phone-like size. Each
// group of shots is a shots_*.cpp of this folder (see shooter.h); all run, in name order.
//
//   shots [--out DIR] [--only SUBSTRING] [--assets DIR] [--size WIDTHxHEIGHT]
//
// --size takes one window size instead of the two, named by it (e.g. "home-shell-800x600.png").
//
// Runs on any Qt platform; under Xvfb as the project's pictures are taken:
//   xvfb-run -a -s "-screen 0 1920x1200x24" build/tools/shots/shots --out shots/

#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <QtQml/qqmlextensionplugin.h>

#include "core/theme.h"
#include "shooter.h"

Q_IMPORT_QML_PLUGIN(QuorvelPlugin)

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption(
        {QStringLiteral("out"), QStringLiteral("Folder for the PNG files."), QStringLiteral("dir"), QStringLiteral("shots")});
    parser.addOption({QStringLiteral("only"), QStringLiteral("Only files whose name contains this."), QStringLiteral("text")});
    parser.addOption({QStringLiteral("assets"), QStringLiteral("The assets folder (fonts)."), QStringLiteral("dir"),
                      QStringLiteral(QUORVEL_SOURCE_ASSETS)});
    parser.addOption({QStringLiteral("size"), QStringLiteral("One window size instead of the two."), QStringLiteral("WxH")});
    parser.process(app);
    if (parser.isSet(QStringLiteral("size")) && !qv::shots::useSize(parser.value(QStringLiteral("size")))) {
        qWarning().noquote() << "not a size:" << parser.value(QStringLiteral("size"));
        return 1;
    }

    qv::loadAppFonts(QDir(parser.value(QStringLiteral("assets"))).filePath(QStringLiteral("fonts")));
    QDir out(parser.value(QStringLiteral("out")));
    if (!out.mkpath(QStringLiteral("."))) {
        qWarning().noquote() << "cannot create" << out.path();
        return 1;
    }
    qv::shots::Shooter shooter(out, parser.value(QStringLiteral("only")));
    for (const auto &[name, group] : qv::shots::groups())
        group(shooter);

    for (const QString &file : shooter.written())
        qInfo().noquote() << file;
    return shooter.failures() == 0 ? 0 : 1;
}
