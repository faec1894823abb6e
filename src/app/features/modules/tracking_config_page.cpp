#include "tracking_config_page.h"

#include <QPointer>

#include "core/api_client.h"
#include "core/links.h"
#include "core/qv_snackbar.h"
#include "state/data_providers.h"

namespace qv {

namespace {

QString hostOf(const QString &address) { return QUrl(address).host(); }

}  // namespace

TrackingGuide trackingGuide(const QString &moduleId, const AppSettings &settings)
{
    if (moduleId == QLatin1String("google-analytics")) {
        return TrackingGuide{
            QStringLiteral("Google Analytics"),
            QStringLiteral("ID misurazione"),
            QStringLiteral("G-XXXXXXXXXX"),
            QStringLiteral("^G-[A-Z0-9]{4,14}$"),
            QStringLiteral("L'ID misurazione inizia con \"G-\" (es. G-AB12CD34EF)"),
            {QStringLiteral("Vai su ") + hostOf(settings.analyticsConsoleUrl) +
                 QStringLiteral(" e accedi con il tuo account Google (se non hai una proprietà, creala: ti chiede solo "
                                "il nome dell'attività e il sito)."),
             QStringLiteral("In basso a sinistra tocca l'ingranaggio (Amministrazione), poi \"Stream di dati\"."),
             QStringLiteral("Apri lo stream web del tuo sito (o creane uno con l'indirizzo del sito)."),
             QStringLiteral("In alto a destra trovi l'\"ID misurazione\": inizia con G-. Copialo e incollalo qui sotto.")},
            QUrl(settings.analyticsConsoleUrl),
            QStringLiteral("Apri Google Analytics")};
    }
    return TrackingGuide{
        QStringLiteral("Meta Pixel"),
        QStringLiteral("ID del Pixel"),
        QStringLiteral("1234567890123456"),
        QStringLiteral("^\\d{15,16}$"),
        QStringLiteral("L'ID del Pixel è un numero di 15-16 cifre"),
        {QStringLiteral("Vai su ") + hostOf(settings.pixelConsoleUrl) +
             QStringLiteral(" e accedi con l'account che gestisce la tua pagina."),
         QStringLiteral("Dal menu \"Tutti gli strumenti\" apri \"Gestione eventi\"."),
         QStringLiteral("In \"Origini dati\" seleziona il tuo Pixel (o \"Collega origini dati\" → Web per crearne uno)."),
         QStringLiteral("L'ID del Pixel è il numero sotto il nome (lo trovi anche in Impostazioni). Copialo e incollalo "
                        "qui sotto.")},
        QUrl(settings.pixelConsoleUrl),
        QStringLiteral("Apri Gestione eventi")};
}

bool trackingValueValid(const TrackingGuide &guide, const QString &value)
{
    if (value.isEmpty())
        return true;
    return QRegularExpression(guide.pattern).match(value).hasMatch();
}

TrackingConfigPageState::TrackingConfigPageState(state::Container &container, QString siteId, QString moduleId,
                                                 QObject *parent)
    : PageState(container, parent),
      m_siteId(std::move(siteId)),
      m_moduleId(std::move(moduleId)),
      m_guide(trackingGuide(m_moduleId, container.read(settingsProvider)))
{
    start(load(m_loads.next()), QStringLiteral("codice di tracciamento"));
}

TrackingConfigPageState::~TrackingConfigPageState() = default;

void TrackingConfigPageState::setValue(const QString &value)
{
    if (value == m_value)
        return;
    m_value = value;
    Q_EMIT valueChanged();
}

void TrackingConfigPageState::reload()
{
    if (!shown() || m_saving)
        return;
    m_loading = true;
    m_readFailure.clear();
    Q_EMIT stateChanged();
    start(load(m_loads.next()), QStringLiteral("codice di tracciamento"));
}

QCoro::Task<void> TrackingConfigPageState::load(quint64 ticket)
{
    QPointer<TrackingConfigPageState> self(this);
    std::shared_ptr<ModulesRepository> repository = m_container->read(modulesRepositoryProvider);
    const QString siteId = m_siteId;
    const QString moduleId = m_moduleId;
    std::optional<QString> current;
    std::exception_ptr failure;
    try {
        QCoro::Task<std::optional<QString>> task = repository->trackingConfig(siteId, moduleId);
        current = co_await std::move(task);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !shown() || !m_loads.isCurrent(ticket))
        co_return;
    m_loading = false;
    if (failure)
        m_readFailure = apiErrorMessage(failure);
    else
        setValue(current.value_or(QString()));
    Q_EMIT stateChanged();
}

void TrackingConfigPageState::save()
{
    if (!shown() || !canSave())
        return;
    const QString value = m_value.trimmed();
    if (!trackingValueValid(m_guide, value)) {
        m_errorText = m_guide.errorText;
        Q_EMIT stateChanged();
        return;
    }
    m_saving = true;
    m_errorText.clear();
    Q_EMIT stateChanged();
    start(store(value), QStringLiteral("codice di tracciamento"));
}

QCoro::Task<void> TrackingConfigPageState::store(QString value)
{
    QPointer<TrackingConfigPageState> self(this);
    QPointer<state::Container> container = m_container;
    const QString siteId = m_siteId;
    std::shared_ptr<ModulesRepository> repository = m_container->read(modulesRepositoryProvider);
    const QString moduleId = m_moduleId;
    std::optional<QString> sent;
    if (!value.isEmpty())
        sent = value;
    std::exception_ptr failure;
    try {
        QCoro::Task<void> task = repository->setTrackingConfig(siteId, moduleId, sent);
        co_await std::move(task);
    } catch (...) {
        failure = std::current_exception();
    }
    // The site changed even when the page went meanwhile: the catalogue reads afresh.
    if (!failure && container)
        container->invalidate(modulesProvider(siteId));
    if (!self || !shown())
        co_return;
    m_saving = false;
    if (failure) {
        m_errorText = apiErrorMessage(failure);
        Q_EMIT stateChanged();
        co_return;
    }
    Q_EMIT stateChanged();
    m_container->read(snackbarProvider)
        ->show(value.isEmpty() ? QStringLiteral("Rimosso: il sito viene ripulito dal tracker")
                               : QStringLiteral("Salvato: il sito si aggiorna con ") + m_guide.title);
    Q_EMIT closeRequested();
}

void TrackingConfigPageState::openConsole()
{
    // A link that cannot be opened says nothing here.
    if (shown())
        openLink(m_container->read(channelsProvider), m_guide.consoleUrl);
}

void TrackingConfigPageState::pageClosed()
{
    PageState::pageClosed();
    m_loads.invalidate();
}

PageOpen trackingConfigPage(state::Container &container, const QString &siteId, const QString &moduleId)
{
    return {moduleFile("features/modules/TrackingConfigPage.qml"),
            pageStateProperties(new TrackingConfigPageState(container, siteId, moduleId))};
}

}  // namespace qv
