// The module catalogue and both tracking id pages, one of them unable to read the current id.

#include "features/modules/modules_page.h"
#include "features/modules/tracking_config_page.h"
#include "shooter.h"

using namespace qv;
using namespace qv::shots;

namespace {

const char *kModules = "/api/me/sites/demo-ristorante/modules";

Json module(const char *id, const char *label, const char *description, bool active, bool soon = false)
{
    return Json{{"id", id}, {"label", label}, {"description", description}, {"active", active}, {"comingSoon", soon}};
}

QVariantMap pageOf(QObject *state)
{
    QQmlEngine::setObjectOwnership(state, QQmlEngine::JavaScriptOwnership);
    return {{QStringLiteral("pageState"), QVariant::fromValue(state)}, {QStringLiteral("animated"), false}};
}

QVariantMap catalogue(Fixture &f)
{
    signIn(f);
    f.cloud.on("GET", kModules,
               test::CloudReply::json(Json{
                   {"modules",
                    Json::array({module("prenotazioni", "Prenotazioni", "Agenda dei tavoli e conferme automatiche.", true),
                                 module("news", "News ed eventi", "Novità e serate sul sito.", true),
                                 module("google-analytics", "Google Analytics", "Le visite del sito.", true),
                                 module("facebook-pixel", "Meta Pixel", "Le campagne sui social.", false),
                                 module("ecommerce", "Negozio online", "Vendi dal sito.", false, true)})}}));
    auto *state = new ModulesPageState(f.c, shotSite());
    settle(300);
    return pageOf(state);
}

QVariantMap tracking(Fixture &f, const char *moduleId, bool readFails)
{
    signIn(f);
    const QString path = QString::fromLatin1(kModules) + "/" + moduleId + "/config";
    if (readFails)
        f.cloud.on("GET", path, test::CloudReply::dropped());
    else
        f.cloud.on("GET", path, test::CloudReply::json(Json{{"value", "G-AB12CD34EF"}}));
    auto *state = new TrackingConfigPageState(f.c, QStringLiteral("demo-ristorante"), QString::fromLatin1(moduleId));
    settle(300);
    return pageOf(state);
}

}  // namespace

QV_SHOTS(modules)
{
    shooter.shoot(QStringLiteral("modules-catalogue"), module("features/modules/ModulesPage.qml"), catalogue);
    const QUrl page = module("features/modules/TrackingConfigPage.qml");
    shooter.shoot(QStringLiteral("modules-analytics"), page,
                  [](Fixture &f) { return tracking(f, "google-analytics", false); });
    shooter.shoot(QStringLiteral("modules-pixel-unread"), page,
                  [](Fixture &f) { return tracking(f, "facebook-pixel", true); });
}
