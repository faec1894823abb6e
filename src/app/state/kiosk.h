#pragma once
// The workstation lock of a site on this device: its settings (local-store blob
// "supervisione"), the salted PIN hash, and the device-wide temporary unlock.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <memory>

#include <qcoro/qcorotask.h>

#include "base/container.h"
#include "base/clock.h"
#include "base/json.h"

namespace qv {

class LocalStore;

class KioskConfig {
public:
    static constexpr int kMinPinLen = 4;
    static constexpr int kMaxPinLen = 6;

    KioskConfig() = default;
    KioskConfig(bool enabled, QString pinHash, QString pinSalt, int pinLen, QStringList allowedKeys);

    // "enabled" a bool, "pinHash"/"pinSalt" texts, "pinLen" any number (truncated, then held
    // within 4..6), "allowedKeys" a list of which only the texts count; each may be absent.
    // Another type throws FormatError.
    static KioskConfig fromJson(const Json &json);
    Json toJson() const;

    bool enabled() const { return m_enabled; }
    const QString &pinHash() const { return m_pinHash; }
    const QString &pinSalt() const { return m_pinSalt; }
    int pinLen() const { return m_pinLen; }
    const QStringList &allowedKeys() const { return m_allowedKeys; }

    // The lock is in force: switched on, with a PIN and at least one open section.
    bool usable() const { return m_enabled && !m_pinHash.isEmpty() && !m_allowedKeys.isEmpty(); }
    bool allows(const QString &key) const { return m_allowedKeys.contains(key); }

    bool operator==(const KioskConfig &) const = default;

private:
    bool m_enabled = false;
    QString m_pinHash;
    QString m_pinSalt;
    int m_pinLen = kMinPinLen;
    QStringList m_allowedKeys;
};

int clampPinLen(qint64 length);

namespace kiosk_detail {
// SHA-256 of "<salt>:<pin>" in lower-case hex; exposed for tests.
QString hashPin(const QString &salt, const QString &pin);
// 16 random bytes from the system's secure source, as 32 lower-case hex digits.
QString newSalt();
}  // namespace kiosk_detail

// A new lock with a fresh salt; `pin` is never kept, only its salted hash.
KioskConfig kioskWithPin(const QStringList &allowedKeys, const QString &pin);
bool kioskPinMatches(const KioskConfig &config, const QString &pin);
QCoro::Task<void> saveKioskConfig(std::shared_ptr<LocalStore> store, QString siteId, KioskConfig config);

// The blob key and its change key.
inline const QString kKioskBlob = QStringLiteral("supervisione");

// The site's settings, reloaded on every write of the blob. A blob that is not an object reads
// as the default settings; one with values of the wrong type is an error.
extern const state::StreamFamily<QString, KioskConfig> kioskConfigProvider;

// The device-wide unlock: true for 300 seconds after the last unlock. The deadline is read
// from the app's clock, so time passed while the machine slept counts too.
class KioskUnlockNotifier : public state::Notifier<bool> {
public:
    static constexpr qint64 kUnlockMs = 300'000;

    ~KioskUnlockNotifier() override;
    void unlock();
    void lock();
    // Relocks when the deadline has passed; the timer calls it (tests too, after moving the clock).
    void expireIfDue();
    // The deadline of the running unlock (invalid when none).
    QDateTime unlockedUntil() const { return m_until; }

public:
    bool build(state::Ref ref) override;

private:
    void arm();
    std::shared_ptr<const Clock> m_clock;
    std::unique_ptr<QTimer> m_timer;
    QDateTime m_until;
};

extern const state::NotifierProvider<KioskUnlockNotifier> kioskUnlockProvider;

}  // namespace qv
