#pragma once
// A salon in a filled local store for the agenda: the booking module's blobs and bookings
// written the way the cloud's pull writes them, on the local-first harness (no hub, an empty
// cloud pull). The clock reads 2025-03-10 12:00 UTC, 13:00 in Rome, a Monday.

#include <QDateTime>
#include <QTemporaryDir>
#include <QTest>

#include <string>

#include "../../state/local_first_fixture.h"
#include "base/iso_time.h"
#include "core/qv_dialogs.h"
#include "core/qv_snackbar.h"
#include "models/user_site.h"
#include "offline/local_store.h"
#include "qml_test.h"
#include "snacks.h"
#include "state/booking_sources.h"

namespace qv::test {

inline const QString kSalon = QStringLiteral("aurora");

inline UserSite salonSite(bool owner = true)
{
    return UserSite::fromJson(Json{{"id", "aurora"},
                                   {"businessType", "parrucchiere"},
                                   {"role", owner ? "owner" : "staff"},
                                   {"modules", Json::array({"prenotazioni"})}});
}

// Rome's wall clock on the test's Monday, plus `days`, as the cloud's UTC text.
inline std::string romeAt(int days, int hour, int minute = 0)
{
    return toIsoUtc(QDateTime(QDate(2025, 3, 10).addDays(days), QTime(hour, minute))).toStdString();
}

inline Json bookingRow(const char *id, int days, int hour, const char *status = "confirmed", Json extra = Json::object())
{
    Json b{{"id", id},
           {"startAt", romeAt(days, hour)},
           {"endAt", romeAt(days, hour, 45)},
           {"name", std::string("Cliente ") + id},
           {"phone", "+39 333 111 2222"},
           {"status", status},
           {"source", "site"},
           {"service", {{"id", "taglio"}, {"name", "Taglio donna"}, {"durationMin", 45}}}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        b[it.key()] = it.value();
    return b;
}

// One field of every row of a list a state hands to QML.
inline QStringList fieldOf(const QVariantList &list, const char *key)
{
    QStringList out;
    for (const QVariant &v : list)
        out.append(v.toMap().value(QString::fromLatin1(key)).toString());
    return out;
}

// Points the harness at a store inside a plain file, which cannot be opened.
inline void breakStore(LocalFirstHarness &f, const QTemporaryDir &dir)
{
    QFile blocker(dir.filePath(QStringLiteral("store")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto clock = f.h.clock;
    const QString path = blocker.fileName() + QStringLiteral("/local");
    f.h.c.overrideWith(localStoreProvider, [path, clock](state::Ref) { return std::make_shared<LocalStore>(path, clock); });
}

class AgendaFixture : public LocalFirstHarness {
public:
    AgendaFixture()
    {
        store = LocalFirstHarness::store();
        moduleOn(true);
    }
    // A sheet left open holds the coroutine that waits for it, and that holds the dialogs.
    ~AgendaFixture() { dialogs()->closeAll(); }
    void moduleOn(bool on)
    {
        put("modules", on ? Json::array({"prenotazioni"}) : Json::array({"ordini"}));
    }
    void put(const char *key, Json value) { await(store->putBlob(kSalon, QString::fromLatin1(key), std::move(value))); }
    void bookings(Json rows) { await(store->upsertRows(kSalon, QStringLiteral("bookings"), std::move(rows))); }
    QList<OutboxOp> ops() { return await(store->ops(kSalon)); }
    std::shared_ptr<QvDialogs> dialogs() { return h.c.read(dialogsProvider); }
    std::shared_ptr<QvSnackbar> snackbar() { return h.c.read(snackbarProvider); }
    // Every text the snack bar showed or queued, in order.
    QStringList snacks() { return takeSnacks(*snackbar()); }
    // Both clouds: the harness signs in to one of them.
    void onCloud(const QByteArray &method, const QString &path, const CloudReply &reply)
    {
        for (FakeCloud *cloud : {&h.cloud, &h.devCloud})
            cloud->on(method, path, reply);
    }
    QList<RecordedRequest> sent(const QByteArray &method, const QString &path)
    {
        return h.cloud.requestsTo(method, path) + h.devCloud.requestsTo(method, path);
    }
    // The sheet the test opened, taken from the top of the dialogs.
    template<class Sheet>
    Sheet *takeSheet()
    {
        request = dialogs()->top();
        return request ? request->props()["sheetState"].value<Sheet *>() : nullptr;
    }
    // A dialog opened over that sheet.
    QvDialogRequest *dialog()
    {
        QvDialogRequest *top = dialogs()->top();
        return top != request ? top : nullptr;
    }
    // Gone once closed: the dialogs delete a finished request.
    bool sheetClosed() const { return !request || request->isFinished(); }
    // How often the device's copy of the booking setup was read.
    int configBuilds()
    {
        auto element = h.c.find(bookingConfigProvider(kSalon).def, bookingConfigProvider(kSalon).arg);
        return element ? element->buildCount() : 0;
    }

    // A window that shows the app's sheets and dialogs, as the app's root does.
    QObject *loadDialogHost(QmlLoad &qml)
    {
        const QUrl url = writeQml(m_qmlDir, QStringLiteral("Frame.qml"), R"(
import QtQuick
import Quorvel
Item {
    required property QvDialogs dialogs
    QvDialogHost {
        anchors.fill: parent
        dialogs: parent.dialogs
    }
}
)");
        return qml.load(url, {{QStringLiteral("dialogs"), QVariant::fromValue(dialogs().get())}});
    }

    std::shared_ptr<LocalStore> store;
    QPointer<QvDialogRequest> request;

private:
    QTemporaryDir m_qmlDir;
};

}  // namespace qv::test
