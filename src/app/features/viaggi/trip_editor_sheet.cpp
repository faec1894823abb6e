#include "trip_editor_sheet.h"

#include "base/json.h"
#include "data/viaggi_repository.h"
#include "state/site_content_sources.h"

namespace qv {

namespace {

// The largest integer that every JSON reader keeps exactly (2^53 - 1).
constexpr qint64 kSafeInteger = 9007199254740991LL;
constexpr qint64 kDaysLimit = 100000;

const QStringList &fieldNames()
{
    static const QStringList names{QStringLiteral("title"),  QStringLiteral("destination"), QStringLiteral("country"),
                                   QStringLiteral("summary"), QStringLiteral("description"), QStringLiteral("price"),
                                   QStringLiteral("days"),    QStringLiteral("departure"),   QStringLiteral("period")};
    return names;
}

std::shared_ptr<const ContentEditorState::Hooks> tripHooks(const QString &siteId)
{
    auto hooks = std::make_shared<ContentEditorState::Hooks>();
    hooks->perform = [](state::Container &c, const ContentWrite &write) {
        return performContentWrite<Trip>(c.read(viaggiRepositoryProvider), write);
    };
    hooks->reload = [siteId](state::Container &c) { c.invalidate(viaggiProvider(siteId)); };
    return hooks;
}

}  // namespace

qint64 roundedEuros(qint64 cents) { return cents >= 0 ? (cents + 50) / 100 : -((-cents + 50) / 100); }

WholeNumber readWholeNumber(const QString &text, qint64 limit)
{
    const QString t = text.trimmed();
    WholeNumber out;
    out.blank = t.isEmpty();
    if (out.blank)
        return out;
    for (const QChar ch : t)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return out;
    out.digits = true;
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    if (ok && n <= limit)
        out.value = n;
    return out;
}

TripEditorSheetState::TripEditorSheetState(state::Container &container, UserSite site, std::optional<Trip> trip, QObject *parent)
    : ContentEditorState(container, site.id(), tripHooks(site.id()), parent), m_site(std::move(site)), m_trip(std::move(trip))
{
    m_category = m_trip ? m_trip->category() : QStringLiteral("altro");
    if (m_trip) {
        const Trip &t = *m_trip;
        m_fields = {{QStringLiteral("title"), t.title()},
                    {QStringLiteral("destination"), t.destination().value_or(QString())},
                    {QStringLiteral("country"), t.country().value_or(QString())},
                    {QStringLiteral("summary"), t.summary().value_or(QString())},
                    {QStringLiteral("description"), t.description().value_or(QString())},
                    {QStringLiteral("price"), t.priceFromCents() ? QString::number(roundedEuros(*t.priceFromCents())) : QString()},
                    {QStringLiteral("days"), t.durationDays() ? QString::number(*t.durationDays()) : QString()},
                    {QStringLiteral("departure"), t.departureCity().value_or(QString())},
                    {QStringLiteral("period"), t.period().value_or(QString())}};
    }
    m_openedPrice = m_fields.value(QStringLiteral("price"));
}

QString TripEditorSheetState::sheetTitle() const { return isNew() ? QStringLiteral("Nuovo viaggio") : QStringLiteral("Modifica viaggio"); }

void TripEditorSheetState::setField(const QString &name, const QString &text)
{
    if (!fieldNames().contains(name) || m_fields.value(name) == text)
        return;
    m_fields.insert(name, text);
    Q_EMIT formChanged();
}

void TripEditorSheetState::setCategory(const QString &key)
{
    const QString next = key.isEmpty() ? QStringLiteral("altro") : key;
    if (next == m_category)
        return;
    m_category = next;
    Q_EMIT formChanged();
}

QVariantList TripEditorSheetState::categories() const
{
    QVariantList out;
    for (const TripCategory &c : tripCategories())
        out.append(QVariantMap{{QStringLiteral("key"), c.key}, {QStringLiteral("label"), c.label}, {QStringLiteral("selected"), c.key == m_category}});
    return out;
}

QString TripEditorSheetState::priceError() const
{
    const WholeNumber price = readWholeNumber(m_fields.value(QStringLiteral("price")), kSafeInteger / 100);
    if (price.blank || price.value)
        return {};
    return price.digits ? QStringLiteral("Prezzo troppo alto") : QString::fromUtf8("Scrivi il prezzo in euro interi, senza punti né virgole (es. 1290)");
}

QString TripEditorSheetState::daysError() const
{
    const WholeNumber days = readWholeNumber(m_fields.value(QStringLiteral("days")), kDaysLimit);
    return days.blank || days.value ? QString() : QStringLiteral("Scrivi il numero di giorni in cifre (es. 7)");
}

QString TripEditorSheetState::primaryLabel() const { return isDraft() ? QStringLiteral("Pubblica") : QStringLiteral("Salva modifiche"); }

QString TripEditorSheetState::secondaryLabel() const
{
    return isDraft() ? QStringLiteral("Salva bozza") : QStringLiteral("Metti in bozza (togli dal sito)");
}

Json TripEditorSheetState::priceValue() const
{
    const QString typed = m_fields.value(QStringLiteral("price"));
    // Untouched, the field shows the stored cents rounded: the cents themselves go back.
    if (m_trip && m_trip->priceFromCents() && typed == m_openedPrice)
        return *m_trip->priceFromCents();
    const WholeNumber price = readWholeNumber(typed, kSafeInteger / 100);
    return price.value ? Json(*price.value * 100) : Json(nullptr);
}

Json TripEditorSheetState::payload() const
{
    const auto text = [this](const char *name) { return toStd(m_fields.value(QLatin1String(name)).trimmed()); };
    const WholeNumber days = readWholeNumber(m_fields.value(QStringLiteral("days")), kDaysLimit);
    Json body = Json::object();
    body["title"] = text("title");
    body["destination"] = text("destination");
    body["country"] = text("country");
    body["category"] = toStd(m_category);
    body["summary"] = text("summary");
    body["description"] = text("description");
    body["priceFromCents"] = priceValue();
    body["durationDays"] = days.value ? Json(*days.value) : Json(nullptr);
    body["departureCity"] = text("departure");
    body["period"] = text("period");
    return body;
}

void TripEditorSheetState::save(bool publish)
{
    if (!shown() || m_busy || m_fields.value(QStringLiteral("title")).trimmed().isEmpty())
        return;
    if (!priceError().isEmpty() || !daysError().isEmpty())
        return;
    saveWrite(m_trip ? std::optional(m_trip->id()) : std::nullopt, m_trip ? m_trip->status() : QString(), payload(), publish);
}

void TripEditorSheetState::setStatus()
{
    if (m_trip)
        statusWrite(m_trip->id(), QStringLiteral("draft"));
}

void TripEditorSheetState::deleteTrip()
{
    if (m_trip)
        deleteWrite(m_trip->id(), QStringLiteral("Eliminare questo viaggio?"), QString::fromUtf8("L'azione non è reversibile."));
}

void TripEditorSheetState::primary() { save(isDraft()); }

void TripEditorSheetState::secondary()
{
    if (isDraft())
        save(false);
    else
        setStatus();
}

QUrl tripEditorSheetUrl() { return moduleFile("features/viaggi/TripEditorSheet.qml"); }

}  // namespace qv
