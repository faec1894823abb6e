#include "presence_page.h"

#include <QJSValue>
#include <QRegularExpression>

#include "core/api_client.h"
#include "core/config.h"
#include "core/links.h"
#include "core/qv_dialogs.h"
#include "core/qv_snackbar.h"
#include "data/presence_repository.h"
#include "state/site_content_sources.h"

namespace qv {

QColor gradeColor(const QString &grade)
{
    if (grade == QLatin1String("ottima"))
        return QColor::fromRgba(presence_palette::green);
    if (grade == QLatin1String("buona"))
        return QColor::fromRgba(presence_palette::navy);
    if (grade == QLatin1String("da-migliorare"))
        return QColor::fromRgba(presence_palette::amber);
    return QColor::fromRgba(presence_palette::red);
}

QColor statusColor(const QString &status)
{
    if (status == QLatin1String("strong"))
        return QColor::fromRgba(presence_palette::green);
    if (status == QLatin1String("weak"))
        return QColor::fromRgba(presence_palette::amber);
    if (status == QLatin1String("missing"))
        return QColor::fromRgba(presence_palette::red);
    return QColor::fromRgba(presence_palette::grey);
}

QString statusLabel(const QString &status)
{
    if (status == QLatin1String("strong"))
        return QStringLiteral("Forte");
    if (status == QLatin1String("weak"))
        return QStringLiteral("Da curare");
    if (status == QLatin1String("missing"))
        return QStringLiteral("Assente");
    return QStringLiteral("Non verificato");
}

QString gradeLabel(const QString &grade)
{
    QString out = grade;
    return out.replace(QLatin1Char('-'), QLatin1Char(' '));
}

std::optional<QString> channelUrl(const std::optional<PresenceReport> &report, const QString &id)
{
    if (!report)
        return std::nullopt;
    for (const PresenceChannel &c : report->channels())
        if (c.id() == id)
            return c.url();
    return std::nullopt;
}

QString handleFromReport(const std::optional<PresenceReport> &report)
{
    const std::optional<QString> url = channelUrl(report, QStringLiteral("instagram"));
    if (!url)
        return {};
    static const QRegularExpression profile(QStringLiteral("instagram\\.com/([^/?#]+)"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = profile.match(*url);
    return m.hasMatch() ? QStringLiteral("@") + m.captured(1) : QString();
}

QString websiteFromReport(const std::optional<PresenceReport> &report)
{
    return channelUrl(report, QStringLiteral("website")).value_or(QString());
}

QUrl presenceLink(const QString &address) { return webLink(address); }

PresenceSources sourcesPrefill(const PresenceDashboard &dashboard)
{
    PresenceSources out;
    if (!dashboard.instagram())
        out.instagram = handleFromReport(dashboard.latest());
    else if (!dashboard.instagram()->isEmpty())
        out.instagram = QStringLiteral("@") + *dashboard.instagram();
    out.website = dashboard.website() ? *dashboard.website() : websiteFromReport(dashboard.latest());
    return out;
}

// ---------------------------------------------------------------------------------------------

PresencePageState::PresencePageState(state::Container &container, UserSite site, QObject *parent)
    : PageState(container, parent), m_site(std::move(site))
{
    m_answer.watch(container, presenceProvider(m_site.id()), [this] { refresh(); });
    refresh();
}

PresencePageState::~PresencePageState() = default;

QString PresencePageState::view() const { return m_answer.view(false); }

const std::optional<PresenceReport> &PresencePageState::report() const
{
    static const std::optional<PresenceReport> none;
    const auto &answer = m_answer.answer();
    return answer.hasValue() ? answer.value().latest() : none;
}

int PresencePageState::score() const { return report() ? int(report()->score()) : 0; }

qreal PresencePageState::scoreFraction() const { return std::clamp(qreal(score()) / 100.0, 0.0, 1.0); }

QString PresencePageState::grade() const { return report() ? gradeLabel(report()->grade()) : QString(); }

QColor PresencePageState::gradeTone() const { return gradeColor(report() ? report()->grade() : QString()); }

QString PresencePageState::headline() const { return report() ? report()->headline() : QString(); }

QVariantList PresencePageState::channels() const
{
    QVariantList out;
    if (!report())
        return out;
    for (const PresenceChannel &c : report()->channels())
        out.append(QVariantMap{{QStringLiteral("id"), c.id()},
                               {QStringLiteral("label"), c.label()},
                               {QStringLiteral("detail"), c.detail().value_or(QString())},
                               {QStringLiteral("reason"), c.reason().value_or(QString())},
                               {QStringLiteral("statusLabel"), statusLabel(c.status())},
                               {QStringLiteral("statusColor"), statusColor(c.status())},
                               {QStringLiteral("hasLink"), c.url().has_value()}});
    return out;
}

QStringList PresencePageState::gaps() const { return report() ? report()->gaps() : QStringList(); }

QStringList PresencePageState::recommendations() const { return report() ? report()->recommendations() : QStringList(); }

QVariantList PresencePageState::proposals() const
{
    QVariantList out;
    const auto &answer = m_answer.answer();
    if (!answer.hasValue())
        return out;
    for (const PresenceProposal &p : answer.value().proposals())
        out.append(QVariantMap{{QStringLiteral("id"), p.id()},
                               {QStringLiteral("title"), p.title()},
                               {QStringLiteral("body"), p.body()},
                               {QStringLiteral("kindLabel"), p.kind() == QLatin1String("event") ? QStringLiteral("Evento") : QString::fromUtf8("Novità")}});
    return out;
}

QString PresencePageState::recomputeLabel() const { return m_busy ? QString::fromUtf8("Aggiorno…") : QStringLiteral("Ricalcola ora"); }

void PresencePageState::refresh()
{
    const auto &answer = m_answer.take();
    if (m_reloadPending && !answer.isLoading()) {
        m_reloadPending = false;
        setBusy(false);
    }
    Q_EMIT dashboardChanged();
}

void PresencePageState::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    Q_EMIT changed();
}

void PresencePageState::endAfterReload()
{
    m_reloadPending = true;
    m_answer.reload();
    if (m_reloadPending && !m_answer.take().isLoading()) {
        m_reloadPending = false;
        setBusy(false);
    }
}

void PresencePageState::snack(const QString &text) const
{
    if (m_container)
        m_container->read(snackbarProvider)->show(text);
}

void PresencePageState::recompute()
{
    if (shown() && !m_busy)
        start(actionSteps(this, Action::Analyze, {}, {}), QStringLiteral("Nuova analisi"));
}

void PresencePageState::confirm(const QString &proposalId)
{
    if (shown() && !m_busy)
        start(actionSteps(this, Action::Confirm, proposalId, {}), QStringLiteral("Pubblicazione della proposta"));
}

void PresencePageState::dismiss(const QString &proposalId)
{
    if (shown() && !m_busy)
        start(actionSteps(this, Action::Dismiss, proposalId, {}), QStringLiteral("Proposta scartata"));
}

void PresencePageState::editSources()
{
    const auto &answer = m_answer.answer();
    if (!shown() || m_busy || !answer.hasValue() || !answer.value().latest())
        return;
    start(sourcesSteps(this, sourcesPrefill(answer.value())), QStringLiteral("Fonti della presenza"));
}

QCoro::Task<void> PresencePageState::sourcesSteps(QPointer<PresencePageState> self, PresenceSources prefill)
{
    std::shared_ptr<QvDialogs> dialogs = self->m_container->read(dialogsProvider);
    QCoro::Task<QVariant> asked = dialogs->openSheet(moduleFile("features/presence/PresenceSourcesSheet.qml"),
                                                     {{QStringLiteral("instagram"), prefill.instagram},
                                                      {QStringLiteral("website"), prefill.website}});
    QVariant answer = co_await std::move(asked);
    // The sheet's button hands a script object.
    if (answer.metaType() == QMetaType::fromType<QJSValue>())
        answer = answer.value<QJSValue>().toVariant();
    if (!self || !self->shown() || answer.metaType() != QMetaType::fromType<QVariantMap>() || self->m_busy)
        co_return;
    const QVariantMap typed = answer.toMap();
    QCoro::Task<void> steps = actionSteps(self, Action::Identity, typed.value(QStringLiteral("instagram")).toString().trimmed(),
                                          typed.value(QStringLiteral("website")).toString().trimmed());
    co_await std::move(steps);
}

QCoro::Task<void> PresencePageState::actionSteps(QPointer<PresencePageState> self, Action action, QString argument, QString second)
{
    self->setBusy(true);
    const QString site = self->m_site.id();
    const std::shared_ptr<PresenceRepository> repo = self->m_container->read(presenceRepositoryProvider);
    std::exception_ptr failure;
    try {
        switch (action) {
        case Action::Analyze: {
            QCoro::Task<PresenceReport> analyzed = repo->analyze(site);
            co_await std::move(analyzed);
            break;
        }
        case Action::Identity: {
            QCoro::Task<PresenceReport> corrected = repo->setIdentity(site, argument, second);
            co_await std::move(corrected);
            break;
        }
        case Action::Confirm: {
            QCoro::Task<void> confirmed = repo->confirmProposal(site, argument);
            co_await std::move(confirmed);
            break;
        }
        case Action::Dismiss: {
            QCoro::Task<void> dismissed = repo->dismissProposal(site, argument);
            co_await std::move(dismissed);
            break;
        }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !self->shown())
        co_return;
    if (!failure) {
        if (action == Action::Identity)
            self->snack(QStringLiteral("Fonti aggiornate, referto ricalcolato."));
        else if (action == Action::Confirm)
            self->snack(QStringLiteral("Pubblicata sul sito."));
        self->endAfterReload();
        co_return;
    }
    if (action == Action::Confirm) {
        // Without an answer the cloud never judged the module: say what went wrong instead.
        bool answered = true;
        try {
            std::rethrow_exception(failure);
        } catch (const ApiError &e) {
            answered = e.status() != 0;
        } catch (...) {
        }
        self->snack(answered ? QStringLiteral("Per pubblicarla serve il modulo News ed eventi attivo.") : apiErrorMessage(failure));
    } else if (action != Action::Dismiss) {
        self->snack(apiErrorMessage(failure));
    }
    self->setBusy(false);
}

void PresencePageState::openChannel(const QString &channelId)
{
    if (!shown())
        return;
    const QUrl link = presenceLink(channelUrl(report(), channelId).value_or(QString()));
    if (!link.isEmpty())
        openLink(m_container->read(channelsProvider), link);
}

void PresencePageState::pageClosed()
{
    PageState::pageClosed();
    m_answer.stop();
}

PageOpen presencePage(state::Container &container, const UserSite &site)
{
    return {moduleFile("features/presence/PresencePage.qml"), pageStateProperties(new PresencePageState(container, site))};
}

}  // namespace qv
