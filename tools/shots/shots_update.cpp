// The page that asks for a newer version.

#include "await.h"
#include "features/update/update_page.h"
#include "shooter.h"
#include "state/app_update.h"

using namespace qv;
using namespace qv::shots;

QV_SHOTS(update)
{
    shooter.shoot(QStringLiteral("update"), module("features/update/UpdatePage.qml"), [](Fixture &f) {
        // A cloud that asks for a newer version, so the page shows what a user meets.
        f.cloud.on("GET", "/api/config/app", test::CloudReply::json(Json{{"minVersion", "9.0.0"}}));
        test::await(f.c.notifier(updateRequiredProvider).check());
        auto *state = new UpdatePageState(f.c);
        QQmlEngine::setObjectOwnership(state, QQmlEngine::JavaScriptOwnership);
        return QVariantMap{{QStringLiteral("pageState"), QVariant::fromValue(state)}};
    });
}
