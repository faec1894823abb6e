#pragma once
// The sync badge over the shell's content (queued and problem operations of a site) and the
// synchronisation sheet it opens: what waits, what needs the user, "Sincronizza ora".

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include "base/container.h"
#include "base/stream.h"
#include "offline/local_store.h"

namespace qv {

// What the badge shows for a site's counts; still loading counts as 0 and 0.
struct SyncBadgeLook {
    bool shown = false;
    QString count;     // pending + problems
    QColor color;      // amber while only waiting, red with problems
    QString iconName;  // Material icon ligature
    QString tooltip;
    static SyncBadgeLook of(const OutboxCounts &counts);
};

// The sheet's sentence on what waits.
QString pendingSentence(std::optional<qint64> pending);

class SyncBadgeState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the shell makes the badge's state")
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QString count READ count NOTIFY changed)
    Q_PROPERTY(QColor color READ color NOTIFY changed)
    Q_PROPERTY(QString iconName READ iconName NOTIFY changed)
    Q_PROPERTY(QString tooltip READ tooltip NOTIFY changed)
public:
    SyncBadgeState(state::Container &container, QString siteId, QObject *parent = nullptr);

    bool shown() const { return m_look.shown; }
    QString count() const { return m_look.count; }
    QColor color() const { return m_look.color; }
    QString iconName() const { return m_look.iconName; }
    QString tooltip() const { return m_look.tooltip; }
    const QString &siteId() const { return m_siteId; }

    // Opens the synchronisation sheet of the badge's site.
    Q_INVOKABLE void open();

Q_SIGNALS:
    void changed();

private:
    void refresh();
    QPointer<state::Container> m_container;
    QString m_siteId;
    SyncBadgeLook m_look;
    Subscription m_status;
};

class SyncSheetState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("showSyncSheet makes the sheet's state")
    Q_PROPERTY(QString pendingText READ pendingText NOTIFY changed)
    Q_PROPERTY(bool hasIssues READ hasIssues NOTIFY changed)
    // One map per problem operation, in queue order: opId, title, subtitle, iconName.
    Q_PROPERTY(QVariantList issues READ issues NOTIFY changed)
public:
    SyncSheetState(state::Container &container, QString siteId, QObject *parent = nullptr);

    QString pendingText() const { return pendingSentence(m_pending); }
    bool hasIssues() const { return !m_issues.isEmpty(); }
    QVariantList issues() const;
    const QString &siteId() const { return m_siteId; }

    // "Scarta": removes the operation from the outbox.
    Q_INVOKABLE void discard(const QString &opId);
    // "Sincronizza ora": kicks the site; the sheet stays open.
    Q_INVOKABLE void syncNow();

Q_SIGNALS:
    void changed();

private:
    void refresh();
    QPointer<state::Container> m_container;
    QString m_siteId;
    std::optional<qint64> m_pending;
    QList<OutboxOp> m_issues;
    Subscription m_status;
    Subscription m_issueList;
};

// Opens the synchronisation sheet of the site as a modal bottom sheet; returns at once.
void showSyncSheet(state::Container &container, const QString &siteId);

}  // namespace qv
