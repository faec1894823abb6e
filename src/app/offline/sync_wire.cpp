#include "offline/sync_wire.h"

#include <algorithm>

namespace qv::syncwire {

Json opJson(const OutboxOp &op)
{
    return Json{{"opId", toStd(op.opId())}, {"type", toStd(op.type())}, {"at", toStd(op.at())}, {"payload", op.payload()}};
}

Json opsBody(const QString &deviceId, const QList<OutboxOp> &ops)
{
    Json list = Json::array();
    for (const auto &op : ops)
        list.push_back(opJson(op));
    return Json{{"deviceId", toStd(deviceId)}, {"ops", std::move(list)}};
}

namespace {

// A JSON string; ids, types and times are plain ASCII and go straight in.
void appendText(QByteArray &out, const QString &text)
{
    const bool plain = std::all_of(text.cbegin(), text.cend(),
                                   [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7F && c != u'"' && c != u'\\'; });
    if (!plain) {
        out += QByteArray::fromStdString(Json(toStd(text)).dump(-1, ' ', false, Json::error_handler_t::replace));
        return;
    }
    out += '"';
    out += text.toLatin1();
    out += '"';
}

}  // namespace

QByteArray opsBodyText(const QString &deviceId, const QList<LocalStore::PendingOp> &ops)
{
    QByteArray out;
    qsizetype size = 64;
    for (const auto &op : ops)
        size += op.payload.size() + op.opId.size() + op.type.size() + op.at.size() + 40;
    out.reserve(size);
    out += R"({"deviceId":)";
    appendText(out, deviceId);
    out += R"(,"ops":[)";
    for (qsizetype i = 0; i < ops.size(); ++i) {
        const LocalStore::PendingOp &op = ops.at(i);
        out += i ? R"(,{"opId":)" : R"({"opId":)";
        appendText(out, op.opId);
        out += R"(,"type":)";
        appendText(out, op.type);
        out += R"(,"at":)";
        appendText(out, op.at);
        out += R"(,"payload":)";
        out += op.payload;
        out += '}';
    }
    out += "]}";
    return out;
}

}  // namespace qv::syncwire
