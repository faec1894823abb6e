// The account block, folded and open.

#include "features/account/account_section.h"
#include "shooter.h"

using namespace qv;
using namespace qv::shots;

namespace {

// The account block of a signed-in owner who is also a support operator.
QVariantMap accountBlock(Fixture &f, bool expanded)
{
    signIn(f);
    f.cloud.on("GET", "/api/me/voice/operator/status", test::CloudReply::json(Json{{"operator", true}, {"onCall", true}}));
    f.cloud.on("GET", "/api/me/sites/demo-ristorante/on-call", test::CloudReply::json(Json{{"onCall", false}}));
    auto *state = new AccountSectionState(f.c, shotSite());
    QQmlEngine::setObjectOwnership(state, QQmlEngine::JavaScriptOwnership);
    settle(150);
    state->setExpanded(expanded);
    settle(150);
    return {{QStringLiteral("pageState"), QVariant::fromValue(state)}};
}

}  // namespace

QV_SHOTS(account)
{
    const QUrl accountFrame = shotsFile("AccountFrame.qml");
    shooter.shoot(QStringLiteral("account"), accountFrame, [](Fixture &f) { return accountBlock(f, false); });
    shooter.shoot(QStringLiteral("account-expanded"), accountFrame, [](Fixture &f) { return accountBlock(f, true); });
}
