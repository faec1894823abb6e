#include "state/app_update.h"

#include <QStringList>
#include <QUrl>

#include "base/async.h"
#include "base/json.h"
#include "core/config.h"
#include "state/session.h"

namespace qv {

const state::Provider<QString> appVersionProvider{
    "appVersionProvider", [](state::Ref) { return QString::fromLatin1(QUORVEL_VERSION).section(QLatin1Char('+'), 0, 0); }};

const state::NotifierProvider<UpdateRequiredNotifier> updateRequiredProvider{
    "updateRequiredProvider", [](state::Ref) { return std::make_unique<UpdateRequiredNotifier>(); }};

namespace {

QList<qint64> versionParts(const QString &text)
{
    QList<qint64> parts;
    for (const QString &part : text.split(QLatin1Char('.'))) {
        bool ok = false;
        const qint64 n = part.toLongLong(&ok);
        parts.append(ok ? n : 0);
    }
    return parts;
}

// Only a web address may be opened as the store; anything else gives the public site.
QString storeAddress(const std::optional<QString> &fromCloud, const QString &siteUrl)
{
    if (fromCloud) {
        const QUrl url(fromCloud->trimmed(), QUrl::StrictMode);
        if (url.isValid() && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http")) &&
            !url.host().isEmpty())
            return url.toString();
    }
    return siteUrl;
}

QCoro::Task<void> runCheck(state::Container *container, std::shared_ptr<bool> alive, std::function<void(UpdateInfo)> apply)
{
    try {
        Http http = container->read(apiClientProvider);
        const QString installed = container->read(appVersionProvider);
        const QString site = container->read(settingsProvider).siteUrl;
        const Json answer = co_await http->get(QStringLiteral("/config/app"));
        const QString minimum = json::optText(answer, "minVersion").value_or(QStringLiteral("0.0.0"));
        const std::optional<QString> store = json::optText(answer, "androidStoreUrl");
        if (*alive && older(installed, minimum))
            apply(UpdateInfo{storeAddress(store, site)});
    } catch (...) {
        diagnostic(QStringLiteral("Controllo versione saltato: ") + describeException(std::current_exception()));
    }
}

}  // namespace

bool older(const QString &installed, const QString &minimum)
{
    const QList<qint64> a = versionParts(installed);
    const QList<qint64> b = versionParts(minimum);
    for (int i = 0; i < 3; ++i) {
        const qint64 x = i < a.size() ? a[i] : 0;
        const qint64 y = i < b.size() ? b[i] : 0;
        if (x != y)
            return x < y;
    }
    return false;
}

std::optional<UpdateInfo> UpdateRequiredNotifier::build(state::Ref ref)
{
    m_container = &ref.container();
    return std::nullopt;
}

QCoro::Task<void> UpdateRequiredNotifier::check()
{
    if (!m_container)
        co_return;
    std::shared_ptr<bool> alive = m_alive;
    std::function<void(UpdateInfo)> apply = [this, alive](UpdateInfo info) {
        if (*alive && !state())
            setState(std::move(info));
    };
    co_await runCheck(m_container, alive, apply);
}

}  // namespace qv
