#include "theme.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHash>
#include <QSet>

namespace qv {

namespace {

// Where the system package puts the icon font; the build copies it into the assets.
const char *const kSystemIconFont = "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf";

QSet<QString> &registeredFiles()
{
    static QSet<QString> files;
    return files;
}

void addFontFile(const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty() || registeredFiles().contains(canonical))
        return;
    if (QFontDatabase::addApplicationFont(canonical) >= 0)
        registeredFiles().insert(canonical);
}

QFont makeFont(const QString &family, qreal size, int weight)
{
    QFont font(family);
    font.setPixelSize(qMax(1, qRound(size)));
    font.setWeight(QFont::Weight(qBound(100, weight, 900)));
    return font;
}

}  // namespace

QStringList loadAppFonts(const QString &fontsDir)
{
    const QDir dir(fontsDir);
    const QStringList files = dir.entryList({QStringLiteral("*.ttf"), QStringLiteral("*.otf")}, QDir::Files, QDir::Name);
    for (const QString &file : files)
        addFontFile(dir.filePath(file));
    if (!QFontDatabase::hasFamily(QString::fromLatin1(iconFamily)) && QFileInfo::exists(QString::fromLatin1(kSystemIconFont)))
        addFontFile(QString::fromLatin1(kSystemIconFont));
    return QFontDatabase::families();
}

QvTextStyle textStyle(qreal size, int weight, QColor color)
{
    return {makeFont(QString::fromLatin1(textFamily), size, weight), color};
}

QvTextStyle qvDisplay(qreal size, QColor color, int weight)
{
    return {makeFont(QString::fromLatin1(displayFamily), size, weight), color};
}

QColor withOpacity(const QColor &color, qreal opacity)
{
    QColor c = color;
    c.setAlphaF(float(qBound(0.0, opacity, 1.0) * color.alphaF()));
    return c;
}

Theme *buildTheme(QObject *parent) { return new Theme(parent); }

Theme::Theme(QObject *parent) : QObject(parent) {}

Theme *Theme::create(QQmlEngine *, QJSEngine *) { return buildTheme(); }

namespace {
bool hasAccent(const QColor &accent) { return accent.isValid() && accent.alpha() > 0; }
}  // namespace

QColor Theme::buttonFill(const QString &kind, bool enabled, const QColor &accent)
{
    if (kind == QLatin1String("filled"))
        return !enabled ? disabledFill() : hasAccent(accent) ? accent : amber();
    if (kind == QLatin1String("tonal"))
        return enabled ? withOpacity(hasAccent(accent) ? accent : brandNavy(), 0.10) : disabledFill();
    return QColor(Qt::transparent);
}

QColor Theme::buttonText(const QString &kind, bool enabled, bool destructive, const QColor &accent)
{
    if (!enabled)
        return disabledText();
    const bool filled = kind == QLatin1String("filled");
    if (filled)
        return hasAccent(accent) ? white() : ink();
    if (hasAccent(accent))
        return accent;
    return destructive ? errorRed() : brandNavy();
}

QColor Theme::buttonBorder(const QString &kind, bool enabled)
{
    if (kind == QLatin1String("outlined"))
        return enabled ? line() : disabledFill();
    return QColor(Qt::transparent);
}

QColor Theme::inputBorder(bool focused, bool error)
{
    if (error)
        return errorRed();
    return focused ? brandNavy() : line();
}

}  // namespace qv
