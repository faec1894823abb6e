#pragma once
// A trip sheet of the travel showcase and the fixed table of trip categories.

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include <optional>

#include "base/json_fwd.h"

namespace qv {

// Statuses "draft" and "published"; sources "manual" (written in the app) and "ai-pdf" (made by
// the cloud from an uploaded PDF). Other words are kept as they came.
class Trip {
    Q_GADGET
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString status READ status CONSTANT)
    Q_PROPERTY(QString source READ source CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QVariant destination READ destinationValue CONSTANT)
    Q_PROPERTY(QVariant country READ countryValue CONSTANT)
    Q_PROPERTY(QString category READ category CONSTANT)
    Q_PROPERTY(QVariant summary READ summaryValue CONSTANT)
    Q_PROPERTY(QVariant description READ descriptionValue CONSTANT)
    Q_PROPERTY(QVariant priceFromCents READ priceFromCentsValue CONSTANT)
    Q_PROPERTY(QVariant durationDays READ durationDaysValue CONSTANT)
    Q_PROPERTY(QVariant departureCity READ departureCityValue CONSTANT)
    Q_PROPERTY(QVariant period READ periodValue CONSTANT)
    Q_PROPERTY(bool isPublished READ isPublished CONSTANT)
    Q_PROPERTY(bool isProcessing READ isProcessing CONSTANT)
public:
    // The two numbers never fail: an integer as it is, a real truncated, a text holding an
    // integer parsed, anything else null.
    static Trip fromJson(const Json &json);

    const QString &id() const { return m_id; }
    const QString &status() const { return m_status; }
    const QString &source() const { return m_source; }
    const QString &title() const { return m_title; }
    const std::optional<QString> &destination() const { return m_destination; }
    const std::optional<QString> &country() const { return m_country; }
    const QString &category() const { return m_category; }
    const std::optional<QString> &summary() const { return m_summary; }
    const std::optional<QString> &description() const { return m_description; }
    const std::optional<qint64> &priceFromCents() const { return m_priceFromCents; }
    const std::optional<qint64> &durationDays() const { return m_durationDays; }
    const std::optional<QString> &departureCity() const { return m_departureCity; }
    const std::optional<QString> &period() const { return m_period; }

    bool isPublished() const { return m_status == QLatin1String("published"); }
    // The cloud is still writing the sheet from a PDF.
    bool isProcessing() const;

private:
    QVariant destinationValue() const;
    QVariant countryValue() const;
    QVariant summaryValue() const;
    QVariant descriptionValue() const;
    QVariant priceFromCentsValue() const;
    QVariant durationDaysValue() const;
    QVariant departureCityValue() const;
    QVariant periodValue() const;

    QString m_id;
    QString m_status = QStringLiteral("draft");
    QString m_source = QStringLiteral("manual");
    QString m_title;
    std::optional<QString> m_destination;
    std::optional<QString> m_country;
    QString m_category = QStringLiteral("altro");
    std::optional<QString> m_summary;
    std::optional<QString> m_description;
    std::optional<qint64> m_priceFromCents;
    std::optional<qint64> m_durationDays;
    std::optional<QString> m_departureCity;
    std::optional<QString> m_period;
};

struct TripCategory {
    QString key;
    QString label;
};

// The categories in the order the editor offers them.
const QList<TripCategory> &tripCategories();
// The label of a key, compared exactly; "Altro" for a key in no row.
QString tripCategoryLabel(const QString &key);

}  // namespace qv
