#include "features/sync/sync_badge.h"

#include "base/async.h"
#include "core/qv_dialogs.h"
#include "state/offline_providers.h"

#include <QUrl>
#include <QVariantMap>

#include <memory>

namespace qv {

SyncBadgeLook SyncBadgeLook::of(const OutboxCounts &counts)
{
    SyncBadgeLook look;
    if (counts.pending == 0 && counts.issues == 0)
        return look;
    look.shown = true;
    look.count = QString::number(counts.pending + counts.issues);
    if (counts.issues > 0) {
        look.color = QColor(0xFFC93A32);
        look.iconName = QStringLiteral("sync_problem");
        look.tooltip = QStringLiteral("Operazioni da sistemare");
    } else {
        look.color = QColor(0xFFF0B114);
        look.iconName = QStringLiteral("cloud_upload");
        look.tooltip = QStringLiteral("In attesa di rete");
    }
    return look;
}

QString pendingSentence(std::optional<qint64> pending)
{
    if (!pending || *pending <= 0)
        return QStringLiteral("Niente in attesa di invio.");
    return QStringLiteral("%1 %2 in attesa: partiranno da sole appena torna la rete.")
        .arg(*pending)
        .arg(*pending == 1 ? QStringLiteral("operazione") : QStringLiteral("operazioni"));
}

SyncBadgeState::SyncBadgeState(state::Container &container, QString siteId, QObject *parent)
    : QObject(parent), m_container(&container), m_siteId(std::move(siteId))
{
    m_status = container.listen(syncStatusProvider(m_siteId), [this] { refresh(); });
    refresh();
}

void SyncBadgeState::refresh()
{
    if (!m_container)
        return;
    const auto counts = m_container->read(syncStatusProvider(m_siteId));
    m_look = SyncBadgeLook::of(counts.hasValue() ? counts.value() : OutboxCounts{});
    Q_EMIT changed();
}

void SyncBadgeState::open()
{
    if (m_container)
        showSyncSheet(*m_container, m_siteId);
}

SyncSheetState::SyncSheetState(state::Container &container, QString siteId, QObject *parent)
    : QObject(parent), m_container(&container), m_siteId(std::move(siteId))
{
    m_status = container.listen(syncStatusProvider(m_siteId), [this] { refresh(); });
    m_issueList = container.listen(syncIssuesProvider(m_siteId), [this] { refresh(); });
    refresh();
}

void SyncSheetState::refresh()
{
    if (!m_container)
        return;
    const auto counts = m_container->read(syncStatusProvider(m_siteId));
    m_pending = counts.hasValue() ? std::optional<qint64>(counts.value().pending) : std::nullopt;
    const auto issues = m_container->read(syncIssuesProvider(m_siteId));
    m_issues = issues.hasValue() ? issues.value() : QList<OutboxOp>{};
    Q_EMIT changed();
}

QVariantList SyncSheetState::issues() const
{
    QVariantList out;
    for (const auto &op : m_issues) {
        QVariantMap line;
        line.insert(QStringLiteral("opId"), op.opId());
        line.insert(QStringLiteral("title"), op.label().value_or(op.type()));
        line.insert(QStringLiteral("subtitle"), op.reason().value_or(QStringLiteral("Operazione non riuscita.")));
        line.insert(QStringLiteral("iconName"),
                    op.status() == u"conflict" ? QStringLiteral("sync_problem") : QStringLiteral("block"));
        out.append(line);
    }
    return out;
}

void SyncSheetState::discard(const QString &opId)
{
    if (!m_container)
        return;
    fireAndForget(discardOperation(*m_container, m_siteId, opId), QStringLiteral("Scarta operazione"));
}

void SyncSheetState::syncNow()
{
    if (m_container)
        syncSiteNow(*m_container, m_siteId);
}

namespace {

QCoro::Task<void> runSheet(std::shared_ptr<QvDialogs> dialogs, std::unique_ptr<SyncSheetState> sheet)
{
    QVariantMap props;
    props.insert(QStringLiteral("sheetState"), QVariant::fromValue<QObject *>(sheet.get()));
    co_await dialogs->openSheet(QUrl(QStringLiteral("qrc:/Quorvel/features/sync/SyncSheet.qml")), props);
    // The sheet's items go with the event loop's next turn; the state must not go before them.
    sheet.release()->deleteLater();
}

}  // namespace

void showSyncSheet(state::Container &container, const QString &siteId)
{
    fireAndForget(runSheet(container.read(dialogsProvider), std::make_unique<SyncSheetState>(container, siteId)),
                  QStringLiteral("Foglio di sincronizzazione"));
}

}  // namespace qv
