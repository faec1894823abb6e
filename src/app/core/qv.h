#pragma once
// The kit's small decisions, in C++ so they are tested here and QML only binds them:
// search matching, masonry columns, the mascot's blink, the header's back button, which face a
// data screen shows, the keyboard's focus ring and keys. `Qv` hands them and the formatters to
// QML; `QvFocusFence` keeps the keyboard in an open dialog.

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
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

// Scrolls every Flickable that holds `item`, the nearest first, the least that shows the item
// with `margin` around it (revealContentY), within the Flickable's content: where the keyboard
// puts the focus, the user sees it.
void revealInView(QQuickItem *item, double margin);

// Whether the page on top of a navigation stack lets itself be left: its `leaveGuard` object,
// else its `pageState`, when it has `mayLeave()`, decides; any other page may be left.
bool pageMayLeave(const QObject *page);
// Whether `guard` lets its page or sheet go: its `mayLeave()` decides; none, or one without it, does.
bool guardMayLeave(QObject *guard);

// Whether a control draws its focus ring: only while it holds a focus the keyboard gave it (Tab,
// Backtab, a shortcut), never one that a click or the program gave it.
bool focusRingShown(bool activeFocus, Qt::FocusReason reason);

// Whether a key press activates the focused button, card or row, as Space does: Return or the
// keypad's Enter with no other modifier, and not a held key's repeat (one press, one action).
bool keyActivates(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat);

// Whether the back keys (Esc, Alt+Left, the system's back) close the page on top of a navigator
// of `depth` pages: only a pushed page, and not while a dialog or sheet is over it (the keys
// are the dialog's then). The page's own guard is asked after this.
bool backKeysGoBack(int depth, bool dialogShown);

// Tab (forward) or Backtab within `scope` (an open dialog): the next control of the window's
// tab chain that lies inside it, round from its last control to its first, so the keyboard
// never reaches the page under the dialog. False (nothing moved) when the focus is not inside.
bool tabWithin(QQuickItem *scope, bool forward);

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
    // Whether a dialog or sheet is open; the dialog host writes it, the back keys read it.
    Q_PROPERTY(bool dialogShown READ dialogShown WRITE setDialogShown NOTIFY dialogShownChanged)
    // Whether a page is pushed over the router's page on the root stack (a call page opened from
    // a notification); the root page writes it, and the back keys are then that page's, not the
    // shell's beneath it.
    Q_PROPERTY(bool rootPageShown READ rootPageShown WRITE setRootPageShown NOTIFY rootPageShownChanged)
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
    // `reason`: the control's Qt.FocusReason.
    Q_INVOKABLE static bool showsFocusRing(bool activeFocus, int reason)
    {
        return focusRingShown(activeFocus, Qt::FocusReason(reason));
    }
    Q_INVOKABLE static bool activates(int key, int modifiers, bool autoRepeat)
    {
        return keyActivates(key, Qt::KeyboardModifiers(modifiers), autoRepeat);
    }
    Q_INVOKABLE static bool backGoesBack(int depth, bool dialogShown) { return backKeysGoBack(depth, dialogShown); }
    Q_INVOKABLE static void reveal(QQuickItem *item, double margin) { revealInView(item, margin); }
    QRectF snackArea() const { return m_snackArea; }
    void setSnackArea(const QRectF &area)
    {
        if (area == m_snackArea)
            return;
        m_snackArea = area;
        Q_EMIT snackAreaChanged();
    }
    bool dialogShown() const { return m_dialogShown; }
    void setDialogShown(bool shown)
    {
        if (shown == m_dialogShown)
            return;
        m_dialogShown = shown;
        Q_EMIT dialogShownChanged();
    }
    bool rootPageShown() const { return m_rootPageShown; }
    void setRootPageShown(bool shown)
    {
        if (shown == m_rootPageShown)
            return;
        m_rootPageShown = shown;
        Q_EMIT rootPageShownChanged();
    }

    // Locale-independent upper case.
    Q_INVOKABLE static QString upper(const QString &text) { return text.toUpper(); }

Q_SIGNALS:
    void snackAreaChanged();
    void dialogShownChanged();
    void rootPageShownChanged();

private:
    QRectF m_snackArea;
    bool m_dialogShown = false;
    bool m_rootPageShown = false;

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

// The keyboard of the dialog host: the dialog on top (`scope`) takes the focus when it comes,
// Tab and Backtab go round its controls only (the window's own tab chain runs on into the page
// under it, and the focused control follows that chain before any item above sees the key), and
// once the last dialog goes the focus returns to where it was on the page.
class QvFocusFence : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The dialog host: focus inside it is never the page's.
    Q_PROPERTY(QQuickItem *host READ host WRITE setHost NOTIFY hostChanged)
    // The dialog on top; null while none is open.
    Q_PROPERTY(QQuickItem *scope READ scope WRITE setScope NOTIFY scopeChanged)
public:
    explicit QvFocusFence(QObject *parent = nullptr) : QObject(parent) {}
    QQuickItem *host() const { return m_host; }
    void setHost(QQuickItem *host);
    QQuickItem *scope() const { return m_scope; }
    void setScope(QQuickItem *scope);

Q_SIGNALS:
    void hostChanged();
    void scopeChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchWindow();
    void noteFocus();
    void restorePageFocus();

    QPointer<QQuickItem> m_host;
    QPointer<QQuickItem> m_scope;
    QPointer<QQuickWindow> m_window;
    QPointer<QQuickItem> m_pageFocus;
};

}  // namespace qv
