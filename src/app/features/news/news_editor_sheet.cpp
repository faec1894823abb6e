#include "news_editor_sheet.h"

#include "base/iso_time.h"
#include "base/json.h"
#include "core/config.h"
#include "data/news_repository.h"
#include "state/site_content_sources.h"

namespace qv {

namespace {

std::shared_ptr<const ContentEditorState::Hooks> newsHooks(const QString &siteId)
{
    auto hooks = std::make_shared<ContentEditorState::Hooks>();
    hooks->perform = [](state::Container &c, const ContentWrite &write) {
        return performContentWrite<NewsItem>(c.read(newsRepositoryProvider), write);
    };
    hooks->reload = [siteId](state::Container &c) { c.invalidate(newsProvider(siteId)); };
    return hooks;
}

Json isoOrNull(const std::optional<QDateTime> &t) { return t ? Json(toStd(toIsoUtc(*t))) : Json(nullptr); }

}  // namespace

QString newsDateTimeLabel(const QDateTime &local) { return local.toString(QStringLiteral("dd/MM/yyyy HH:mm")); }
QString newsDayLabel(const QDate &day) { return day.toString(QStringLiteral("dd/MM/yyyy")); }

NewsEditorSheetState::NewsEditorSheetState(state::Container &container, UserSite site, std::optional<NewsItem> item,
                                           QObject *parent)
    : ContentEditorState(container, site.id(), newsHooks(site.id()), parent), m_site(std::move(site)), m_item(std::move(item))
{
    m_kind = m_item ? m_item->kind() : QStringLiteral("news");
    if (m_item) {
        m_title = m_item->title();
        m_body = m_item->body();
        m_place = m_item->location().value_or(QString());
        m_start = m_item->startsAt();
        m_end = m_item->endsAt();
        if (m_item->expiresAt())
            m_expiry = m_item->expiresAt()->toLocalTime().date();
    }
}

QString NewsEditorSheetState::sheetTitle() const { return isNew() ? QStringLiteral("Nuovo contenuto") : QStringLiteral("Modifica"); }

void NewsEditorSheetState::setTitleText(const QString &text)
{
    if (text != m_title) {
        m_title = text;
        Q_EMIT formChanged();
    }
}

void NewsEditorSheetState::setBodyText(const QString &text)
{
    if (text != m_body) {
        m_body = text;
        Q_EMIT formChanged();
    }
}

void NewsEditorSheetState::setPlaceText(const QString &text)
{
    if (text != m_place) {
        m_place = text;
        Q_EMIT formChanged();
    }
}

void NewsEditorSheetState::setKind(const QString &kind)
{
    if (kindLocked() || (kind != QLatin1String("news") && kind != QLatin1String("event")) || kind == m_kind)
        return;
    m_kind = kind;
    Q_EMIT formChanged();
}

void NewsEditorSheetState::setStart(std::optional<QDateTime> start)
{
    m_start = std::move(start);
    Q_EMIT formChanged();
}

void NewsEditorSheetState::setEnd(std::optional<QDateTime> end)
{
    m_end = std::move(end);
    Q_EMIT formChanged();
}

void NewsEditorSheetState::setExpiry(std::optional<QDate> day)
{
    m_expiry = std::move(day);
    Q_EMIT formChanged();
}

QString NewsEditorSheetState::startLabel() const
{
    return m_start ? QStringLiteral("Inizio: ") + newsDateTimeLabel(m_start->toLocalTime()) : QStringLiteral("Scegli data e ora d'inizio");
}

QString NewsEditorSheetState::endLabel() const
{
    return m_end ? QStringLiteral("Fine: ") + newsDateTimeLabel(m_end->toLocalTime()) : QStringLiteral("Fine (opzionale)");
}

QString NewsEditorSheetState::expiryLabel() const
{
    return m_expiry ? QStringLiteral("Sul sito fino al ") + newsDayLabel(*m_expiry) : QStringLiteral("Scadenza sul sito (opzionale)");
}

QString NewsEditorSheetState::primaryLabel() const { return isDraft() ? QStringLiteral("Pubblica") : QStringLiteral("Salva modifiche"); }

QString NewsEditorSheetState::secondaryLabel() const
{
    if (isDraft())
        return QStringLiteral("Salva bozza");
    return m_item->status() == QLatin1String("published") ? QStringLiteral("Archivia (togli dal sito)") : QStringLiteral("Ripubblica");
}

Json NewsEditorSheetState::payload() const
{
    Json body = Json::object();
    body["kind"] = toStd(m_kind);
    body["title"] = toStd(m_title.trimmed());
    body["body"] = toStd(m_body.trimmed());
    if (isEvent()) {
        body["startsAt"] = isoOrNull(m_start);
        body["endsAt"] = isoOrNull(m_end);
        body["location"] = toStd(m_place.trimmed());
    } else {
        const std::optional<QDateTime> lastMoment =
            m_expiry ? std::optional<QDateTime>(QDateTime(*m_expiry, QTime(23, 59, 59), Qt::LocalTime)) : std::nullopt;
        body["expiresAt"] = isoOrNull(lastMoment);
    }
    return body;
}

void NewsEditorSheetState::save(bool publish)
{
    if (!shown() || m_busy || m_title.trimmed().isEmpty())
        return;
    if (isEvent() && !m_start) {
        snack(QStringLiteral("Un evento ha bisogno della data d'inizio"));
        return;
    }
    saveWrite(m_item ? std::optional(m_item->id()) : std::nullopt, m_item ? m_item->status() : QString(), payload(), publish);
}

void NewsEditorSheetState::setStatus(const QString &status)
{
    if (m_item)
        statusWrite(m_item->id(), status);
}

void NewsEditorSheetState::deleteItem()
{
    if (m_item)
        deleteWrite(m_item->id(), QStringLiteral("Eliminare questo contenuto?"), QStringLiteral("Per toglierlo solo dal sito usa \"Archivia\"."));
}

void NewsEditorSheetState::primary() { save(isDraft()); }

void NewsEditorSheetState::secondary()
{
    if (isDraft())
        save(false);
    else
        setStatus(m_item->status() == QLatin1String("published") ? QStringLiteral("archived") : QStringLiteral("published"));
}

QDateTime NewsEditorSheetState::nowLocal() const
{
    return m_container ? m_container->read(clockProvider)->nowLocal() : QDateTime::currentDateTime();
}

void NewsEditorSheetState::pickStart()
{
    if (shown() && !m_busy)
        start(pickSteps(this, Which::Start), QStringLiteral("Inizio dell'evento"));
}

void NewsEditorSheetState::pickEnd()
{
    if (shown() && !m_busy)
        start(pickSteps(this, Which::End), QStringLiteral("Fine dell'evento"));
}

QCoro::Task<void> NewsEditorSheetState::pickSteps(QPointer<NewsEditorSheetState> self, Which which)
{
    // The end opens on the start when it has none of its own.
    const std::optional<QDateTime> initial = which == Which::Start ? self->m_start : (self->m_end ? self->m_end : self->m_start);
    QCoro::Task<std::optional<QDateTime>> picking = self->pickDateTime(initial);
    const std::optional<QDateTime> picked = co_await std::move(picking);
    if (!picked || !self || !self->shown())
        co_return;
    if (which == Which::Start)
        self->setStart(picked);
    else
        self->setEnd(picked);
}

QCoro::Task<std::optional<QDateTime>> NewsEditorSheetState::pickDateTime(std::optional<QDateTime> initial)
{
    return pickDateTimeSteps(this, std::move(initial));
}

QCoro::Task<std::optional<QDateTime>> NewsEditorSheetState::pickDateTimeSteps(QPointer<NewsEditorSheetState> self,
                                                                              std::optional<QDateTime> initial)
{
    if (!self || !self->shown())
        co_return std::nullopt;
    const QDateTime now = self->nowLocal();
    const QDateTime from = initial ? initial->toLocalTime() : now;
    std::shared_ptr<QvDialogs> dialogs = self->m_container->read(dialogsProvider);
    QCoro::Task<std::optional<QDate>> dayAsked = dialogs->pickDate(now.addDays(-1).date(), now.addDays(730).date(), from.date(), now.date());
    const std::optional<QDate> day = co_await std::move(dayAsked);
    if (!day || !self || !self->shown())
        co_return std::nullopt;
    QCoro::Task<std::optional<QTime>> timeAsked = dialogs->pickTime(QTime(from.time().hour(), from.time().minute()));
    const std::optional<QTime> time = co_await std::move(timeAsked);
    if (!time)
        co_return std::nullopt;
    co_return QDateTime(*day, QTime(time->hour(), time->minute()), Qt::LocalTime);
}

void NewsEditorSheetState::pickExpiry()
{
    if (shown() && !m_busy)
        start(pickExpirySteps(this), QStringLiteral("Scadenza sul sito"));
}

QCoro::Task<void> NewsEditorSheetState::pickExpirySteps(QPointer<NewsEditorSheetState> self)
{
    const QDate today = self->nowLocal().date();
    std::shared_ptr<QvDialogs> dialogs = self->m_container->read(dialogsProvider);
    QCoro::Task<std::optional<QDate>> asked = dialogs->pickDate(today, today.addDays(365), self->m_expiry.value_or(today), today);
    const std::optional<QDate> day = co_await std::move(asked);
    if (day && self && self->shown())
        self->setExpiry(day);
}

QUrl newsEditorSheetUrl() { return moduleFile("features/news/NewsEditorSheet.qml"); }

}  // namespace qv
