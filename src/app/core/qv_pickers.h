#pragma once
// The models of the kit's date, date-range and time pickers: every label, limit and flag the
// picker dialogs show. An initial value outside the allowed range is clamped into it.

#include <QDate>
#include <QObject>
#include <QStringList>
#include <QTime>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace qv {

class QvDialogRequest;

// One shown month with navigation inside [first, last]. Cells: 7 per week, Monday first;
// the days before the 1st are blanks (day 0).
class QvMonthGrid : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a picker model")
    Q_PROPERTY(QDate first READ first NOTIFY changed)
    Q_PROPERTY(QDate last READ last NOTIFY changed)
    Q_PROPERTY(QString monthLabel READ monthLabel NOTIFY changed)
    Q_PROPERTY(QStringList weekdays READ weekdays CONSTANT)
    Q_PROPERTY(QVariantList cells READ cells NOTIFY changed)
    Q_PROPERTY(bool canPrev READ canPrev NOTIFY changed)
    Q_PROPERTY(bool canNext READ canNext NOTIFY changed)
    Q_PROPERTY(QString cancelLabel READ cancelLabel CONSTANT)
    Q_PROPERTY(QString confirmLabel READ confirmLabel CONSTANT)
public:
    using QObject::QObject;

    QDate first() const { return m_first; }
    QDate last() const { return m_last; }
    QDate month() const { return m_month; }  // its first day
    QString monthLabel() const;
    static QStringList weekdays();
    QVariantList cells() const;
    bool canPrev() const;
    bool canNext() const;
    static QString cancelLabel() { return QStringLiteral("Annulla"); }
    static QString confirmLabel() { return QStringLiteral("OK"); }

    Q_INVOKABLE void prevMonth();
    Q_INVOKABLE void nextMonth();
    // Chooses day `day` of the shown month, when it is allowed.
    Q_INVOKABLE void pick(int day);

    // Invalid bounds open up to 1900-01-01 .. 2100-12-31; a last before first becomes first.
    void setBounds(QDate first, QDate last, QDate today);
    QDate clampDate(QDate d) const;
    void showMonthOf(QDate d);

Q_SIGNALS:
    void changed();

protected:
    struct CellFlags {
        bool selected = false;
        bool inRange = false;
        // The band of a range reaches into its first and last day from the inner side.
        bool bandRight = false;
        bool bandLeft = false;
    };
    virtual CellFlags flagsFor(QDate d) const = 0;
    virtual void picked(QDate d) = 0;

private:
    QDate m_first;
    QDate m_last;
    QDate m_today;
    QDate m_month;
};

class QvDatePickerModel : public qv::QvMonthGrid {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("opened through QvDialogs")
    Q_PROPERTY(QDate selected READ selected NOTIFY changed)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString headline READ headline NOTIFY changed)
public:
    using QvMonthGrid::QvMonthGrid;
    void setup(QDate first, QDate last, QDate initial, QDate today = {});

    QDate selected() const { return m_selected; }
    static QString title() { return QStringLiteral("Seleziona data"); }
    QString headline() const;
    // Closes `request` with the chosen date.
    Q_INVOKABLE void accept(qv::QvDialogRequest *request) const;

protected:
    CellFlags flagsFor(QDate d) const override;
    void picked(QDate d) override;

private:
    QDate m_selected;
};

class QvDateRangePickerModel : public qv::QvMonthGrid {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("opened through QvDialogs")
    Q_PROPERTY(QDate start READ start NOTIFY changed)
    Q_PROPERTY(QDate end READ end NOTIFY changed)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString headline READ headline NOTIFY changed)
    Q_PROPERTY(bool canAccept READ canAccept NOTIFY changed)
public:
    using QvMonthGrid::QvMonthGrid;
    // An initial range is clamped; an end before the start is dropped.
    void setup(QDate first, QDate last, QDate initialStart, QDate initialEnd, QDate today = {});

    QDate start() const { return m_start; }
    QDate end() const { return m_end; }
    static QString title() { return QStringLiteral("Seleziona intervallo"); }
    QString headline() const;
    bool canAccept() const { return m_start.isValid(); }
    // Closes `request` with {start, end}; a range of one tap ends on its start.
    Q_INVOKABLE void accept(qv::QvDialogRequest *request) const;

protected:
    CellFlags flagsFor(QDate d) const override;
    void picked(QDate d) override;

private:
    QDate m_start;
    QDate m_end;
};

class QvTimePickerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("opened through QvDialogs")
    Q_PROPERTY(QStringList hours READ hours CONSTANT)
    Q_PROPERTY(QStringList minutes READ minutes NOTIFY changed)
    Q_PROPERTY(int hourIndex READ hourIndex WRITE setHourIndex NOTIFY changed)
    Q_PROPERTY(int minuteIndex READ minuteIndex WRITE setMinuteIndex NOTIFY changed)
    Q_PROPERTY(QString headline READ headline NOTIFY changed)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString cancelLabel READ cancelLabel CONSTANT)
    Q_PROPERTY(QString confirmLabel READ confirmLabel CONSTANT)
public:
    using QObject::QObject;
    // `minuteStep` is kept within 1..30; the initial minute snaps down to the step.
    void setup(QTime initial, int minuteStep = 1);

    QTime time() const { return QTime(m_hour, m_minuteIndex * m_step); }
    static QStringList hours();
    QStringList minutes() const;
    int hourIndex() const { return m_hour; }
    int minuteIndex() const { return m_minuteIndex; }
    void setHourIndex(int index);
    void setMinuteIndex(int index);
    QString headline() const { return time().toString(QStringLiteral("HH:mm")); }
    static QString title() { return QStringLiteral("Seleziona orario"); }
    static QString cancelLabel() { return QvMonthGrid::cancelLabel(); }
    static QString confirmLabel() { return QvMonthGrid::confirmLabel(); }
    Q_INVOKABLE void accept(qv::QvDialogRequest *request) const;

Q_SIGNALS:
    void changed();

private:
    int m_hour = 0;
    int m_minuteIndex = 0;
    int m_step = 1;
};

}  // namespace qv
