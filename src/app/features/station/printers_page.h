#pragma once
// The station page: the settings of this device for one site. Its printers (one per kitchen
// department and one for pre-bills and receipts), the receipt header and logo, the cash-desk
// switch and the workstation lock; each change is stored at once and then backed up into the
// account under the station's name, from where another computer can take the station over.

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include <qcoro/qcorotask.h>

#include "base/async.h"
#include "base/json.h"
#include "base/stream.h"
#include "features/home/home_shell.h"
#include "features/page/page_state.h"
#include "models/user_site.h"
#include "printing/printer_setup.h"
#include "state/hub_providers.h"
#include "state/kiosk.h"

namespace qv {

struct KitchenDepartment {
    QString id;
    QString name;
    bool operator==(const KitchenDepartment &) const = default;
};

// The kitchen departments of the site's catalogue blob: the objects of its "departments" with
// a non-empty id, in order; none gives the one default department (empty id) that receives the
// tickets without a department. A catalogue of the wrong shape throws FormatError.
QList<KitchenDepartment> kitchenDepartments(const Json &catalog);

// A printer tile's line: the address, port, paper and copies of a usable profile, in green;
// "Non configurata" in grey otherwise.
struct PrinterTileLine {
    QString text;
    bool configured = false;
    bool operator==(const PrinterTileLine &) const = default;
};
PrinterTileLine printerTileLine(const PrinterProfile &profile);

// The receipt header's row: its first line, with "…" when it has more; the hint without one.
QString receiptHeaderSummary(const QString &header);

// The line under the cash-desk switch.
QString hubStatusLine(const HubStatus &status);

// The supervision card's text: the sections a usable lock shows, or what a lock is for.
QString kioskSummary(const KioskConfig &config, const QList<OperativeTab> &tabs);

class PrintersPageState : public qv::PageState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made for a site")
    Q_PROPERTY(bool loading READ loading NOTIFY pageChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY pageChanged)
    Q_PROPERTY(QString loadError READ loadError NOTIFY pageChanged)
    Q_PROPERTY(QString stationName READ stationName NOTIFY pageChanged)
    // One per department: index, title, line, lineColor, enabled.
    Q_PROPERTY(QVariantList departmentTiles READ departmentTiles NOTIFY pageChanged)
    Q_PROPERTY(QVariantMap receiptTile READ receiptTile NOTIFY pageChanged)
    Q_PROPERTY(QString headerText READ headerText NOTIFY pageChanged)
    Q_PROPERTY(bool logoSet READ logoSet NOTIFY pageChanged)
    Q_PROPERTY(QString logoText READ logoText NOTIFY pageChanged)
    Q_PROPERTY(bool cassa READ cassa NOTIFY hubChanged)
    Q_PROPERTY(QString hubLine READ hubLine NOTIFY hubChanged)
    Q_PROPERTY(QString kioskText READ kioskText NOTIFY kioskChanged)
    Q_PROPERTY(bool kioskUsable READ kioskUsable NOTIFY kioskChanged)
    Q_PROPERTY(QString kioskButton READ kioskButton NOTIFY kioskChanged)
    Q_PROPERTY(bool kioskButtonEnabled READ kioskButtonEnabled NOTIFY kioskChanged)
public:
    static constexpr qint64 kMaxLogoBytes = 2 * 1024 * 1024;

    PrintersPageState(state::Container &container, UserSite site, QObject *parent = nullptr);
    ~PrintersPageState() override;

    const UserSite &site() const { return m_site; }
    bool loading() const { return m_loading; }
    bool loaded() const { return m_setup.has_value(); }
    QString loadError() const { return m_loadError; }
    const std::optional<PrintersSetup> &setup() const { return m_setup; }
    const QList<KitchenDepartment> &departments() const { return m_departments; }
    QString stationName() const;
    QVariantList departmentTiles() const;
    QVariantMap receiptTile() const;
    QString headerText() const;
    bool logoSet() const;
    QString logoText() const;
    bool cassa() const;
    QString hubLine() const;
    QString kioskText() const;
    bool kioskUsable() const { return kioskConfig().usable(); }
    QString kioskButton() const;
    bool kioskButtonEnabled() const { return userSite().has_value(); }

    // The lock's settings as the page knows them (the defaults while they load), and the site's
    // record as kept on the device (none while it loads or when it is missing).
    KioskConfig kioskConfig() const;
    std::optional<UserSite> userSite() const;

    // "Riprova" after a failed load.
    Q_INVOKABLE void retry();
    Q_INVOKABLE void rename();
    Q_INVOKABLE void restore();
    Q_INVOKABLE void editHeader();
    Q_INVOKABLE void pickLogo();
    Q_INVOKABLE void removeLogo();
    // A department tile by its index in departmentTiles, or -1 for the receipt tile.
    Q_INVOKABLE void setPrinterEnabled(int index, bool enabled);
    Q_INVOKABLE void openPrinter(int index);
    Q_INVOKABLE void setCassa(bool on);
    Q_INVOKABLE void disableKiosk();
    Q_INVOKABLE void configureKiosk();
    void pageClosed() override;

    // The page's operations, awaitable for tests; each checks the page is still shown after
    // every wait.
    QCoro::Task<void> load();
    QCoro::Task<void> save(PrintersSetup setup);
    QCoro::Task<void> renamePostazione();
    QCoro::Task<void> restorePostazione();
    QCoro::Task<void> editHeaderText();
    QCoro::Task<void> pickLogoFile();
    QCoro::Task<void> editPrinter(int index);
    QCoro::Task<void> switchCassa(bool on);
    QCoro::Task<void> storeKiosk(KioskConfig config);
    QCoro::Task<void> editKiosk();
    // The backup after a change, started and not awaited; the last one started, for tests.
    void backup();
    QCoro::Task<void> lastBackup();

Q_SIGNALS:
    void pageChanged();
    void hubChanged();
    void kioskChanged();

private:
    PrinterProfile profileAt(int index) const;
    QString titleAt(int index) const;
    PrintersSetup withProfile(int index, const PrinterProfile &profile) const;
    std::optional<HubStatus> hubStatus() const;
    void watchHub();
    static void backupAfterStored(QPointer<PrintersPageState> page, QPointer<state::Container> container, const QString &site);
    void snack(const QString &text) const;

    UserSite m_site;
    bool m_loading = false;
    QString m_loadError;
    std::optional<PrintersSetup> m_setup;
    QList<KitchenDepartment> m_departments;
    std::optional<QString> m_name;
    // The switch as turned, until the status reports it.
    std::optional<bool> m_cassaWanted;
    // The last status heard; kept while the page is not seen and its status not followed.
    std::optional<HubStatus> m_hubStatus;
    RequestGeneration m_loads;
    std::shared_ptr<detail::Latch> m_backupDone;
    Subscription m_hub;
    Subscription m_kiosk;
    Subscription m_sites;
};

// The station page of `site`, ready to push.
PageOpen printersPage(state::Container &container, const UserSite &site);

}  // namespace qv
