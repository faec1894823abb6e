#pragma once
// The app's look: palette, fonts, text styles and the component styles the kit draws with.
// QML reads everything through the `Theme` singleton; pages never write a colour of their own.

#include <QColor>
#include <QFont>
#include <QObject>
#include <QSizeF>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace qv {

namespace palette {
inline constexpr QRgb brandNavy = 0xFF17337F;
inline constexpr QRgb deepNavy = 0xFF0F2258;
inline constexpr QRgb amber = 0xFFFFC53D;
inline constexpr QRgb ink = 0xFF131C36;
inline constexpr QRgb muted = 0xFF57607E;
inline constexpr QRgb line = 0xFFD8DFEF;
inline constexpr QRgb pale = 0xFFEDF1FA;
inline constexpr QRgb cream = 0xFFFDFBF7;
inline constexpr QRgb errorRed = 0xFFC93A32;
inline constexpr QRgb white = 0xFFFFFFFF;
inline constexpr QRgb statusAmber = 0xFFF0B114;
inline constexpr QRgb statusGreen = 0xFF1D6B34;
}  // namespace palette

inline constexpr const char *textFamily = "Figtree";
inline constexpr const char *displayFamily = "Bricolage Grotesque";
inline constexpr const char *iconFamily = "Material Icons";

// Registers the bundled font files of `fontsDir` (every .ttf/.otf in it) with the application.
// When the icon font is not among them, the copy a system package installed is tried. Safe to
// call again: a file already registered is skipped. Returns the families now available.
QStringList loadAppFonts(const QString &fontsDir);

// A text style: font plus colour, as QML binds them (`font: s.font; color: s.color`).
class QvTextStyle {
    Q_GADGET
    QML_VALUE_TYPE(qvTextStyle)
    Q_PROPERTY(QFont font MEMBER font)
    Q_PROPERTY(QColor color MEMBER color)
public:
    QFont font;
    QColor color;
    bool operator==(const QvTextStyle &o) const { return font == o.font && color == o.color; }
    bool operator!=(const QvTextStyle &o) const { return !(*this == o); }
};

// A Figtree style of `size` pixels and `weight` (100..900).
QvTextStyle textStyle(qreal size, int weight = 400, QColor color = QColor::fromRgba(palette::ink));
// The display text style: Bricolage Grotesque.
QvTextStyle qvDisplay(qreal size, QColor color = QColor::fromRgba(palette::ink), int weight = 800);
// `color` at `opacity` (0..1): tints, scrims and shadows.
QColor withOpacity(const QColor &color, qreal opacity);

// Sizes of one button kind: the filled one, and the compact filled one for buttons that must
// not take the full width.
struct ButtonMetrics {
    qreal minWidth = 0;  // 0: as wide as its parent allows
    qreal minHeight = 0;
    qreal radius = 0;
};

class Theme;

// The app theme, built once by the app root; QML's `Theme` singleton is this object.
Theme *buildTheme(QObject *parent = nullptr);

class Theme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    // Palette
    Q_PROPERTY(QColor brandNavy READ brandNavy CONSTANT)
    Q_PROPERTY(QColor deepNavy READ deepNavy CONSTANT)
    Q_PROPERTY(QColor amber READ amber CONSTANT)
    Q_PROPERTY(QColor ink READ ink CONSTANT)
    Q_PROPERTY(QColor muted READ muted CONSTANT)
    Q_PROPERTY(QColor line READ line CONSTANT)
    Q_PROPERTY(QColor pale READ pale CONSTANT)
    Q_PROPERTY(QColor cream READ cream CONSTANT)
    Q_PROPERTY(QColor errorRed READ errorRed CONSTANT)
    Q_PROPERTY(QColor white READ white CONSTANT)
    Q_PROPERTY(QColor statusAmber READ statusAmber CONSTANT)
    Q_PROPERTY(QColor statusGreen READ statusGreen CONSTANT)
    // Scheme roles
    Q_PROPERTY(QColor primary READ brandNavy CONSTANT)
    Q_PROPERTY(QColor onPrimary READ white CONSTANT)
    Q_PROPERTY(QColor secondary READ amber CONSTANT)
    Q_PROPERTY(QColor onSecondary READ ink CONSTANT)
    Q_PROPERTY(QColor surface READ cream CONSTANT)
    Q_PROPERTY(QColor onSurface READ ink CONSTANT)
    Q_PROPERTY(QColor background READ cream CONSTANT)
    Q_PROPERTY(QColor scrim READ scrim CONSTANT)
    Q_PROPERTY(QColor cardShadow READ cardShadow CONSTANT)
    Q_PROPERTY(QColor navIndicator READ navIndicator CONSTANT)
    Q_PROPERTY(QColor disabledFill READ disabledFill CONSTANT)
    Q_PROPERTY(QColor disabledText READ disabledText CONSTANT)

    // Families
    Q_PROPERTY(QString textFamily READ textFamily CONSTANT)
    Q_PROPERTY(QString displayFamily READ displayFamily CONSTANT)
    Q_PROPERTY(QString iconFamily READ iconFamily CONSTANT)

    // Text theme
    Q_PROPERTY(qv::QvTextStyle headlineMedium READ headlineMedium CONSTANT)
    Q_PROPERTY(qv::QvTextStyle headlineSmall READ headlineSmall CONSTANT)
    Q_PROPERTY(qv::QvTextStyle titleLarge READ titleLarge CONSTANT)
    Q_PROPERTY(qv::QvTextStyle titleMedium READ titleMedium CONSTANT)
    Q_PROPERTY(qv::QvTextStyle titleSmall READ titleSmall CONSTANT)
    Q_PROPERTY(qv::QvTextStyle bodyLarge READ bodyLarge CONSTANT)
    Q_PROPERTY(qv::QvTextStyle bodyMedium READ bodyMedium CONSTANT)
    Q_PROPERTY(qv::QvTextStyle bodySmall READ bodySmall CONSTANT)
    Q_PROPERTY(qv::QvTextStyle labelLarge READ labelLarge CONSTANT)
    Q_PROPERTY(qv::QvTextStyle labelMedium READ labelMedium CONSTANT)
    Q_PROPERTY(qv::QvTextStyle appBarTitle READ appBarTitle CONSTANT)

    // Component styles
    Q_PROPERTY(qv::QvTextStyle filledButtonText READ filledButtonText CONSTANT)
    Q_PROPERTY(qv::QvTextStyle outlinedButtonText READ outlinedButtonText CONSTANT)
    Q_PROPERTY(qv::QvTextStyle textButtonText READ textButtonText CONSTANT)
    Q_PROPERTY(qreal filledButtonHeight READ filledButtonHeight CONSTANT)
    Q_PROPERTY(qreal filledButtonRadius READ filledButtonRadius CONSTANT)
    Q_PROPERTY(qreal compactButtonMinWidth READ compactButtonMinWidth CONSTANT)
    Q_PROPERTY(qreal compactButtonMinHeight READ compactButtonMinHeight CONSTANT)
    Q_PROPERTY(qreal outlinedButtonRadius READ outlinedButtonRadius CONSTANT)
    Q_PROPERTY(qreal buttonHeight READ buttonHeight CONSTANT)
    Q_PROPERTY(qreal inputRadius READ inputRadius CONSTANT)
    Q_PROPERTY(qreal inputBorderWidth READ inputBorderWidth CONSTANT)
    Q_PROPERTY(qreal inputFocusedBorderWidth READ inputFocusedBorderWidth CONSTANT)
    Q_PROPERTY(qreal inputHeight READ inputHeight CONSTANT)
    Q_PROPERTY(qv::QvTextStyle inputText READ inputText CONSTANT)
    Q_PROPERTY(qv::QvTextStyle inputLabel READ inputLabel CONSTANT)
    Q_PROPERTY(qv::QvTextStyle codeInputText READ codeInputText CONSTANT)
    Q_PROPERTY(qreal cardRadius READ cardRadius CONSTANT)
    Q_PROPERTY(qreal cardElevation READ cardElevation CONSTANT)
    Q_PROPERTY(qreal chipRadius READ chipRadius CONSTANT)
    Q_PROPERTY(qv::QvTextStyle chipLabel READ chipLabel CONSTANT)
    Q_PROPERTY(qv::QvTextStyle segmentLabel READ segmentLabel CONSTANT)
    Q_PROPERTY(qv::QvTextStyle navLabel READ navLabel CONSTANT)
    Q_PROPERTY(qreal navElevation READ navElevation CONSTANT)
    Q_PROPERTY(QColor navShadow READ navShadow CONSTANT)
    Q_PROPERTY(qv::QvTextStyle snackText READ snackText CONSTANT)
    Q_PROPERTY(qreal snackRadius READ snackRadius CONSTANT)
    Q_PROPERTY(qreal snackWidth READ snackWidth CONSTANT)
    Q_PROPERTY(qreal dividerThickness READ dividerThickness CONSTANT)
    Q_PROPERTY(qreal sheetRadius READ sheetRadius CONSTANT)
    Q_PROPERTY(qreal sheetMaxWidth READ sheetMaxWidth CONSTANT)
    Q_PROPERTY(qreal dialogRadius READ dialogRadius CONSTANT)
    Q_PROPERTY(qreal dialogWidth READ dialogWidth CONSTANT)
    Q_PROPERTY(qreal headerRadius READ headerRadius CONSTANT)
    // A chat's messages: the business's own on light green, the customer's on white.
    Q_PROPERTY(QColor bubbleOutFill READ bubbleOutFill CONSTANT)
    Q_PROPERTY(QColor bubbleInFill READ white CONSTANT)
    Q_PROPERTY(qreal bubbleRadius READ bubbleRadius CONSTANT)
    Q_PROPERTY(qreal focusRingWidth READ focusRingWidth CONSTANT)

    // Spacing scale
    Q_PROPERTY(qreal gapXs READ gapXs CONSTANT)
    Q_PROPERTY(qreal gapS READ gapS CONSTANT)
    Q_PROPERTY(qreal gapM READ gapM CONSTANT)
    Q_PROPERTY(qreal gapL READ gapL CONSTANT)
    Q_PROPERTY(qreal gapXl READ gapXl CONSTANT)
    Q_PROPERTY(qreal pagePadding READ pagePadding CONSTANT)
    // How wide a page's column of content grows on a wide window (QvCentered).
    Q_PROPERTY(qreal contentMaxWidth READ contentMaxWidth CONSTANT)

public:
    explicit Theme(QObject *parent = nullptr);
    static Theme *create(QQmlEngine *, QJSEngine *);

    static QColor brandNavy() { return QColor::fromRgba(palette::brandNavy); }
    static QColor deepNavy() { return QColor::fromRgba(palette::deepNavy); }
    static QColor amber() { return QColor::fromRgba(palette::amber); }
    static QColor ink() { return QColor::fromRgba(palette::ink); }
    static QColor muted() { return QColor::fromRgba(palette::muted); }
    static QColor line() { return QColor::fromRgba(palette::line); }
    static QColor pale() { return QColor::fromRgba(palette::pale); }
    static QColor cream() { return QColor::fromRgba(palette::cream); }
    static QColor errorRed() { return QColor::fromRgba(palette::errorRed); }
    static QColor white() { return QColor::fromRgba(palette::white); }
    static QColor statusAmber() { return QColor::fromRgba(palette::statusAmber); }
    static QColor statusGreen() { return QColor::fromRgba(palette::statusGreen); }
    static QColor scrim() { return withOpacity(QColor::fromRgba(palette::ink), 0.45); }
    static QColor cardShadow() { return withOpacity(brandNavy(), 0.16); }
    static QColor navShadow() { return withOpacity(brandNavy(), 0.20); }
    static QColor navIndicator() { return withOpacity(amber(), 0.28); }
    static QColor disabledFill() { return withOpacity(ink(), 0.12); }
    static QColor disabledText() { return withOpacity(ink(), 0.38); }

    static QString textFamily() { return QString::fromLatin1(qv::textFamily); }
    static QString displayFamily() { return QString::fromLatin1(qv::displayFamily); }
    static QString iconFamily() { return QString::fromLatin1(qv::iconFamily); }

    static QvTextStyle headlineMedium() { return qvDisplay(28); }
    static QvTextStyle headlineSmall() { return textStyle(24); }
    static QvTextStyle titleLarge() { return qvDisplay(22); }
    static QvTextStyle titleMedium() { return qvDisplay(17, ink(), 700); }
    static QvTextStyle titleSmall() { return textStyle(14, 500); }
    static QvTextStyle bodyLarge() { return textStyle(16); }
    static QvTextStyle bodyMedium() { return textStyle(14); }
    static QvTextStyle bodySmall() { return textStyle(12); }
    static QvTextStyle labelLarge() { return textStyle(14, 500); }
    static QvTextStyle labelMedium() { return textStyle(12, 500); }
    static QvTextStyle appBarTitle() { return qvDisplay(20); }

    static QvTextStyle filledButtonText() { return textStyle(16, 800); }
    static QvTextStyle outlinedButtonText() { return textStyle(14, 700, brandNavy()); }
    static QvTextStyle textButtonText() { return textStyle(14, 700, brandNavy()); }
    static qreal filledButtonHeight() { return 52; }
    static qreal filledButtonRadius() { return 14; }
    static qreal compactButtonMinWidth() { return 64; }
    static qreal compactButtonMinHeight() { return 44; }
    static qreal outlinedButtonRadius() { return 12; }
    static qreal buttonHeight() { return 40; }
    static qreal inputRadius() { return 12; }
    static qreal inputBorderWidth() { return 1; }
    static qreal inputFocusedBorderWidth() { return 1.6; }
    static qreal inputHeight() { return 56; }
    static QvTextStyle inputText() { return textStyle(16); }
    static QvTextStyle inputLabel() { return textStyle(16, 400, muted()); }
    // The large digits of a one-time code field.
    static QvTextStyle codeInputText()
    {
        QvTextStyle s = textStyle(28, 700);
        s.font.setLetterSpacing(QFont::AbsoluteSpacing, 12);
        return s;
    }
    static qreal cardRadius() { return 18; }
    static qreal cardElevation() { return 1.5; }
    static qreal chipRadius() { return 20; }
    static QvTextStyle chipLabel() { return textStyle(13, 700); }
    static QvTextStyle segmentLabel() { return textStyle(13, 700); }
    static QvTextStyle navLabel() { return textStyle(12, 700, muted()); }
    static qreal navElevation() { return 8; }
    static QvTextStyle snackText() { return textStyle(14, 400, white()); }
    static qreal snackRadius() { return 12; }
    static qreal snackWidth() { return 420; }
    static qreal dividerThickness() { return 1; }
    static qreal sheetRadius() { return 28; }
    static qreal sheetMaxWidth() { return 640; }
    static qreal dialogRadius() { return 24; }
    static qreal dialogWidth() { return 400; }
    static qreal headerRadius() { return 28; }
    static QColor bubbleOutFill() { return QColor::fromRgba(0xFFE2F3DC); }
    static qreal bubbleRadius() { return 16; }
    static qreal focusRingWidth() { return 2; }

    static qreal gapXs() { return 4; }
    static qreal gapS() { return 8; }
    static qreal gapM() { return 12; }
    static qreal gapL() { return 16; }
    static qreal gapXl() { return 24; }
    static qreal pagePadding() { return 16; }
    static qreal contentMaxWidth() { return 760; }

    // The display style for QML: `Theme.qvDisplay(24, Theme.white)`.
    Q_INVOKABLE static qv::QvTextStyle display(qreal size, const QColor &color = QColor::fromRgba(palette::ink), int weight = 800)
    {
        return qvDisplay(size, color, weight);
    }
    Q_INVOKABLE static qv::QvTextStyle text(qreal size, int weight = 400, const QColor &color = QColor::fromRgba(palette::ink))
    {
        return textStyle(size, weight, color);
    }
    Q_INVOKABLE static QColor tint(const QColor &color, qreal opacity) { return withOpacity(color, opacity); }
    // The compact filled button: its minimum size.
    Q_INVOKABLE static QSizeF qvBtnCompact() { return {compactButtonMinWidth(), compactButtonMinHeight()}; }

    // State-dependent colours of the kit's controls.
    Q_INVOKABLE static QColor chipFill(bool selected) { return selected ? brandNavy() : white(); }
    Q_INVOKABLE static QColor chipText(bool selected) { return selected ? white() : ink(); }
    Q_INVOKABLE static QColor chipBorder(bool selected) { return selected ? brandNavy() : line(); }
    Q_INVOKABLE static QColor chipIcon(bool selected) { return selected ? white() : brandNavy(); }
    // accent "amber": a filter row on the navy header, the chosen chip on yellow with a dark
    // label, the others white with a grey one; any other accent is the chips' navy.
    Q_INVOKABLE static QColor chipFill(bool selected, const QString &accent)
    {
        return accent == QLatin1String("amber") ? (selected ? amber() : white()) : chipFill(selected);
    }
    Q_INVOKABLE static QColor chipText(bool selected, const QString &accent)
    {
        return accent == QLatin1String("amber") ? (selected ? ink() : muted()) : chipText(selected);
    }
    Q_INVOKABLE static QColor chipBorder(bool selected, const QString &accent)
    {
        return accent == QLatin1String("amber") ? (selected ? amber() : white()) : chipBorder(selected);
    }
    Q_INVOKABLE static QColor chipIcon(bool selected, const QString &accent)
    {
        return accent == QLatin1String("amber") ? chipText(selected, accent) : chipIcon(selected);
    }
    // kind: "choice", "filter" or "action"; an action chip never shows as selected.
    Q_INVOKABLE static bool chipShowsSelected(const QString &kind, bool selected)
    {
        return selected && kind != QLatin1String("action");
    }
    // A day of the month grid.
    Q_INVOKABLE static QColor dayFill(bool selected) { return selected ? brandNavy() : QColor(Qt::transparent); }
    Q_INVOKABLE static QColor dayText(bool selected, bool enabled)
    {
        return selected ? white() : enabled ? ink() : disabledText();
    }
    Q_INVOKABLE static QColor segmentFill(bool selected) { return selected ? amber() : white(); }
    Q_INVOKABLE static QColor badgeFill(bool highlighted) { return highlighted ? amber() : withOpacity(white(), 0.12); }
    Q_INVOKABLE static QColor badgeText(bool highlighted) { return highlighted ? ink() : white(); }
    Q_INVOKABLE static QColor navItemColor(bool selected) { return selected ? brandNavy() : muted(); }
    // kind: "filled", "tonal" (a light tint of its colour), "outlined" or "text". An `accent`
    // (not transparent) replaces the amber of a filled button, its text then white, and the
    // navy of the others.
    Q_INVOKABLE static QColor buttonFill(const QString &kind, bool enabled, const QColor &accent = QColor());
    Q_INVOKABLE static QColor buttonText(const QString &kind, bool enabled, bool destructive = false,
                                         const QColor &accent = QColor());
    Q_INVOKABLE static QColor buttonBorder(const QString &kind, bool enabled);
    Q_INVOKABLE static QColor inputBorder(bool focused, bool error);
    // The keyboard's focus ring: navy on the light surfaces, amber on the navy header.
    Q_INVOKABLE static QColor focusRing(bool onDark) { return onDark ? amber() : brandNavy(); }
};

}  // namespace qv
