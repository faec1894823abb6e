#pragma once
// Kitchen tickets: one department's part of an order, as the kitchen display shows it.

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include <optional>

#include "base/clock.h"
#include "base/json_fwd.h"

namespace qv {

// One line of a kitchen ticket; the quantity is kept as it came (1.5 stays 1.5).
class TicketItem {
    Q_GADGET
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(double quantity READ quantity CONSTANT)
    Q_PROPERTY(QVariant note READ noteValue CONSTANT)
public:
    static TicketItem fromJson(const Json &json);

    const QString &name() const { return m_name; }
    double quantity() const { return m_quantity; }
    const std::optional<QString> &note() const { return m_note; }

private:
    QVariant noteValue() const;

    QString m_name;
    double m_quantity = 1;
    std::optional<QString> m_note;
};

class Ticket {
    Q_GADGET
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString status READ status CONSTANT)
    Q_PROPERTY(QDateTime createdAt READ createdAt CONSTANT)
    Q_PROPERTY(QVariantList items READ itemsValue CONSTANT)
    Q_PROPERTY(QVariant departmentId READ departmentIdValue CONSTANT)
    Q_PROPERTY(QVariant departmentName READ departmentNameValue CONSTANT)
    Q_PROPERTY(qint64 number READ number CONSTANT)
    Q_PROPERTY(QVariant tableLabel READ tableLabelValue CONSTANT)
    Q_PROPERTY(QVariant note READ noteValue CONSTANT)
    Q_PROPERTY(QVariant printedAt READ printedAtValue CONSTANT)
    Q_PROPERTY(QString provenienza READ provenienza CONSTANT)
public:
    // A ticket without a readable "createdAt" is dated now.
    static Ticket fromJson(const Json &json);
    static Ticket fromJson(const Json &json, const Clock &clock);

    const QString &id() const { return m_id; }
    const QString &status() const { return m_status; }
    const QDateTime &createdAt() const { return m_createdAt; }  // local time
    const QList<TicketItem> &items() const { return m_items; }
    const std::optional<QString> &departmentId() const { return m_departmentId; }
    const std::optional<QString> &departmentName() const { return m_departmentName; }
    qint64 number() const { return m_number; }
    const std::optional<QString> &tableLabel() const { return m_tableLabel; }
    const std::optional<QString> &note() const { return m_note; }
    const std::optional<QDateTime> &printedAt() const { return m_printedAt; }  // as parsed

    // Whole minutes waited since createdAt, kept within 0 to 999.
    int attesaMinuti(const QDateTime &now) const;
    Q_INVOKABLE int attesaMinutiAt(const QDateTime &now) const { return attesaMinuti(now); }
    // "Tavolo <label>" when there is a table label (also an empty one), else "Ordine #<number>".
    QString provenienza() const;

private:
    QVariantList itemsValue() const;
    QVariant departmentIdValue() const;
    QVariant departmentNameValue() const;
    QVariant tableLabelValue() const;
    QVariant noteValue() const;
    QVariant printedAtValue() const;

    QString m_id;
    QString m_status = QStringLiteral("new");
    QDateTime m_createdAt;
    QList<TicketItem> m_items;
    std::optional<QString> m_departmentId;
    std::optional<QString> m_departmentName;
    qint64 m_number = 0;
    std::optional<QString> m_tableLabel;
    std::optional<QString> m_note;
    std::optional<QDateTime> m_printedAt;
};

}  // namespace qv
