#pragma once
// The API environment, the settings file and the inputs the composition root hands the
// container (platform channels, clock, settings): main overrides them, tests too.

#include <QHash>
#include <QString>

#include <memory>
#include <optional>

#include <channels.h>

#include "base/clock.h"
#include "base/container.h"

namespace qv {

enum class AppEnv { dev, prod };

// "dev" for dev, none for prod: the value kept under zr_env.
std::optional<QString> storedEnvText(AppEnv env);

// Endpoints and addresses that differ per installation. Each comes from the settings file in
// the user's config folder and can be overridden by its environment variable.
struct AppSettings {
    QString apiProd;        // QUORVEL_API_PROD, an origin without "/api"
    QString apiDev;         // QUORVEL_API_DEV
    QString siteUrl;        // QUORVEL_SITE_URL, the service's public web site
    QString reviewerEmail;  // QUORVEL_REVIEWER_EMAIL; empty matches nobody
    // Where the owner finds the id of the analytics tag and of the ad pixel.
    QString analyticsConsoleUrl;  // QUORVEL_ANALYTICS_CONSOLE_URL
    QString pixelConsoleUrl;      // QUORVEL_PIXEL_CONSOLE_URL
    // The public WhatsApp click-to-chat address; the customer's digits follow a "/".
    QString waChatUrl;  // QUORVEL_WA_CHAT_URL
    // load() took an API endpoint from the environment or the file (a usable one).
    bool endpointConfigured = false;

    static AppSettings defaults();
    // Environment, then settings file, then the built-in value: an unusable value is passed
    // over with a diagnostic line naming it and what is used instead; so is a settings file
    // that cannot be read.
    static AppSettings load();
    static AppSettings load(const QString &filePath, const QHash<QString, QString> &environment);
    // <config folder>/quorvel/quorvel.ini
    static QString filePath();

    // The login e-mail belongs to the store reviewer (trimmed, case ignored).
    bool isReviewer(const QString &email) const;
};

// An endpoint must be an https origin, or http on a loopback host (local stand-ins): the
// bearer token never travels in clear over a network.
bool isAcceptableEndpoint(const QString &origin);

class AppConfig {
public:
    // "<endpoint>/api" of the environment.
    static QString baseFor(AppEnv env, const AppSettings &settings);
    // "sviluppo (<host>)" / "produzione (<host>)".
    static QString labelFor(AppEnv env, const AppSettings &settings);
};

// Roots of the container. The defaults suit tests that do not care: channels that serve
// nothing, the system clock, the built-in settings.
inline const state::Provider<std::shared_ptr<engine::Channels>> channelsProvider{
    "channelsProvider", [](state::Ref) { return std::make_shared<engine::Channels>(); }};
inline const state::Provider<std::shared_ptr<const Clock>> clockProvider{
    "clockProvider", [](state::Ref) -> std::shared_ptr<const Clock> { return std::make_shared<SystemClock>(); }};
inline const state::Provider<AppSettings> settingsProvider{"settingsProvider",
                                                           [](state::Ref) { return AppSettings::defaults(); }};

}  // namespace qv
