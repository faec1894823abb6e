#pragma once
// A small restaurant site in a fresh store, a fixed clock and a scripted synchronisation: what
// the offline actions and the op applier tests share.

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <ctime>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

#include "await.h"
#include "base/clock.h"
#include "base/json.h"
#include "offline/local_store.h"
#include "offline/offline_actions.h"

namespace qv {
// What QCOMPARE prints for a create result.
inline char *toString(const CreateResult &r)
{
    return qstrdup(qPrintable(QStringLiteral("{clientId %1, errore %2, number %3, ok %4, queued %5}")
                                  .arg(r.clientId, r.errore.value_or(QStringLiteral("<none>")))
                                  .arg(r.number)
                                  .arg(r.ok)
                                  .arg(r.queued)));
}
}  // namespace qv

namespace qv::test {

inline const QString site = QStringLiteral("S");
inline const QString nowText = QStringLiteral("2025-06-12T10:00:00.000Z");

// The tests reason in Rome's calendar, also when the binary runs on its own.
inline void useRomeTime()
{
    qputenv("TZ", "Europe/Rome");
    tzset();
}

inline Json j(const char *text) { return Json::parse(text); }

// Texts that name freshly made ids: the client id as "CID", every other UUID as "UUID".
inline QString masked(QString text, const QString &clientId = {})
{
    if (!clientId.isEmpty())
        text.replace(clientId, QStringLiteral("CID"));
    static const QRegularExpression uuid(QStringLiteral("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}"));
    return text.replace(uuid, QStringLiteral("UUID"));
}

inline QString text(const Json &value) { return QString::fromStdString(value.dump()); }

// Stands in for the sync engine: records kicks, and each pass answers every pending operation
// with the result object scripted for that pass (none when null), as the engine does.
class FakeSync final : public SyncLink {
public:
    explicit FakeSync(LocalStore &store) : m_store(store) {}
    LocalStore &store() override { return m_store; }
    void kick(const QString &s) override { kicks << s; }
    QCoro::Task<void> sync(const QString &s) override { return pass(this, s); }
    std::optional<Json> result(const QString &opId) const override
    {
        auto it = results.find(opId);
        return it == results.end() ? std::nullopt : std::optional<Json>(it->second);
    }

    std::vector<Json> answers;  // per pass
    bool failPasses = false;
    bool holdPasses = false;  // a pass that never ends
    QStringList kicks;
    int passes = 0;
    std::map<QString, Json> results;

private:
    static QCoro::Task<void> pass(FakeSync *self, QString s)
    {
        const size_t n = size_t(self->passes++);
        if (self->holdPasses) {
            auto never = std::make_shared<qv::detail::Latch>();
            co_await *never;
        }
        if (self->failPasses)
            throw std::runtime_error("archivio guasto");
        auto read = self->m_store.ops(s);
        const QList<OutboxOp> pending = co_await std::move(read);
        const Json answer = n < self->answers.size() ? self->answers[n] : Json();
        if (answer.is_null())
            co_return;
        for (const OutboxOp &op : pending) {
            Json r = answer;
            r["opId"] = op.opId().toStdString();
            self->results[op.opId()] = r;
            const Json &outcome = r["outcome"];
            if (outcome == "applied") {
                auto del = self->m_store.deleteOp(s, op.opId());
                co_await std::move(del);
            } else if (outcome == "conflict" || outcome == "rejected") {
                const Json &reason = json::at(r, "reason");
                auto mark = self->m_store.markIssue(
                    s, op.opId(), QString::fromStdString(outcome.get<std::string>()),
                    reason.is_string() ? std::optional<QString>(QString::fromStdString(reason.get<std::string>()))
                                       : std::nullopt);
                co_await std::move(mark);
            }
        }
    }

    LocalStore &m_store;
};

// The site: three tables (the blob also holds one entry that is not a table), two open orders
// on table T1 (1,250 and 800 cents), a closed one there, a cancelled pickup order, a ticket, a
// booking, a reservation, and a catalogue with one dish and one bookable service.
inline void seed(LocalStore &store)
{
    const char *orders[] = {
        R"({"id":"O1","fulfillment":"table","tableId":"T1","table":{"id":"T1","label":"1","roomId":"R1"},"status":"confirmed","totalCents":1250})",
        R"({"id":"O2","fulfillment":"table","tableId":"T1","table":{"id":"T1","label":"1","roomId":"R1"},"status":"preparing","totalCents":800})",
        R"({"id":"O3","fulfillment":"pickup","status":"canceled","paid":false,"paidAt":null})",
        R"({"id":"O4","fulfillment":"table","tableId":"T1","status":"completed","totalCents":999})",
    };
    for (const char *o : orders)
        await(store.putRow(site, QStringLiteral("orders"), j(o)));
    await(store.putRow(site, QStringLiteral("tickets"), j(R"({"id":"K1","status":"new"})")));
    await(store.putRow(site, QStringLiteral("bookings"), j(R"({"id":"B1","status":"pending","name":"Rossi"})")));
    await(store.putRow(site, QStringLiteral("reservations"), j(R"({"id":"P1","status":"pending"})")));
    await(store.putBlob(site, QStringLiteral("tables"), j(R"([
        {"id":"T1","label":"1","roomId":"R1","billRequestedAt":"2025-06-12T09:00:00.000Z"},
        {"id":"T2","label":"2","roomId":"R1","billRequestedAt":null},
        {"id":"T3","label":"3","roomId":"R2","billRequestedAt":"2025-06-12T09:30:00.000Z"},
        7])")));
    await(store.putBlob(site, QStringLiteral("catalog"), j(R"({
        "menu":[{"menuItemId":"m1","name":"Margherita","priceCents":800,
                 "options":{"sizes":[{"id":"s1","name":"Maxi","priceCents":1000}],
                            "extras":[{"id":"e1","name":"Bufala","priceCents":150},
                                      {"id":"e2","name":"Basilico","priceCents":50}]}}],
        "bookingServices":[{"id":"svc","name":"Taglio","durationMin":45}]})")));
}

// The current value of "domain:id" or "blob:key".
inline Json current(LocalStore &store, const QString &target)
{
    const QString kind = target.section(QLatin1Char(':'), 0, 0);
    const QString name = target.section(QLatin1Char(':'), 1);
    if (kind == QLatin1String("blob"))
        return await(store.blob(site, name));
    return await(store.row(site, kind, name));
}

// The table actions as tasks of nothing, for tables of actions.
inline QCoro::Task<void> closing(OfflineActions &a, QString table, bool paid) { co_await a.closeTable(site, table, paid); }
inline QCoro::Task<void> moving(OfflineActions &a, QString from, QString label, QString to)
{
    co_await a.moveTable(site, from, label, to);
}

// One store with its clock: the device, or the hub.
struct Device {
    QTemporaryDir dir;
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(QDateTime::fromString(nowText, Qt::ISODateWithMs));
    std::unique_ptr<LocalStore> store = std::make_unique<LocalStore>(dir.path(), clock);
    std::shared_ptr<FakeSync> sync = std::make_shared<FakeSync>(*store);
    OfflineActions actions{sync, clock};

    Device() { seed(*store); }
};

}  // namespace qv::test
