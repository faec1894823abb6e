#include "hub/hub_protocol.h"

#include "offline/local_store.h"

namespace qv::hub {

Json infoBody(const QString &siteId) { return Json{{"app", kAppName}, {"siteId", toStd(siteId)}, {"version", kVersion}}; }

bool isHubOf(const Json &info, const QString &siteId)
{
    if (!info.is_object())
        return false;
    const Json &app = json::at(info, "app");
    const Json &site = json::at(info, "siteId");
    return app.is_string() && app.get<std::string>() == kAppName && site.is_string() &&
        fromStd(site.get<std::string>()) == siteId;
}

std::optional<QByteArray> presentedKey(const std::optional<QByteArray> &header, const std::optional<QByteArray> &query)
{
    return header ? header : query;
}

bool keyMatches(const std::optional<QByteArray> &presented, const QByteArray &expected)
{
    if (!presented || expected.isEmpty())
        return false;
    // Every byte is looked at whatever the first difference, so timing tells nothing.
    const QByteArray &given = *presented;
    unsigned diff = unsigned(given.size() ^ expected.size());
    for (qsizetype i = 0; i < given.size(); ++i)
        diff |= unsigned(quint8(given[i]) ^ quint8(expected[i % expected.size()]));
    return diff == 0;
}

QList<IncomingOp> readOps(const Json &body)
{
    QList<IncomingOp> out;
    const Json &ops = json::at(body, "ops");
    if (!ops.is_array())
        return out;
    int taken = 0;
    for (const Json &element : ops) {
        if (!element.is_object())
            continue;
        if (taken++ == kMaxOpsPerRequest)
            break;
        const Json &opId = json::at(element, "opId");
        const Json &type = json::at(element, "type");
        if (!opId.is_string() || !type.is_string())
            continue;
        IncomingOp op;
        op.opId = fromStd(opId.get<std::string>());
        op.type = fromStd(type.get<std::string>());
        if (const Json &at = json::at(element, "at"); at.is_string())
            op.at = fromStd(at.get<std::string>());
        if (const Json &payload = json::at(element, "payload"); payload.is_object())
            op.payload = payload;
        out.append(std::move(op));
    }
    return out;
}

Json hubResult(const QString &opId, bool accepted, const std::optional<QString> &reason, bool replayed)
{
    Json result{{"opId", toStd(opId)}, {"outcome", accepted ? "applied" : "rejected"}};
    if (reason)
        result["reason"] = toStd(*reason);
    if (replayed)
        result["replayed"] = true;
    result["final"] = false;
    return result;
}

void settleWithCloud(Json &result, const Json &cloudResult)
{
    if (cloudResult.is_object())
        for (auto it = cloudResult.begin(); it != cloudResult.end(); ++it)
            result[it.key()] = it.value();
    result["final"] = true;
}

QList<Json> resultsOf(const Json &answer)
{
    QList<Json> out;
    const Json &results = json::at(answer, "results");
    if (!results.is_array())
        return out;
    for (const Json &element : results)
        if (element.is_object())
            out.append(element);
    return out;
}

Json snapshot(const std::array<Json, kSnapshotBlobs.size()> &blobs, const std::array<QList<Json>, kDomains.size()> &rows)
{
    Json out{{"hub", true}};
    for (std::size_t i = 0; i < kSnapshotBlobs.size(); ++i) {
        const auto &blob = kSnapshotBlobs[i];
        out[blob.key] = blobs[i].is_null() ? (blob.list ? Json::array() : Json::object()) : blobs[i];
    }
    for (std::size_t i = 0; i < kDomains.size(); ++i) {
        Json ids = Json::array();
        Json changed = Json::array();
        for (const Json &row : rows[i]) {
            if (const Json &id = json::at(row, "id"); id.is_string())
                ids.push_back(id);
            changed.push_back(row);
        }
        out[kDomains[i]] = Json{{"ids", std::move(ids)}, {"changed", std::move(changed)}};
    }
    return out;
}

}  // namespace qv::hub
