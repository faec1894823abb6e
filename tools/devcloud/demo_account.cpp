// The account block's answers: the profile's phone, each site's on-call switch, and the
// support-operator status (the demo user is no operator).

#include "devcloud.h"

using namespace devcloud;

namespace {

struct Account {
    QString phone = QStringLiteral("+39 333 123 4567");
    QHash<QString, bool> onCall;  // per site
};

}  // namespace

QV_DEVCLOUD_ROUTES(account)
{
    const Authorized authorized = context.authorized;
    auto account = std::make_shared<Account>();
    cloud.onHandler("GET", "/api/me/profile", [authorized, account](const RecordedRequest &r) {
        return authorized(r) ? CloudReply::json(Json{{"phone", account->phone.toStdString()}}) : unauthorized();
    });
    cloud.onHandler("PATCH", "/api/me/profile", [authorized, account](const RecordedRequest &r) {
        if (!authorized(r))
            return unauthorized();
        account->phone = QString::fromStdString(textAt(bodyOf(r), "phone"));
        return CloudReply::json(Json{{"phone", account->phone.toStdString()}});
    });
    cloud.onHandler("GET", "/api/me/sites/*/on-call", [authorized, account](const RecordedRequest &r) {
        if (!authorized(r))
            return unauthorized();
        return CloudReply::json(Json{{"onCall", account->onCall.value(siteIdOf(r), false)}});
    });
    cloud.onHandler("PATCH", "/api/me/sites/*/on-call", [authorized, account](const RecordedRequest &r) {
        if (!authorized(r))
            return unauthorized();
        const QString site = siteIdOf(r);
        const Json body = bodyOf(r);
        const auto it = body.find("onCall");
        account->onCall[site] = it != body.end() && it->is_boolean() && it->get<bool>();
        return CloudReply::json(Json{{"onCall", account->onCall.value(site)}});
    });
    cloud.onHandler("GET", "/api/me/voice/operator/status", [authorized](const RecordedRequest &r) {
        return authorized(r) ? CloudReply::json(Json{{"operator", false}, {"onCall", false}}) : unauthorized();
    });
}
