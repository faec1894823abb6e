#pragma once
// A room device's link to the cash-desk hub of its premises: finds and verifies the hub on the
// local network, hands it the pending operations, reads its snapshot and hears its notices.
// Only ensureConnected reports errors (of the store or the scan); everything else gives null.
// It is the sync engine's HubLink; syncEngineWithHub puts the two together.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWebSocket>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "base/clock.h"
#include "base/json.h"
#include "core/api_client.h"
#include "hub/hub_protocol.h"
#include "net/lan_scan.h"
#include "offline/hub_link.h"

namespace qv {

class LocalStore;
class OutboxOp;
class SyncEngine;

class HubClient : public HubLink {
    Q_OBJECT
public:
    // connect: opening the TCP connection; answer: status and headers after the request was
    // sent; body: reading the answer's body.
    struct Limits {
        std::chrono::milliseconds connect, answer, body;
    };
    struct Options {
        quint16 port = hub::kPort;
        // This machine's address on the local network; localIPv4 of the system when not given.
        std::function<std::optional<QString>()> ownAddress;
        ScanBase scanBase;                   // the /24 to probe; this machine's own address when not given
        std::shared_ptr<const Clock> clock;  // the system clock when not given
        Limits verify{std::chrono::seconds(2), std::chrono::seconds(2), std::chrono::seconds(10)};
        Limits pull{std::chrono::seconds(8), std::chrono::seconds(8), std::chrono::seconds(10)};
        Limits ops{std::chrono::seconds(3), std::chrono::seconds(12), std::chrono::seconds(10)};
        std::chrono::milliseconds events{4000};
    };
    static constexpr qint64 kFreshMs = 120000;  // a hub is connected this long after a success

    explicit HubClient(LocalStore *store, QObject *parent = nullptr);
    HubClient(LocalStore *store, Options options, QObject *parent = nullptr);
    ~HubClient() override;

    // A hub verified for this site answered within the last 120 seconds.
    bool connected(const QString &siteId) const;
    std::optional<QString> hubIp() const { return m_hubIp; }
    bool scanning() const { return m_scanning; }

    // True when a verified hub of the site is known: at once while connected, otherwise after
    // the remembered address and then a scan of the /24. False at once while another runs.
    QCoro::Task<bool> ensureConnected(QString siteId) override;
    // The hub's snapshot, or null (no hub or key of the site, or the request failed).
    QCoro::Task<std::optional<Json>> pull(QString siteId) override;
    // The hub's result objects in its order, or null. A failed exchange forgets the hub; an
    // answer other than 200 (such as 401) keeps it.
    QCoro::Task<std::optional<QList<Json>>> postOps(QString siteId, QString deviceId, QList<OutboxOp> ops) override;
    // Opens the event socket when none is open; `handler` runs once per message.
    QCoro::Task<void> attach(QString siteId, std::function<void()> handler) override;
    QCoro::Task<void> detach() override;
    bool eventsOpen() const { return m_socket != nullptr; }

Q_SIGNALS:
    // The known hub or its freshness changed.
    void changed();

private:
    QCoro::Task<bool> discover(QString siteId);
    QCoro::Task<bool> verify(QString address, QString siteId);
    QCoro::Task<std::optional<Json>> get(QString address, QString path, Limits limits, std::optional<QByteArray> key);
    QCoro::Task<std::optional<QByteArray>> key(QString siteId);
    // The known hub of the site and the site's key, or null without either.
    struct Target {
        QString address;
        QByteArray key;
    };
    QCoro::Task<std::optional<Target>> target(QString siteId);
    QCoro::Task<void> openEvents(QString siteId, QByteArray key, std::function<void()> handler);
    bool knows(const QString &siteId) const { return m_hubIp && m_hubSite == siteId; }
    void markOk();
    void forget();

    LocalStore *m_store;
    Options m_options;
    std::optional<QString> m_hubIp;
    QString m_hubSite;  // the site the hub was verified for
    std::optional<qint64> m_lastOkMs;
    QPointer<QWebSocket> m_socket;
    bool m_connecting = false;
    bool m_scanning = false;
};

// A sync engine on the store whose hub fallback is a HubClient on the same store.
std::shared_ptr<SyncEngine> syncEngineWithHub(Http http, std::shared_ptr<LocalStore> store, HubClient::Options options = {});

}  // namespace qv
