#include "qv.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/format.h"
#include "core/markdown_text.h"

namespace qv {

bool qvMatches(const QString &query, const QList<std::optional<QString>> &fields)
{
    const QString q = query.trimmed().toLower();
    if (q.isEmpty())
        return true;
    for (const auto &field : fields) {
        if (field && field->toLower().contains(q))
            return true;
    }
    return false;
}

int qvColumnsFor(double width, double minColumnWidth)
{
    // Clamp as a double first: the quotient can be infinite or NaN.
    const double ratio = width / minColumnWidth;
    if (std::isnan(ratio))
        return 1;
    return int(std::clamp(std::floor(ratio), 1.0, 3.0));
}

QList<QList<int>> qvMasonryDeal(int childCount, int columns)
{
    childCount = std::max(childCount, 0);
    const int n = (columns < 2 || childCount < 2) ? 1 : columns;
    QList<QList<int>> deal(n);
    for (int i = 0; i < childCount; ++i)
        deal[i % n].append(i);
    return deal;
}

double mascotEyeOpenness(double v)
{
    if (!(v >= 0.88 && v <= 0.96))
        return 1.0;
    return (std::cos((v - 0.88) / 0.08 * 2 * std::numbers::pi) + 1) * 0.85 / 2 + 0.15;
}

bool headerShowsBack(std::optional<bool> forced, bool canPop) { return forced ? *forced : canPop; }

double fabLift(const QRectF &button, const QRectF &snackBar)
{
    constexpr double gap = 8;
    if (snackBar.isEmpty() || button.isEmpty())
        return 0;
    if (button.right() <= snackBar.left() || button.left() >= snackBar.right())
        return 0;
    return std::max(0.0, button.bottom() - (snackBar.top() - gap));
}

double revealContentY(double contentY, double viewHeight, double top, double bottom, double margin)
{
    if (!(viewHeight > 0) || !(bottom >= top))
        return contentY;
    double y = contentY;
    if (bottom + margin > y + viewHeight)
        y = bottom + margin - viewHeight;
    return std::min(y, top);
}

bool pageMayLeave(const QObject *page)
{
    if (!page)
        return true;
    // A page's own guard, else its state (every page binds its state as `pageState`).
    QObject *guard = page->property("leaveGuard").value<QObject *>();
    if (!guard)
        guard = page->property("pageState").value<QObject *>();
    if (!guard)
        return true;
    const QMetaObject *meta = guard->metaObject();
    if (meta->indexOfMethod("mayLeave()") < 0)
        return true;
    bool may = true;
    QMetaObject::invokeMethod(guard, "mayLeave", Qt::DirectConnection, Q_RETURN_ARG(bool, may));
    return may;
}

AsyncFace asyncFace(bool loading, bool hasValue, bool hasError)
{
    Q_UNUSED(loading);
    if (hasValue)
        return AsyncFace::Content;
    if (hasError)
        return AsyncFace::Error;
    return AsyncFace::Progress;
}

bool QvKit::matches(const QString &query, const QVariantList &fields)
{
    QList<std::optional<QString>> list;
    list.reserve(fields.size());
    for (const QVariant &f : fields) {
        if (f.isNull() || !f.isValid())
            list.append(std::nullopt);
        else
            list.append(f.toString());
    }
    return qvMatches(query, list);
}

QVariantList QvKit::masonryColumn(const QVariantList &items, int column, int columns)
{
    const QList<QList<int>> deal = qvMasonryDeal(int(items.size()), columns);
    QVariantList out;
    if (column < 0 || column >= deal.size())
        return out;
    for (int i : deal.at(column))
        out.append(items.at(i));
    return out;
}

int QvKit::masonryColumnCount(int childCount, int columns) { return int(qvMasonryDeal(childCount, columns).size()); }

bool QvKit::showsBack(const QVariant &forced, bool canPop)
{
    std::optional<bool> f;
    if (forced.isValid() && !forced.isNull())
        f = forced.toBool();
    return headerShowsBack(f, canPop);
}

QVariantList QvKit::markdownLines(const QString &text)
{
    QVariantList out;
    for (const MdLine &line : parseMarkdown(text))
        out.append(QVariantMap{{QStringLiteral("bullet"), line.bullet}, {QStringLiteral("html"), markupLine(line.runs)}});
    return out;
}

QString QvKit::timeLabel(const QDateTime &dt) { return qv::timeLabel(dt); }
QString QvKit::dayLabel(const QDateTime &dt) { return qv::dayLabel(dt); }
QString QvKit::dayShortLabel(const QDateTime &dt) { return qv::dayShortLabel(dt); }
QString QvKit::isoDay(const QDateTime &dt) { return qv::isoDay(dt); }
QString QvKit::euro(qint64 cents) { return qv::euro(cents); }
bool QvKit::sameDay(const QDateTime &a, const QDateTime &b) { return qv::sameDay(a, b); }

}  // namespace qv
