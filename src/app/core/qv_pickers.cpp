#include "qv_pickers.h"

#include <QLocale>
#include <QVariantMap>

#include "core/format.h"
#include "core/qv_dialogs.h"

namespace qv {

namespace {

const QLocale &italian()
{
    static const QLocale locale(QLocale::Italian, QLocale::Italy);
    return locale;
}

QDate firstOfMonth(QDate d) { return QDate(d.year(), d.month(), 1); }

}  // namespace

void QvMonthGrid::setBounds(QDate first, QDate last, QDate today)
{
    m_first = first.isValid() ? first : QDate(1900, 1, 1);
    m_last = last.isValid() ? last : QDate(2100, 12, 31);
    if (m_last < m_first)
        m_last = m_first;
    m_today = today;
}

QDate QvMonthGrid::clampDate(QDate d) const
{
    if (!d.isValid())
        d = m_today.isValid() ? m_today : m_first;
    return std::clamp(d, m_first, m_last);
}

void QvMonthGrid::showMonthOf(QDate d)
{
    m_month = firstOfMonth(clampDate(d));
    Q_EMIT changed();
}

QString QvMonthGrid::monthLabel() const
{
    QString text = italian().toString(m_month, QStringLiteral("MMMM yyyy"));
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

QStringList QvMonthGrid::weekdays()
{
    QStringList out;
    for (int day = Qt::Monday; day <= Qt::Sunday; ++day)
        out.append(italian().dayName(day, QLocale::NarrowFormat).toUpper());
    return out;
}

QVariantList QvMonthGrid::cells() const
{
    QVariantList out;
    if (!m_month.isValid())
        return out;
    for (int i = 1; i < m_month.dayOfWeek(); ++i)
        out.append(QVariantMap{{QStringLiteral("day"), 0}});
    for (int day = 1; day <= m_month.daysInMonth(); ++day) {
        const QDate d(m_month.year(), m_month.month(), day);
        const CellFlags flags = flagsFor(d);
        out.append(QVariantMap{{QStringLiteral("day"), day},
                               {QStringLiteral("enabled"), d >= m_first && d <= m_last},
                               {QStringLiteral("selected"), flags.selected},
                               {QStringLiteral("inRange"), flags.inRange},
                               {QStringLiteral("bandRight"), flags.bandRight},
                               {QStringLiteral("bandLeft"), flags.bandLeft},
                               {QStringLiteral("today"), d == m_today},
                               // Today is ringed unless the fill of a selected day marks it already.
                               {QStringLiteral("ring"), d == m_today && !flags.selected}});
    }
    return out;
}

bool QvMonthGrid::canPrev() const { return m_month.isValid() && m_month > firstOfMonth(m_first); }

bool QvMonthGrid::canNext() const { return m_month.isValid() && m_month < firstOfMonth(m_last); }

void QvMonthGrid::prevMonth()
{
    if (canPrev()) {
        m_month = m_month.addMonths(-1);
        Q_EMIT changed();
    }
}

void QvMonthGrid::nextMonth()
{
    if (canNext()) {
        m_month = m_month.addMonths(1);
        Q_EMIT changed();
    }
}

void QvMonthGrid::pick(int day)
{
    if (!m_month.isValid() || day < 1 || day > m_month.daysInMonth())
        return;
    const QDate d(m_month.year(), m_month.month(), day);
    if (d < m_first || d > m_last)
        return;
    picked(d);
    Q_EMIT changed();
}

void QvDatePickerModel::setup(QDate first, QDate last, QDate initial, QDate today)
{
    setBounds(first, last, today);
    m_selected = clampDate(initial);
    showMonthOf(m_selected);
}

QString QvDatePickerModel::headline() const { return dayLabel(QDateTime(m_selected, QTime(12, 0))); }

void QvDatePickerModel::accept(QvDialogRequest *request) const
{
    if (request)
        request->finish(QVariant(m_selected));
}

QvMonthGrid::CellFlags QvDatePickerModel::flagsFor(QDate d) const { return {d == m_selected, false, false, false}; }

void QvDatePickerModel::picked(QDate d) { m_selected = d; }

void QvDateRangePickerModel::setup(QDate first, QDate last, QDate initialStart, QDate initialEnd, QDate today)
{
    setBounds(first, last, today);
    m_start = initialStart.isValid() ? clampDate(initialStart) : QDate();
    m_end = m_start.isValid() && initialEnd.isValid() ? clampDate(initialEnd) : QDate();
    if (m_end.isValid() && m_end < m_start)
        m_end = QDate();
    showMonthOf(m_start.isValid() ? m_start : today);
}

QString QvDateRangePickerModel::headline() const
{
    if (!m_start.isValid())
        return QString();
    const QString start = dayShortLabel(QDateTime(m_start, QTime(12, 0)));
    if (!m_end.isValid() || m_end == m_start)
        return start;
    return start + QStringLiteral(" – ") + dayShortLabel(QDateTime(m_end, QTime(12, 0)));
}

void QvDateRangePickerModel::accept(QvDialogRequest *request) const
{
    if (!request || !canAccept())
        return;
    request->finish(QVariantMap{{QStringLiteral("start"), m_start}, {QStringLiteral("end"), m_end.isValid() ? m_end : m_start}});
}

QvMonthGrid::CellFlags QvDateRangePickerModel::flagsFor(QDate d) const
{
    const bool edge = d == m_start || d == m_end;
    const bool inside = m_start.isValid() && m_end.isValid() && d > m_start && d < m_end;
    const bool span = m_start.isValid() && m_end.isValid() && m_start < m_end;
    return {edge, inside, span && d == m_start, span && d == m_end};
}

void QvDateRangePickerModel::picked(QDate d)
{
    // A new range starts when none is open or the tap lies before the start.
    if (!m_start.isValid() || m_end.isValid() || d < m_start) {
        m_start = d;
        m_end = QDate();
    } else {
        m_end = d;
    }
}

void QvTimePickerModel::setup(QTime initial, int minuteStep)
{
    m_step = std::clamp(minuteStep, 1, 30);
    const QTime t = initial.isValid() ? initial : QTime(0, 0);
    m_hour = t.hour();
    m_minuteIndex = t.minute() / m_step;
    Q_EMIT changed();
}

QStringList QvTimePickerModel::hours()
{
    QStringList out;
    for (int h = 0; h < 24; ++h)
        out.append(QStringLiteral("%1").arg(h, 2, 10, QLatin1Char('0')));
    return out;
}

QStringList QvTimePickerModel::minutes() const
{
    QStringList out;
    for (int m = 0; m < 60; m += m_step)
        out.append(QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')));
    return out;
}

void QvTimePickerModel::setHourIndex(int index)
{
    index = std::clamp(index, 0, 23);
    if (index != m_hour) {
        m_hour = index;
        Q_EMIT changed();
    }
}

void QvTimePickerModel::setMinuteIndex(int index)
{
    index = std::clamp(index, 0, int(minutes().size()) - 1);
    if (index != m_minuteIndex) {
        m_minuteIndex = index;
        Q_EMIT changed();
    }
}

void QvTimePickerModel::accept(QvDialogRequest *request) const
{
    if (request)
        request->finish(QVariant(time()));
}

}  // namespace qv
