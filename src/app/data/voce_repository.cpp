#include "data/voce_repository.h"

#include "core/record_readers.h"
#include "core/url_path.h"

namespace qv {

namespace {

QString vocePath(const QString &siteId, const QStringList &rest)
{
    return sitePath(siteId, QStringList{QStringLiteral("voce")} + rest);
}

}  // namespace

// Paths and bodies are built before each co_await: GCC 12 mishandles some temporaries in
// a co_await operand.

QCoro::Task<QList<VoceCallRow>> VoceRepository::calls(QString siteId)
{
    const QString path = vocePath(siteId, {QStringLiteral("calls")});
    Query query{{QStringLiteral("limit"), QStringLiteral("50")}};
    const Json answer = co_await m_http->get(path, std::move(query));
    co_return answerRecords<VoceCallRow>(answer);
}

QCoro::Task<VoceCallDetail> VoceRepository::call(QString siteId, QString callId)
{
    const QString path = vocePath(siteId, {QStringLiteral("calls"), callId});
    const Json answer = co_await m_http->get(path);
    co_return VoceCallDetail::fromJson(answerObject(answer));
}

QCoro::Task<VoceCallJoin> VoceRepository::join(QString siteId, QString callId)
{
    const QString path = vocePath(siteId, {QStringLiteral("calls"), callId, QStringLiteral("join")});
    const Json answer = co_await m_http->post(path);
    co_return VoceCallJoin::fromJson(answerObject(answer));
}

QCoro::Task<void> VoceRepository::hangup(QString siteId, QString callId)
{
    try {
        const QString path = vocePath(siteId, {QStringLiteral("calls"), callId, QStringLiteral("hangup")});
        co_await m_http->post(path);
    } catch (...) {
        // Ending a call is best effort: the screen closes either way.
    }
}

QCoro::Task<VoceCallJoin> VoceRepository::outbound(QString siteId, QString number)
{
    const QString path = vocePath(siteId, {QStringLiteral("outbound")});
    std::optional<Json> body = Json{{"to", toStd(number)}};
    const Json answer = co_await m_http->post(path, std::move(body));
    co_return VoceCallJoin::fromJson(answerObject(answer));
}

QCoro::Task<VoceConfigView> VoceRepository::config(QString siteId)
{
    const QString path = vocePath(siteId, {QStringLiteral("config")});
    const Json answer = co_await m_http->get(path);
    co_return VoceConfigView::fromJson(answerObject(answer));
}

QCoro::Task<VoceConfig> VoceRepository::saveConfig(QString siteId, VoceConfig config)
{
    const QString path = vocePath(siteId, {QStringLiteral("config")});
    std::optional<Json> body = Json{{"config", config.toJson()}};
    const Json answer = co_await m_http->put(path, std::move(body));
    const Json &stored = answerObject(answer);
    // An answer without the configuration confirms the one sent; the defaults would replace
    // choices the user made.
    if (!json::has(stored, "config"))
        co_return config;
    co_return VoceConfig::fromJson(json::object(stored, "config"));
}

}  // namespace qv
