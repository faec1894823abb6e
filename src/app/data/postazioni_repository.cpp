#include "data/postazioni_repository.h"

#include "data/rest_support.h"

namespace qv {

namespace {

// The name travels as one encoded segment, whatever it holds.
QString postazionePath(const QString &siteId, const QString &name)
{
    return sitePath(siteId, {QStringLiteral("postazioni"), name});
}

}  // namespace

QCoro::Task<QList<PostazioneEntry>> PostazioniRepository::list(QString siteId)
{
    const QString path = sitePath(siteId, {QStringLiteral("postazioni")});
    const Json answer = co_await m_http->get(path);
    QList<PostazioneEntry> out;
    for (const Json &item : json::array(answerObject(answer), "postazioni")) {
        if (!item.is_object())
            continue;
        PostazioneEntry entry{json::text(item, "name"), {}};
        if (entry.name.isEmpty())
            continue;
        const auto saved = json::optTime(item, "updatedAt");
        entry.updatedAt = saved ? *saved : QDateTime::fromMSecsSinceEpoch(0, Qt::UTC).toLocalTime();
        out.append(entry);
    }
    co_return out;
}

QCoro::Task<std::optional<Json>> PostazioniRepository::get(QString siteId, QString name)
{
    const QString path = postazionePath(siteId, name);
    const Json answer = co_await m_http->get(path);
    const Json &config = json::at(answer, "config");
    co_return config.is_object() ? std::optional<Json>(config) : std::nullopt;
}

QCoro::Task<void> PostazioniRepository::save(QString siteId, QString name, Json config)
{
    const QString path = postazionePath(siteId, name);
    std::optional<Json> body = Json{{"config", std::move(config)}};
    co_await m_http->put(path, std::move(body));
}

}  // namespace qv
