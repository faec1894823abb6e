#include "data/clienti_repository.h"

#include "core/record_readers.h"
#include "core/url_path.h"
#include "models/record_support.h"

namespace qv {

namespace {

QString clientiPath(const QString &siteId, const QStringList &rest = {})
{
    return sitePath(siteId, QStringList{QStringLiteral("clienti")} + rest);
}

// The card's texts in their order; with `skipEmpty` the empty ones are left out (name stays).
std::optional<Json> cardBody(const QString &name, const QString &phone, const QString &email, const QString &note, bool skipEmpty)
{
    Json body = Json::object();
    body["name"] = toStd(name);
    const std::pair<const char *, const QString *> optional[] = {{"phone", &phone}, {"email", &email}, {"note", &note}};
    for (const auto &[key, value] : optional)
        if (!skipEmpty || !value->isEmpty())
            body[key] = toStd(*value);
    return body;
}

}  // namespace

QCoro::Task<QList<ClienteRow>> ClientiRepository::list(QString siteId)
{
    const QString path = clientiPath(siteId);
    const Json answer = co_await m_http->get(path);
    co_return recordList<ClienteRow>(answerObject(answer), "clienti", true);
}

QCoro::Task<ClienteDetail> ClientiRepository::get(QString siteId, QString id)
{
    const QString path = clientiPath(siteId, {id});
    const Json answer = co_await m_http->get(path);
    co_return ClienteDetail::fromJson(answerObject(answer));
}

QCoro::Task<ClienteRow> ClientiRepository::create(QString siteId, QString name, QString phone, QString email, QString note)
{
    const QString path = clientiPath(siteId);
    std::optional<Json> body = cardBody(name, phone, email, note, true);
    const Json answer = co_await m_http->post(path, std::move(body));
    co_return ClienteRow::fromJson(answerObject(answer));
}

QCoro::Task<ClienteRow> ClientiRepository::update(QString siteId, QString id, QString name, QString phone, QString email,
                                                  QString note)
{
    const QString path = clientiPath(siteId, {id});
    std::optional<Json> body = cardBody(name, phone, email, note, false);
    const Json answer = co_await m_http->put(path, std::move(body));
    co_return ClienteRow::fromJson(answerObject(answer));
}

QCoro::Task<void> ClientiRepository::remove(QString siteId, QString id)
{
    const QString path = clientiPath(siteId, {id});
    co_await m_http->del(path);
}

}  // namespace qv
