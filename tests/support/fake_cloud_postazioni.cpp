#include "fake_cloud_postazioni.h"

#include <QUrl>

namespace qv::test {

struct FakePostazioni::State {
    Guard guard;
    Now now;
    QHash<QString, QList<Saved>> sites;

    Saved *find(const QString &site, const QString &name)
    {
        auto it = sites.find(site);
        if (it == sites.end())
            return nullptr;
        for (Saved &entry : *it)
            if (entry.name == name)
                return &entry;
        return nullptr;
    }
    void store(const QString &site, const QString &name, qv::Json config)
    {
        if (Saved *entry = find(site, name)) {
            entry->config = std::move(config);
            entry->updatedAt = now();
            return;
        }
        sites[site].append(Saved{name, std::move(config), now()});
    }
};

namespace {

// /api/me/sites/{site}/postazioni[/{name}], each segment decoded on its own.
QString segment(const RecordedRequest &r, int index) { return QUrl::fromPercentEncoding(r.rawPath.split('/').value(index)); }

QString isoText(const QDateTime &t) { return t.toUTC().toString(Qt::ISODateWithMs); }

}  // namespace

FakePostazioni::FakePostazioni(Guard guard, Now now) : m_state(std::make_shared<State>())
{
    m_state->guard = std::move(guard);
    m_state->now = now ? std::move(now) : [] { return QDateTime::currentDateTimeUtc(); };
}

void FakePostazioni::serve(FakeCloud &cloud)
{
    auto s = m_state;
    auto guarded = [s](std::function<CloudReply(const RecordedRequest &)> handle) {
        return [s, handle](const RecordedRequest &r) {
            if (s->guard)
                if (std::optional<CloudReply> refused = s->guard(r))
                    return *refused;
            return handle(r);
        };
    };
    cloud.onHandler("GET", QStringLiteral("/api/me/sites/*/postazioni"), guarded([s](const RecordedRequest &r) {
                        qv::Json list = qv::Json::array();
                        for (const Saved &entry : s->sites.value(segment(r, 4)))
                            list.push_back(qv::Json{{"name", entry.name.toStdString()},
                                                    {"updatedAt", isoText(entry.updatedAt).toStdString()}});
                        return CloudReply::json(qv::Json{{"postazioni", list}});
                    }));
    cloud.onHandler("GET", QStringLiteral("/api/me/sites/*/postazioni/*"), guarded([s](const RecordedRequest &r) {
                        const Saved *entry = s->find(segment(r, 4), segment(r, 6));
                        if (!entry)
                            return CloudReply::json(qv::Json{{"message", "Postazione non trovata."}}, 404);
                        return CloudReply::json(qv::Json{{"name", entry->name.toStdString()}, {"config", entry->config}});
                    }));
    cloud.onHandler("PUT", QStringLiteral("/api/me/sites/*/postazioni/*"), guarded([s](const RecordedRequest &r) {
                        qv::Json body;
                        try {
                            body = r.json();
                        } catch (...) {
                        }
                        if (!body.is_object() || !body.contains("config") || !body["config"].is_object())
                            return CloudReply::json(qv::Json{{"message", "Configurazione mancante."}}, 400);
                        s->store(segment(r, 4), segment(r, 6), body["config"]);
                        return CloudReply::json(qv::Json{{"ok", true}});
                    }));
}

QList<FakePostazioni::Saved> FakePostazioni::saved(const QString &siteId) const { return m_state->sites.value(siteId); }

std::optional<qv::Json> FakePostazioni::config(const QString &siteId, const QString &name) const
{
    if (const Saved *entry = m_state->find(siteId, name))
        return entry->config;
    return std::nullopt;
}

void FakePostazioni::put(const QString &siteId, const QString &name, qv::Json config)
{
    m_state->store(siteId, name, std::move(config));
}

}  // namespace qv::test
