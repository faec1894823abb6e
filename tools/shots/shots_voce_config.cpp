// The line's configuration ("Centralino"): the editor in each of its three modes for the owner,
// the read-only view of a collaborator, a line still without its number, and the load's error.

#include "features/voce/voce_config_page.h"
#include "shooter.h"

using namespace qv;
using namespace qv::shots;

namespace {

const char *const kConfig = "/api/me/sites/demo-ristorante/voce/config";

Json configView(const char *mode, bool number)
{
    Json departments = Json::array(
        {Json{{"id", "d-sala"},
              {"label", "Prenotazioni"},
              {"ring", {{"kind", "members"}, {"userIds", Json::array({"u-giulia", "u-marco"})}}},
              {"noAnswer", {{"action", "ai"}, {"timeoutSec", 20}}}},
         Json{{"id", "d-cucina"},
              {"label", "Asporto e consegne a domicilio"},
              {"ring", {{"kind", "department"}, {"department", "cucina"}}},
              {"noAnswer", {{"action", "message"}, {"timeoutSec", 30}}}}});
    Json v{{"config",
            {{"mode", mode},
             {"greeting", "Benvenuti alla Trattoria da Giulia, la cucina di casa dal 1987."},
             {"notifyOwner", true},
             {"ringTimeoutSec", 25},
             {"ringNoAnswer", "message"},
             {"departments", std::move(departments)}}},
           {"members", Json::array({Json{{"userId", "u-giulia"}, {"name", "Giulia"}}, Json{{"userId", "u-marco"}, {"name", "Marco"}},
                                    Json{{"userId", "u-anna"}, {"name", "Anna Maria"}}})}};
    if (number)
        v["number"] = "+39 06 1234 5678";
    return v;
}

UserSite staffSite()
{
    return UserSite::fromJson(Json{{"id", "demo-ristorante"}, {"businessName", "Trattoria da Giulia"}, {"role", "staff"},
                                   {"modules", Json::array({"voce"})}});
}

QVariantMap editor(Fixture &f, const char *mode, bool owner = true, bool number = true)
{
    signIn(f);
    f.cloud.on("GET", kConfig, test::CloudReply::json(configView(mode, number)));
    auto *state = new VoceConfigPageState(f.c, owner ? shotSite() : staffSite());
    QQmlEngine::setObjectOwnership(state, QQmlEngine::JavaScriptOwnership);
    settle(300);
    return {{QStringLiteral("pageState"), QVariant::fromValue(state)}, {QStringLiteral("animated"), false}};
}

}  // namespace

QV_SHOTS(voce_config)
{
    const QUrl page = module("features/voce/VoceConfigPage.qml");
    shooter.shoot(QStringLiteral("voce-config-ai"), page, [](Fixture &f) { return editor(f, "ai", true, false); }, {}, true);
    shooter.shoot(QStringLiteral("voce-config-ring"), page, [](Fixture &f) { return editor(f, "ring"); }, {}, true);
    shooter.shoot(QStringLiteral("voce-config-ivr"), page, [](Fixture &f) { return editor(f, "ivr"); }, {}, true);
    shooter.shoot(QStringLiteral("voce-config-readonly"), page, [](Fixture &f) { return editor(f, "ivr", false); }, {}, true);
    shooter.shoot(QStringLiteral("voce-config-error"), page, [](Fixture &f) {
        signIn(f);
        f.cloud.on("GET", kConfig, test::CloudReply::status(503, R"({"message":"Il centralino non risponde, riprova tra poco."})"));
        auto *state = new VoceConfigPageState(f.c, shotSite());
        QQmlEngine::setObjectOwnership(state, QQmlEngine::JavaScriptOwnership);
        settle(300);
        return QVariantMap{{QStringLiteral("pageState"), QVariant::fromValue(state)}, {QStringLiteral("animated"), false}};
    });
}
