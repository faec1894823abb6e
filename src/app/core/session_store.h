#pragma once
// The login session in the platform's secure key-value store, one text per key.
// Without a keyring (the store answers "unavailable", or nobody serves it) the session lives in
// memory for this run; one diagnostic line says so.

#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace qv {

namespace engine {
class Channels;
}
class Clock;

class SessionStore {
public:
    static constexpr const char *kToken = "zr_token";
    static constexpr const char *kTokenIssuedAt = "zr_token_issued_at";
    static constexpr const char *kEmail = "zr_email";
    static constexpr const char *kName = "zr_name";
    static constexpr const char *kSelectedSite = "zr_selected_site";
    static constexpr const char *kEnv = "zr_env";
    static constexpr const char *kDeviceToken = "zr_device_token";

    SessionStore(std::shared_ptr<engine::Channels> channels, std::shared_ptr<const Clock> clock);

    QCoro::Task<std::optional<QString>> token() const;
    // Stored as the local clock's reading without a zone; none when absent or unparsable.
    QCoro::Task<std::optional<QDateTime>> tokenIssuedAt() const;
    QCoro::Task<std::optional<QString>> email() const;
    QCoro::Task<std::optional<QString>> name() const;
    QCoro::Task<std::optional<QString>> selectedSiteId() const;
    QCoro::Task<std::optional<QString>> environment() const;
    QCoro::Task<std::optional<QString>> deviceToken() const;

    // Writes zr_token, then zr_token_issued_at. With `ifGeneration`, writes only while the
    // session is still that one (a refresh that finishes after a logout or a new sign-in stores
    // nothing) and tells whether it stored.
    QCoro::Task<bool> saveToken(QString token, std::optional<quint64> ifGeneration = std::nullopt);
    QCoro::Task<void> saveSession(QString token, QString email, std::optional<QString> name, std::optional<QString> deviceToken);
    QCoro::Task<void> saveSelectedSite(std::optional<QString> id);
    QCoro::Task<void> saveEnvironment(std::optional<QString> env);
    // Keeps zr_env and zr_device_token.
    QCoro::Task<void> clearSession();

    // Starts reading, all at once, every key a start reads (the environment, the session, the
    // chosen site); their readers then take these answers instead of asking one after another.
    void prefetch();

    // Changes at the call of saveSession and clearSession, before their writes: whoever noted
    // it earlier can tell that the session is no longer the one it worked for.
    quint64 generation() const;
    bool inMemory() const;

    struct Impl;

private:
    std::shared_ptr<Impl> m_impl;
};

}  // namespace qv
