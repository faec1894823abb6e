#include "kiosk.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

#include <algorithm>

#include "core/config.h"
#include "offline/local_store.h"
#include "state/offline_providers.h"

namespace qv {

namespace {

QCoro::Task<KioskConfig> loadKioskConfig(std::shared_ptr<LocalStore> store, QString siteId)
{
    const Json blob = co_await store->blob(siteId, kKioskBlob);
    co_return blob.is_object() ? KioskConfig::fromJson(blob) : KioskConfig();
}

}  // namespace

KioskConfig::KioskConfig(bool enabled, QString pinHash, QString pinSalt, int pinLen, QStringList allowedKeys)
    : m_enabled(enabled), m_pinHash(std::move(pinHash)), m_pinSalt(std::move(pinSalt)), m_pinLen(clampPinLen(pinLen)),
      m_allowedKeys(std::move(allowedKeys))
{}

int clampPinLen(qint64 length) { return int(std::clamp<qint64>(length, KioskConfig::kMinPinLen, KioskConfig::kMaxPinLen)); }

KioskConfig KioskConfig::fromJson(const Json &json)
{
    json::requireObject(json, "supervisione");
    const Json &keys = json::array(json, "allowedKeys");
    QStringList allowed;
    for (const Json &key : keys)
        if (key.is_string())
            allowed.append(fromStd(key.get<std::string>()));
    return KioskConfig(json::flag(json, "enabled"), json::text(json, "pinHash"), json::text(json, "pinSalt"),
                       clampPinLen(json::integer(json, "pinLen", kMinPinLen)), allowed);
}

Json KioskConfig::toJson() const
{
    Json keys = Json::array();
    for (const QString &key : m_allowedKeys)
        keys.push_back(toStd(key));
    Json out = Json::object();
    out["enabled"] = m_enabled;
    out["pinHash"] = toStd(m_pinHash);
    out["pinSalt"] = toStd(m_pinSalt);
    out["pinLen"] = m_pinLen;
    out["allowedKeys"] = std::move(keys);
    return out;
}

namespace kiosk_detail {

QString hashPin(const QString &salt, const QString &pin)
{
    const QByteArray text = (salt + QLatin1Char(':') + pin).toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex());
}

QString newSalt()
{
    QByteArray bytes(16, Qt::Uninitialized);
    QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
    return QString::fromLatin1(bytes.toHex());
}

}  // namespace kiosk_detail

KioskConfig kioskWithPin(const QStringList &allowedKeys, const QString &pin)
{
    const QString salt = kiosk_detail::newSalt();
    return KioskConfig(true, kiosk_detail::hashPin(salt, pin), salt, clampPinLen(pin.size()), allowedKeys);
}

bool kioskPinMatches(const KioskConfig &config, const QString &pin)
{
    if (config.pinHash().isEmpty())
        return false;
    const QByteArray expected = config.pinHash().toLatin1();
    const QByteArray typed = kiosk_detail::hashPin(config.pinSalt(), pin).toLatin1();
    // Same length always (64); compared without an early exit.
    if (expected.size() != typed.size())
        return false;
    char diff = 0;
    for (qsizetype i = 0; i < expected.size(); ++i)
        diff |= char(expected[i] ^ typed[i]);
    return diff == 0;
}

QCoro::Task<void> saveKioskConfig(std::shared_ptr<LocalStore> store, QString siteId, KioskConfig config)
{
    const Json blob = config.toJson();  // built before the co_await (GCC 12)
    co_await store->putBlob(siteId, kKioskBlob, blob);
}

const state::StreamFamily<QString, KioskConfig> kioskConfigProvider{
    "kioskConfigProvider", [](state::Ref ref, QString siteId) {
        std::shared_ptr<LocalStore> store = ref.watch(localStoreProvider);
        return store->watch(siteId, {QStringLiteral("blob:") + kKioskBlob},
                            [store, siteId] { return loadKioskConfig(store, siteId); });
    }};

KioskUnlockNotifier::~KioskUnlockNotifier() = default;

bool KioskUnlockNotifier::build(state::Ref ref)
{
    m_clock = ref.watch(clockProvider);
    if (!m_timer) {
        m_timer = std::make_unique<QTimer>();
        m_timer->setSingleShot(true);
        // The timer dies with the notifier, which stops it.
        QObject::connect(m_timer.get(), &QTimer::timeout, [this] { expireIfDue(); });
    }
    m_timer->stop();
    m_until = {};
    return false;
}

void KioskUnlockNotifier::unlock()
{
    m_until = m_clock->now().addMSecs(kUnlockMs);
    arm();
    setState(true);
}

void KioskUnlockNotifier::lock()
{
    m_timer->stop();
    m_until = {};
    if (state())
        setState(false);
}

void KioskUnlockNotifier::expireIfDue()
{
    if (!m_until.isValid())
        return;
    if (m_clock->now() >= m_until)
        lock();
    else
        arm();
}

void KioskUnlockNotifier::arm()
{
    const qint64 left = m_clock->now().msecsTo(m_until);
    m_timer->start(int(std::clamp<qint64>(left, 0, kUnlockMs)));
}

const state::NotifierProvider<KioskUnlockNotifier> kioskUnlockProvider{
    "kioskUnlockProvider", [](state::Ref) { return std::make_unique<KioskUnlockNotifier>(); }};

}  // namespace qv
