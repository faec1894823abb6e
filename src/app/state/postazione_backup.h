#pragma once
// The station backup: this device's printer setup, cash-desk switch and workstation lock of a
// site, copied into the account under the station's name, so that another computer can take
// the station over.

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "base/container.h"
#include "core/api_client.h"
#include "data/postazioni_repository.h"

namespace qv {

class LocalStore;

// The blob that holds the station's name, and the three that the backup carries, in order.
inline const QString kPostazioneNameBlob = QStringLiteral("postazioneName");
inline const char *const kBackedUpBlobs[] = {"printers", "hubMode", "supervisione"};

// A name the account can keep: trimmed, not empty and not "." or ".." (no path segment can
// carry those two).
std::optional<QString> usablePostazioneName(const QString &text);

class PostazioneBackup {
public:
    using HostName = std::function<QString()>;

    // `hostName` gives the machine's name (the system's when not given).
    PostazioneBackup(std::shared_ptr<LocalStore> store, Http http, HostName hostName = {});

    // Sends this station's backup document. One push runs at a time per site: a push asked for
    // meanwhile makes the running one send once more when it ends, with the blobs as they are
    // then, and completes with it. Never fails; a failure is dropped.
    QCoro::Task<void> push(QString siteId);
    // The stored name when usable, else the machine's host name.
    QCoro::Task<QString> name(QString siteId);
    // Stores the name trimmed; a name that is not usable is not stored.
    QCoro::Task<void> setName(QString siteId, QString name);
    // The saved stations of the site; empty on any failure.
    QCoro::Task<QList<PostazioneEntry>> saved(QString siteId);
    // Restores the station saved under `name`: every member it holds and the name, in one store
    // transaction. False, with nothing written, when the account holds no station of that name
    // (a 404 too) or one of its members cannot be read. Other download failures reach the caller.
    QCoro::Task<bool> applica(QString siteId, QString name);

    struct State;

private:
    std::shared_ptr<State> m_state;
};

// Rebuilt with the local store and the API client.
extern const state::Provider<std::shared_ptr<PostazioneBackup>> postazioneBackupProvider;

}  // namespace qv
