#include "features/station/printers_page.h"

#include <QQmlEngine>

#include "core/api_client.h"
#include "core/file_picker.h"
#include "core/qv_dialogs.h"
#include "core/qv_snackbar.h"
#include "core/theme.h"
#include "features/home/home_shell.h"
#include "features/station/kiosk_sheet.h"
#include "features/station/printer_sheet.h"
#include "hub/hub_protocol.h"
#include "offline/local_store.h"
#include "state/home_sites.h"
#include "state/offline_providers.h"
#include "state/postazione_backup.h"
#include "state/print_sources.h"

namespace qv {

namespace {

const QString kCatalogBlob = QStringLiteral("catalog");
constexpr int kReceiptIndex = -1;

QString receiptTitle() { return QStringLiteral("Pre-conto e ricevute"); }

// Built apart from the coroutines: GCC 12 mishandles initializer lists inside them.
QVariantMap nameProps(const QString &name) { return {{QStringLiteral("name"), name}}; }
QVariantMap headerProps(const QString &header) { return {{QStringLiteral("header"), header}}; }
QVariantMap modelProps(QObject *model) { return {{QStringLiteral("model"), QVariant::fromValue(model)}}; }

QVariantMap stationsProps(const QList<PostazioneEntry> &stations)
{
    QVariantList rows;
    for (const PostazioneEntry &entry : stations)
        rows.append(QVariantMap{{QStringLiteral("name"), entry.name},
                                {QStringLiteral("updated"), QStringLiteral("aggiornata il ") +
                                                                entry.updatedAt.toString(QStringLiteral("dd/MM/yyyy"))}});
    return {{QStringLiteral("stations"), rows}};
}

QVariantMap tileMap(int index, const QString &title, const PrinterProfile &profile)
{
    const PrinterTileLine line = printerTileLine(profile);
    return {{QStringLiteral("index"), index},
            {QStringLiteral("title"), title},
            {QStringLiteral("line"), line.text},
            {QStringLiteral("lineColor"), line.configured ? Theme::statusGreen() : Theme::muted()},
            {QStringLiteral("enabled"), profile.enabled()}};
}

// A sheet's state lives while its sheet is shown; it goes with the next turn of the event loop.
template<typename T>
void letGo(T *sheet)
{
    if (sheet)
        sheet->deleteLater();
}

QCoro::Task<void> pushThen(std::shared_ptr<PostazioneBackup> backup, QString site, std::shared_ptr<detail::Latch> done)
{
    auto pushing = backup->push(site);
    co_await std::move(pushing);
    done->set();
}

// Started whether or not the page is still shown: the change is stored, the account must follow.
std::shared_ptr<detail::Latch> startBackup(state::Container &container, const QString &site)
{
    auto done = std::make_shared<detail::Latch>();
    fireAndForget(pushThen(container.read(postazioneBackupProvider), site, done), QStringLiteral("copia della postazione"));
    return done;
}

// The task's failure as the text a screen shows; empty when it succeeded.
QCoro::Task<QString> failureText(QCoro::Task<void> task)
{
    try {
        co_await std::move(task);
    } catch (...) {
        co_return apiErrorMessage(std::current_exception());
    }
    co_return QString();
}

QCoro::Task<void> awaitLatch(std::shared_ptr<detail::Latch> done)
{
    if (done)
        co_await *done;
}

}  // namespace

QList<KitchenDepartment> kitchenDepartments(const Json &catalog)
{
    QList<KitchenDepartment> out;
    if (!catalog.is_null()) {
        json::requireObject(catalog, "catalog");
        for (const Json &item : json::array(catalog, "departments")) {
            if (!item.is_object())
                continue;
            KitchenDepartment department{json::text(item, "id"), json::text(item, "name")};
            if (!department.id.isEmpty())
                out.append(department);
        }
    }
    if (out.isEmpty())
        out.append(KitchenDepartment{QString(), QStringLiteral("Comande (cucina)")});
    return out;
}

PrinterTileLine printerTileLine(const PrinterProfile &profile)
{
    if (!profile.usable())
        return {QStringLiteral("Non configurata"), false};
    QString text = profile.ip() + QLatin1Char(':') + QString::number(profile.port()) + QStringLiteral(" · ") +
                   QString::number(profile.widthMm()) + QStringLiteral(" mm");
    if (profile.copies() >= 2)
        text += QStringLiteral(" · ") + QString::number(profile.copies()) + QStringLiteral(" copie");
    return {text, true};
}

QString receiptHeaderSummary(const QString &header)
{
    const QString trimmed = header.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("Nome, indirizzo, P.IVA: compare in testa a pre-conti e ricevute.");
    const QStringList lines = trimmed.split(QLatin1Char('\n'));
    return lines.size() > 1 ? lines.first().trimmed() + QStringLiteral("…") : trimmed;
}

QString hubStatusLine(const HubStatus &status)
{
    if (!status.cassa) {
        if (status.connected)
            return QStringLiteral("Cassa trovata su ") + status.hubIp.value_or(QStringLiteral("…")) +
                   QStringLiteral(": senza internet le comande passano da lei.");
        return QStringLiteral(
            "Nessuna cassa collegata: senza internet questo device lavora da solo e sincronizza al rientro.");
    }
    if (!status.serverRunning)
        return QStringLiteral("Cassa non attiva: serve almeno una sincronizzazione col cloud per la chiave di coppia.");
    QString line = QStringLiteral("Cassa attiva su ") + status.serverIp.value_or(QStringLiteral("…")) + QLatin1Char(':') +
                   QString::number(hub::kPort);
    if (status.clients >= 1)
        line += QStringLiteral(" · ") + QString::number(status.clients) + QStringLiteral(" device collegati");
    return line;
}

QString kioskSummary(const KioskConfig &config, const QList<OperativeTab> &tabs)
{
    if (!config.usable())
        return QStringLiteral(
            "Blinda questa postazione alle sole sezioni operative scelte (es. Comande e Tavoli): niente mail, clienti o "
            "configurazione. Il PIN sblocca tutto per qualche minuto. È un lucchetto da banco, non sostituisce gli account "
            "staff.");
    QStringList labels;
    for (const OperativeTab &tab : tabs)
        if (config.allows(tab.key))
            labels.append(tab.label);
    return QStringLiteral("Attiva: si vedono solo ") + labels.join(QStringLiteral(", ")) +
           QStringLiteral(". Il PIN sblocca il resto per 5 minuti.");
}

// ---------------------------------------------------------------------------------------------

PrintersPageState::PrintersPageState(state::Container &container, UserSite site, QObject *parent)
    : PageState(container, parent), m_site(std::move(site))
{
    const QString id = m_site.id();
    // The status is polled while watched: only while the page is seen.
    connect(this, &PageState::activeChanged, this, &PrintersPageState::watchHub);
    watchHub();
    m_kiosk = container.listen(kioskConfigProvider(id), [this] { Q_EMIT kioskChanged(); });
    m_sites = container.listen(homeSitesProvider, [this] { Q_EMIT kioskChanged(); });
    start(load(), QStringLiteral("postazione"));
}

PrintersPageState::~PrintersPageState() = default;

void PrintersPageState::pageClosed()
{
    PageState::pageClosed();
    m_loads.invalidate();
    m_hub.cancel();
    m_kiosk.cancel();
    m_sites.cancel();
}

void PrintersPageState::snack(const QString &text) const
{
    if (m_container)
        m_container->read(snackbarProvider)->show(text);
}

// --- what the page shows -----------------------------------------------------------------------

QString PrintersPageState::stationName() const { return m_name.value_or(QStringLiteral("…")); }

PrinterProfile PrintersPageState::profileAt(int index) const
{
    if (!m_setup)
        return {};
    if (index == kReceiptIndex)
        return m_setup->receipt();
    if (index < 0 || index >= m_departments.size())
        return {};
    const PrinterProfile *stored = m_setup->department(m_departments[index].id);
    return stored ? *stored : PrinterProfile();
}

QString PrintersPageState::titleAt(int index) const
{
    if (index >= 0 && index < m_departments.size())
        return m_departments[index].name;
    return receiptTitle();
}

PrintersSetup PrintersPageState::withProfile(int index, const PrinterProfile &profile) const
{
    if (index == kReceiptIndex)
        return m_setup->copyWith(std::nullopt, profile);
    const QString id = m_departments[index].id;
    PrintersSetup::Departments departments = m_setup->departments();
    auto it = std::find_if(departments.begin(), departments.end(), [&](const auto &entry) { return entry.first == id; });
    if (it != departments.end())
        it->second = profile;
    else
        departments.append({id, profile});
    return m_setup->copyWith(departments);
}

QVariantList PrintersPageState::departmentTiles() const
{
    QVariantList out;
    if (!m_setup)
        return out;
    for (int i = 0; i < m_departments.size(); ++i)
        out.append(tileMap(i, m_departments[i].name, profileAt(i)));
    return out;
}

QVariantMap PrintersPageState::receiptTile() const
{
    return tileMap(kReceiptIndex, receiptTitle(), m_setup ? m_setup->receipt() : PrinterProfile());
}

QString PrintersPageState::headerText() const { return receiptHeaderSummary(m_setup ? m_setup->header() : QString()); }

bool PrintersPageState::logoSet() const { return m_setup && m_setup->logoB64(); }

QString PrintersPageState::logoText() const
{
    return logoSet() ? QStringLiteral("Logo impostato: esce centrato sopra l'intestazione.")
                     : QStringLiteral("Nessun logo: scegli un'immagine (meglio se scura su fondo chiaro).");
}

void PrintersPageState::watchHub()
{
    if (!active() || !m_container) {
        m_hub.cancel();
        return;
    }
    if (m_hub.active())
        return;
    const auto key = hubStatusProvider(m_site.id());
    m_hub = m_container->listen(key, [this, key] {
        if (!m_container)
            return;
        const state::AsyncValue<HubStatus> status = m_container->read(key);
        if (!status.hasValue())
            return;
        m_hubStatus = status.value();
        if (m_cassaWanted && m_hubStatus->cassa == *m_cassaWanted)
            m_cassaWanted.reset();
        Q_EMIT hubChanged();
    });
    // Another watcher may have it already: its value now, not at its next round.
    const state::AsyncValue<HubStatus> status = m_container->read(key);
    if (status.hasValue()) {
        m_hubStatus = status.value();
        Q_EMIT hubChanged();
    }
}

std::optional<HubStatus> PrintersPageState::hubStatus() const { return m_closed ? std::nullopt : m_hubStatus; }

bool PrintersPageState::cassa() const
{
    if (m_cassaWanted)
        return *m_cassaWanted;
    const auto status = hubStatus();
    return status && status->cassa;
}

QString PrintersPageState::hubLine() const
{
    const auto status = hubStatus();
    return status ? hubStatusLine(*status) : QString();
}

KioskConfig PrintersPageState::kioskConfig() const
{
    if (!m_container || m_closed)
        return {};
    const state::AsyncValue<KioskConfig> config = m_container->read(kioskConfigProvider(m_site.id()));
    return config.hasValue() ? config.value() : KioskConfig();
}

std::optional<UserSite> PrintersPageState::userSite() const
{
    if (!m_container || m_closed)
        return std::nullopt;
    const state::AsyncValue<HomeSites> sites = m_container->read(homeSitesProvider);
    if (!sites.hasValue())
        return std::nullopt;
    for (const UserSite &site : sites.value().sites)
        if (site.id() == m_site.id())
            return site;
    return std::nullopt;
}

QString PrintersPageState::kioskText() const { return kioskSummary(kioskConfig(), operativeTabsFor(userSite().value_or(m_site))); }

QString PrintersPageState::kioskButton() const
{
    return kioskUsable() ? QStringLiteral("Modifica") : QStringLiteral("Configura");
}

// --- loading and saving ------------------------------------------------------------------------

QCoro::Task<void> PrintersPageState::load()
{
    QPointer<PrintersPageState> self(this);
    QPointer<state::Container> c = m_container;
    if (!c || !shown())
        co_return;
    const quint64 ticket = m_loads.next();
    m_loading = true;
    m_loadError.clear();
    Q_EMIT pageChanged();
    const QString site = m_site.id();
    std::shared_ptr<PrintService> printer = c->read(printServiceProvider);
    std::shared_ptr<PostazioneBackup> backup = c->read(postazioneBackupProvider);
    std::shared_ptr<LocalStore> store = c->read(localStoreProvider);
    std::optional<PrintersSetup> setup;
    QString name;
    QList<KitchenDepartment> departments;
    QString failure;
    try {
        auto reading = printer->setup(site);
        setup = co_await std::move(reading);
        auto naming = backup->name(site);
        name = co_await std::move(naming);
        auto cataloguing = store->blob(site, kCatalogBlob);
        departments = kitchenDepartments(co_await std::move(cataloguing));
    } catch (...) {
        failure = apiErrorMessage(std::current_exception());
    }
    if (!self || !shown() || !m_loads.isCurrent(ticket))
        co_return;
    m_loading = false;
    if (!failure.isEmpty()) {
        // Nothing half read is shown: the error with "Riprova" takes the whole page.
        m_setup.reset();
        m_loadError = failure;
    } else {
        m_setup = std::move(setup);
        m_name = name;
        m_departments = std::move(departments);
    }
    Q_EMIT pageChanged();
}

void PrintersPageState::retry()
{
    if (!m_loading)
        start(load(), QStringLiteral("postazione"));
}

QCoro::Task<void> PrintersPageState::save(PrintersSetup setup)
{
    QPointer<PrintersPageState> self(this);
    QPointer<state::Container> c = m_container;
    if (!c || !shown() || !m_setup)
        co_return;
    const QString site = m_site.id();
    // Shown at once, so that the next change builds on this one.
    m_setup = setup;
    Q_EMIT pageChanged();
    std::shared_ptr<PrintService> printer = c->read(printServiceProvider);
    auto storing = failureText(printer->saveSetup(site, setup));
    const QString failure = co_await std::move(storing);
    if (failure.isEmpty()) {
        backupAfterStored(self, c, site);
        co_return;
    }
    if (!self || !shown())
        co_return;
    snack(failure);
    // Back to what the store holds.
    try {
        auto reading = printer->setup(site);
        PrintersSetup stored = co_await std::move(reading);
        if (self && shown()) {
            m_setup = std::move(stored);
            Q_EMIT pageChanged();
        }
    } catch (...) {
    }
}

void PrintersPageState::backup()
{
    if (m_container)
        m_backupDone = startBackup(*m_container, m_site.id());
}

QCoro::Task<void> PrintersPageState::lastBackup() { return awaitLatch(m_backupDone); }

void PrintersPageState::backupAfterStored(QPointer<PrintersPageState> page, QPointer<state::Container> container, const QString &site)
{
    // The change is stored: the account follows, also when the page was closed meanwhile.
    if (page)
        page->backup();
    else if (container)
        startBackup(*container, site);
}

// --- the station card --------------------------------------------------------------------------

void PrintersPageState::rename() { start(renamePostazione(), QStringLiteral("nome della postazione")); }

QCoro::Task<void> PrintersPageState::renamePostazione()
{
    QPointer<PrintersPageState> self(this);
    QPointer<state::Container> c = m_container;
    if (!c || !shown() || !m_name)
        co_return;
    std::shared_ptr<QvDialogs> dialogs = c->read(dialogsProvider);
    const QVariantMap props = nameProps(*m_name);
    auto asking = dialogs->openDialog(moduleFile("features/station/StationNameDialog.qml"), props);
    const QVariant typed = co_await std::move(asking);
    if (!self || !shown() || typed.metaType() != QMetaType::fromType<QString>())
        co_return;
    const std::optional<QString> name = usablePostazioneName(typed.toString());
    if (!name)
        co_return;
    const QString site = m_site.id();
    std::shared_ptr<PostazioneBackup> backup = c->read(postazioneBackupProvider);
    auto storing = failureText(backup->setName(site, *name));
    const QString failure = co_await std::move(storing);
    if (failure.isEmpty())
        backupAfterStored(self, c, site);
    if (!self || !shown())
        co_return;
    if (!failure.isEmpty()) {
        snack(failure);
        co_return;
    }
    m_name = *name;
    Q_EMIT pageChanged();
}

void PrintersPageState::restore() { start(restorePostazione(), QStringLiteral("ripresa della postazione")); }

QCoro::Task<void> PrintersPageState::restorePostazione()
{
    QPointer<PrintersPageState> self(this);
    QPointer<state::Container> c = m_container;
    if (!c || !shown())
        co_return;
    const QString site = m_site.id();
    std::shared_ptr<PostazioneBackup> backup = c->read(postazioneBackupProvider);
    auto listing = backup->saved(site);
    const QList<PostazioneEntry> stations = co_await std::move(listing);
    if (!self || !shown())
        co_return;
    if (stations.isEmpty()) {
        snack(QStringLiteral("Nessuna postazione salvata per questo sito (o niente rete)."));
        co_return;
    }
    std::shared_ptr<QvDialogs> dialogs = c->read(dialogsProvider);
    const QVariantMap props = stationsProps(stations);
    auto choosing = dialogs->openSheet(moduleFile("features/station/SavedStationsSheet.qml"), props);
    const QVariant chosen = co_await std::move(choosing);
    if (!self || !shown() || chosen.metaType() != QMetaType::fromType<QString>())
        co_return;
    const QString name = chosen.toString();
    bool restored = false;
    QString failure;
    try {
        auto applying = backup->applica(site, name);
        restored = co_await std::move(applying);
    } catch (...) {
        failure = apiErrorMessage(std::current_exception());
    }
    if (!self || !shown())
        co_return;
    if (!failure.isEmpty()) {
        snack(failure);
        co_return;
    }
    if (!restored) {
        snack(QStringLiteral("Non sono riuscito a riprendere la postazione."));
        co_return;
    }
    // The cash-desk card follows the restored switch at once, not at its next round.
    c->invalidate(hubStatusProvider(site));
    auto reloading = load();
    co_await std::move(reloading);
    if (self && shown())
        snack(QStringLiteral("Postazione \"") + name +
              QStringLiteral("\" ripresa: stampanti, cassa e supervisione sono quelle salvate."));
}

// --- printers, header and logo -----------------------------------------------------------------

void PrintersPageState::setPrinterEnabled(int index, bool enabled)
{
    if (!m_setup || (index != kReceiptIndex && (index < 0 || index >= m_departments.size())))
        return;
    start(save(withProfile(index, profileAt(index).copyWith(enabled))), QStringLiteral("stampante"));
}

void PrintersPageState::openPrinter(int index) { start(editPrinter(index), QStringLiteral("stampante")); }

QCoro::Task<void> PrintersPageState::editPrinter(int index)
{
    QPointer<PrintersPageState> self(this);
    QPointer<state::Container> c = m_container;
    if (!c || !shown() || !m_setup || (index != kReceiptIndex && (index < 0 || index >= m_departments.size())))
        co_return;
    QPointer<PrinterSheetState> sheet = new PrinterSheetState(*c, titleAt(index), profileAt(index));
    QQmlEngine::setObjectOwnership(sheet, QQmlEngine::CppOwnership);
    std::shared_ptr<QvDialogs> dialogs = c->read(dialogsProvider);
    const QVariantMap props = modelProps(sheet);
    auto editing = dialogs->openSheet(moduleFile("features/station/PrinterSheet.qml"), props);
    const QVariant saved = co_await std::move(editing);
    std::optional<PrinterProfile> profile;
    if (sheet) {
        if (saved.toBool())
            profile = sheet->current();
        sheet->close();
        letGo(sheet.data());
    }
    if (!self || !shown() || !profile || !m_setup)
        co_return;
    auto saving = save(withProfile(index, *profile));
    co_await std::move(saving);
}

void PrintersPageState::editHeader() { start(editHeaderText(), QStringLiteral("intestazione")); }

QCoro::Task<void> PrintersPageState::editHeaderText()
{
    QPointer<PrintersPageState> self(this);
    QPointer<state::Container> c = m_container;
    if (!c || !shown() || !m_setup)
        co_return;
    std::shared_ptr<QvDialogs> dialogs = c->read(dialogsProvider);
    const QVariantMap props = headerProps(m_setup->header());
    auto asking = dialogs->openDialog(moduleFile("features/station/ReceiptHeaderDialog.qml"), props);
    const QVariant typed = co_await std::move(asking);
    if (!self || !shown() || !m_setup || typed.metaType() != QMetaType::fromType<QString>())
        co_return;
    // Kept as typed: it is trimmed where it is shown and printed.
    auto saving = save(m_setup->copyWith(std::nullopt, std::nullopt, typed.toString()));
    co_await std::move(saving);
}

void PrintersPageState::pickLogo() { start(pickLogoFile(), QStringLiteral("logo")); }

QCoro::Task<void> PrintersPageState::pickLogoFile()
{
    QPointer<PrintersPageState> self(this);
    QPointer<state::Container> c = m_container;
    if (!c || !shown() || !m_setup)
        co_return;
    std::shared_ptr<FilePicker> picker = c->read(filePickerProvider);
    std::optional<PickedFile> file;
    QString failure;
    try {
        auto picking = picker->pickImage(kMaxLogoBytes);
        file = co_await std::move(picking);
    } catch (...) {
        failure = apiErrorMessage(std::current_exception());
    }
    if (!self || !shown() || !m_setup)
        co_return;
    if (!failure.isEmpty()) {
        snack(failure);
        co_return;
    }
    if (!file)
        co_return;
    if (file->tooLarge || file->bytes.size() > kMaxLogoBytes) {
        snack(QStringLiteral("Immagine troppo grande: massimo 2 MB."));
        co_return;
    }
    const QString logo = QString::fromLatin1(file->bytes.toBase64());
    auto saving = save(m_setup->copyWith(std::nullopt, std::nullopt, std::nullopt, [logo] { return std::optional<QString>(logo); }));
    co_await std::move(saving);
}

void PrintersPageState::removeLogo()
{
    if (!m_setup || !m_setup->logoB64())
        return;
    start(save(m_setup->copyWith(std::nullopt, std::nullopt, std::nullopt, [] { return std::optional<QString>(); })),
          QStringLiteral("logo"));
}

// --- cash desk and supervision -----------------------------------------------------------------

void PrintersPageState::setCassa(bool on) { start(switchCassa(on), QStringLiteral("cassa")); }

QCoro::Task<void> PrintersPageState::switchCassa(bool on)
{
    QPointer<PrintersPageState> self(this);
    QPointer<state::Container> c = m_container;
    if (!c || !shown())
        co_return;
    const QString site = m_site.id();
    m_cassaWanted = on;
    Q_EMIT hubChanged();
    std::shared_ptr<LocalStore> store = c->read(localStoreProvider);
    auto storing = failureText(setHubMode(*store, site, on));
    const QString failure = co_await std::move(storing);
    if (failure.isEmpty() && c) {
        // The status reads the switch at once instead of at its next round.
        c->invalidate(hubStatusProvider(site));
        backupAfterStored(self, c, site);
    }
    if (!self || !shown() || failure.isEmpty())
        co_return;
    m_cassaWanted.reset();
    Q_EMIT hubChanged();
    snack(failure);
}

void PrintersPageState::disableKiosk()
{
    if (kioskUsable())
        start(storeKiosk(KioskConfig()), QStringLiteral("supervisione"));
}

QCoro::Task<void> PrintersPageState::storeKiosk(KioskConfig config)
{
    QPointer<PrintersPageState> self(this);
    QPointer<state::Container> c = m_container;
    if (!c || !shown())
        co_return;
    const QString site = m_site.id();
    std::shared_ptr<LocalStore> store = c->read(localStoreProvider);
    auto storing = failureText(saveKioskConfig(store, site, config));
    const QString failure = co_await std::move(storing);
    if (failure.isEmpty()) {
        backupAfterStored(self, c, site);
        co_return;
    }
    if (self && shown())
        snack(failure);
}

void PrintersPageState::configureKiosk() { start(editKiosk(), QStringLiteral("supervisione")); }

QCoro::Task<void> PrintersPageState::editKiosk()
{
    QPointer<PrintersPageState> self(this);
    QPointer<state::Container> c = m_container;
    const std::optional<UserSite> site = userSite();
    if (!c || !shown() || !site)
        co_return;
    QPointer<KioskSheetState> sheet = new KioskSheetState(operativeTabsFor(*site), kioskConfig());
    QQmlEngine::setObjectOwnership(sheet, QQmlEngine::CppOwnership);
    std::shared_ptr<QvDialogs> dialogs = c->read(dialogsProvider);
    const QVariantMap props = modelProps(sheet);
    auto editing = dialogs->openSheet(moduleFile("features/station/KioskSheet.qml"), props);
    const QVariant done = co_await std::move(editing);
    std::optional<KioskConfig> config;
    if (sheet) {
        if (done.toBool())
            config = sheet->result();
        letGo(sheet.data());
    }
    if (!self || !shown() || !config)
        co_return;
    auto storing = storeKiosk(*config);
    co_await std::move(storing);
}

PageOpen printersPage(state::Container &container, const UserSite &site)
{
    return {moduleFile("features/station/PrintersPage.qml"), pageStateProperties(new PrintersPageState(container, site))};
}

}  // namespace qv
