#pragma once
// The sheet that writes a trip sheet: its nine fields, its category, the body it sends and the
// buttons its status offers. A price or a number of days that is neither blank nor a whole
// number stops the save with a line under its field: sent as null it would erase the value.

#include <QHash>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include "features/news/content_editor.h"
#include "models/trip.h"
#include "models/user_site.h"

namespace qv {

// Whole euros of `cents`, halves away from zero.
qint64 roundedEuros(qint64 cents);

// What a number field of the sheet holds: blank, a whole number, or neither.
struct WholeNumber {
    bool blank = true;
    bool digits = false;          // only the digits 0-9, whatever their number
    std::optional<qint64> value;  // set for a whole number within `limit`
};
WholeNumber readWholeNumber(const QString &text, qint64 limit);

class TripEditorSheetState : public qv::ContentEditorState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the trips page")
    Q_PROPERTY(bool isNew READ isNew CONSTANT)
    Q_PROPERTY(QString sheetTitle READ sheetTitle CONSTANT)
    Q_PROPERTY(QString category READ category NOTIFY formChanged)
    // [{key, label, selected}] in the choice list's order.
    Q_PROPERTY(QVariantList categories READ categories NOTIFY formChanged)
    Q_PROPERTY(QString priceError READ priceError NOTIFY formChanged)
    Q_PROPERTY(QString daysError READ daysError NOTIFY formChanged)
    Q_PROPERTY(QString primaryLabel READ primaryLabel CONSTANT)
    Q_PROPERTY(QString secondaryLabel READ secondaryLabel CONSTANT)
    Q_PROPERTY(bool canDelete READ isExisting CONSTANT)
public:
    TripEditorSheetState(state::Container &container, UserSite site, std::optional<Trip> trip, QObject *parent = nullptr);

    const std::optional<Trip> &trip() const { return m_trip; }
    bool isNew() const { return !m_trip.has_value(); }
    bool isExisting() const { return m_trip.has_value(); }
    QString sheetTitle() const;
    QString category() const { return m_category; }
    QVariantList categories() const;
    QString priceError() const;
    QString daysError() const;
    QString primaryLabel() const;
    QString secondaryLabel() const;

    // The fields by name: title, destination, country, summary, description, price, days,
    // departure, period.
    Q_INVOKABLE QString field(const QString &name) const { return m_fields.value(name); }
    Q_INVOKABLE void setField(const QString &name, const QString &text);
    // An empty key stores "altro".
    Q_INVOKABLE void setCategory(const QString &key);

    // The body sent for the trip, keys in the wire's order.
    Json payload() const;

    Q_INVOKABLE void save(bool publish = false);
    // Back to draft.
    Q_INVOKABLE void setStatus();
    Q_INVOKABLE void deleteTrip();
    Q_INVOKABLE void primary();
    Q_INVOKABLE void secondary();

Q_SIGNALS:
    void formChanged();

private:
    bool isDraft() const { return isNew() || m_trip->status() == QLatin1String("draft"); }
    Json priceValue() const;

    UserSite m_site;
    std::optional<Trip> m_trip;
    QHash<QString, QString> m_fields;
    QString m_openedPrice;  // the price text as the sheet opened
    QString m_category;
};

QUrl tripEditorSheetUrl();

}  // namespace qv
