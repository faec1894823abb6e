#pragma once
// The kit's small decisions, in C++ so they are tested here and QML only binds them:
// search matching, masonry columns, the mascot's blink, the header's back button, which face a
// data screen shows. `Qv` hands them and the formatters to QML.

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QRectF>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQmlEngine;
class QJSEngine;

namespace qv {

// Case-insensitive: the trimmed query is contained in one of the fields. An empty query
// matches; an absent field counts as empty text. Fields are not trimmed.
bool qvMatches(const QString &query, const QList<std::optional<QString>> &fields);

// Columns for a width: width / minimum column width, rounded down, kept within 1..3.
// Any width or minimum (zero, negative, infinite, NaN) gives a number in range.
int qvColumnsFor(double width, double minColumnWidth);

// The masonry deal: child i goes to column i % columns. Fewer than 2 columns or fewer than 2
// children give one column. Each inner list holds the children's indices, in order.
QList<QList<int>> qvMasonryDeal(int childCount, int columns);

// How open the mascot's eyes are at a point `v` (0..1) of its blink cycle: 1 outside
// 0.88..0.96, down to 0.15 at 0.92.
double mascotEyeOpenness(double v);

// Whether a page header shows its back button: the forced value when given, else whether the
// route can be popped.
bool headerShowsBack(std::optional<bool> forced, bool canPop);

// How far an extended floating button moves up so the snack bar does not cover it: the button
// and the bar in one coordinate space; an empty bar (none shown) moves nothing. Only a bar
// that overlaps the button's columns lifts it, to 8 above the bar.
double fabLift(const QRectF &button, const QRectF &snackBar);

// Where a scrolled view goes so that a block of its content that just grew (from `top` to
// `bottom`, in content coordinates) shows: the least move that brings its bottom, `margin`
// under it, into the view, never so far that its top leaves it (a block taller than the view
// shows from its top); a block already in view moves nothing.
double revealContentY(double contentY, double viewHeight, double top, double bottom, double margin);

// Whether the page on top of a navigation stack lets itself be left: its `leaveGuard` object,
// else its `pageState`, when it has `mayLeave()`, decides; any other page may be left.
bool pageMayLeave(const QObject *page);

// What a data screen shows: progress only until the first answer, then the last value, or
// the last error when there is no value (both kept while it reloads).
enum class AsyncFace { Progress, Content, Error };
AsyncFace asyncFace(bool loading, bool hasValue, bool hasError);

class QvKit : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Qv)
    QML_SINGLETON
    // Where the snack bar shows, in window coordinates; empty while none shows. The snack bar
    // host writes it, floating buttons read it.
    Q_PROPERTY(QRectF snackArea READ snackArea WRITE setSnackArea NOTIFY snackAreaChanged)
public:
    enum Face { Progress = int(AsyncFace::Progress), Content = int(AsyncFace::Content), Error = int(AsyncFace::Error) };
    Q_ENUM(Face)

    explicit QvKit(QObject *parent = nullptr) : QObject(parent) {}
    static QvKit *create(QQmlEngine *, QJSEngine *) { return new QvKit; }

    Q_INVOKABLE static bool matches(const QString &query, const QVariantList &fields);
    Q_INVOKABLE static int columnsFor(double width, double minColumnWidth) { return qvColumnsFor(width, minColumnWidth); }
    // The items of one masonry column, in order.
    Q_INVOKABLE static QVariantList masonryColumn(const QVariantList &items, int column, int columns);
    Q_INVOKABLE static int masonryColumnCount(int childCount, int columns);
    Q_INVOKABLE static double eyeOpenness(double v) { return mascotEyeOpenness(v); }
    // `forced` is undefined/null when the page did not say.
    Q_INVOKABLE static bool showsBack(const QVariant &forced, bool canPop);
    Q_INVOKABLE static int face(bool loading, bool hasValue, bool hasError)
    {
        return int(asyncFace(loading, hasValue, hasError));
    }
    Q_INVOKABLE static double fabLift(const QRectF &button, const QRectF &snackBar) { return qv::fabLift(button, snackBar); }
    Q_INVOKABLE static bool mayLeave(QObject *page) { return pageMayLeave(page); }
    Q_INVOKABLE static double revealContentY(double contentY, double viewHeight, double top, double bottom, double margin)
    {
        return qv::revealContentY(contentY, viewHeight, top, bottom, margin);
    }
    QRectF snackArea() const { return m_snackArea; }
    void setSnackArea(const QRectF &area)
    {
        if (area == m_snackArea)
            return;
        m_snackArea = area;
        Q_EMIT snackAreaChanged();
    }

    // Locale-independent upper case.
    Q_INVOKABLE static QString upper(const QString &text) { return text.toUpper(); }

Q_SIGNALS:
    void snackAreaChanged();

private:
    QRectF m_snackArea;

public:
    // The markdown of `text` as lines: [{bullet: bool, html: markup}], every run escaped.
    Q_INVOKABLE static QVariantList markdownLines(const QString &text);

    Q_INVOKABLE static QString timeLabel(const QDateTime &dt);
    Q_INVOKABLE static QString dayLabel(const QDateTime &dt);
    Q_INVOKABLE static QString dayShortLabel(const QDateTime &dt);
    Q_INVOKABLE static QString isoDay(const QDateTime &dt);
    Q_INVOKABLE static QString euro(qint64 cents);
    Q_INVOKABLE static bool sameDay(const QDateTime &a, const QDateTime &b);
};

}  // namespace qv
