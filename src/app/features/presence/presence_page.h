#pragma once
// "Presenza online": the latest presence report of the site (score, grade, channels, what is
// missing, the moves to make) and the posts the cloud proposes to publish, with the four
// actions behind one busy flag: a new analysis, the sources' correction, publishing and
// discarding a proposal.

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include "core/shown_answer.h"
#include "features/page/page_state.h"
#include "models/presence.h"
#include "models/user_site.h"

namespace qv {

namespace presence_palette {
inline constexpr QRgb green = 0xFF1D6B34;
inline constexpr QRgb navy = 0xFF17337F;
inline constexpr QRgb amber = 0xFFF0B114;
inline constexpr QRgb red = 0xFFC93A32;
inline constexpr QRgb grey = 0xFF57607E;
}  // namespace presence_palette

QColor gradeColor(const QString &grade);
QColor statusColor(const QString &status);
QString statusLabel(const QString &status);
// The grade as the pill shows it: every "-" a space.
QString gradeLabel(const QString &grade);
// The url of the report's first channel `id`; none without a report or such a channel.
std::optional<QString> channelUrl(const std::optional<PresenceReport> &report, const QString &id);
// "@name" from the instagram channel's profile address, else empty.
QString handleFromReport(const std::optional<PresenceReport> &report);
QString websiteFromReport(const std::optional<PresenceReport> &report);
// A channel's address as a link the system may open: http or https with a host and no user
// part; empty for anything else.
QUrl presenceLink(const QString &address);

// What the sources sheet opens with.
struct PresenceSources {
    QString instagram;
    QString website;
};
PresenceSources sourcesPrefill(const PresenceDashboard &dashboard);

class PresencePageState : public qv::PageState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made for a site")
    // "progress", "error" or "list".
    Q_PROPERTY(QString view READ view NOTIFY dashboardChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY dashboardChanged)
    Q_PROPERTY(bool reloading READ reloading NOTIFY dashboardChanged)
    Q_PROPERTY(bool hasReport READ hasReport NOTIFY dashboardChanged)
    Q_PROPERTY(int score READ score NOTIFY dashboardChanged)
    // The ring's filled part, score / 100 kept within 0..1.
    Q_PROPERTY(qreal scoreFraction READ scoreFraction NOTIFY dashboardChanged)
    Q_PROPERTY(QString grade READ grade NOTIFY dashboardChanged)
    Q_PROPERTY(QColor gradeTone READ gradeTone NOTIFY dashboardChanged)
    Q_PROPERTY(QString headline READ headline NOTIFY dashboardChanged)
    // [{id, label, detail, reason, statusLabel, statusColor, hasLink}] in the server's order.
    Q_PROPERTY(QVariantList channels READ channels NOTIFY dashboardChanged)
    Q_PROPERTY(QStringList gaps READ gaps NOTIFY dashboardChanged)
    Q_PROPERTY(QStringList recommendations READ recommendations NOTIFY dashboardChanged)
    // [{id, title, body, kindLabel}] in the server's order.
    Q_PROPERTY(QVariantList proposals READ proposals NOTIFY dashboardChanged)
    Q_PROPERTY(QString recomputeLabel READ recomputeLabel NOTIFY changed)
    Q_PROPERTY(QColor red READ red CONSTANT)
    Q_PROPERTY(QColor navy READ navy CONSTANT)
    Q_PROPERTY(QColor grey READ grey CONSTANT)
public:
    PresencePageState(state::Container &container, UserSite site, QObject *parent = nullptr);
    ~PresencePageState() override;

    QString view() const;
    QString errorText() const { return m_answer.errorText(); }
    bool reloading() const { return m_answer.reloading(); }
    bool hasReport() const { return report().has_value(); }
    int score() const;
    qreal scoreFraction() const;
    QString grade() const;
    QColor gradeTone() const;
    QString headline() const;
    QVariantList channels() const;
    QStringList gaps() const;
    QStringList recommendations() const;
    QVariantList proposals() const;
    QString recomputeLabel() const;
    static QColor red() { return QColor::fromRgba(presence_palette::red); }
    static QColor navy() { return QColor::fromRgba(presence_palette::navy); }
    static QColor grey() { return QColor::fromRgba(presence_palette::grey); }

    Q_INVOKABLE void reload() { m_answer.reload(); }
    Q_INVOKABLE void recompute();
    Q_INVOKABLE void editSources();
    Q_INVOKABLE void confirm(const QString &proposalId);
    Q_INVOKABLE void dismiss(const QString &proposalId);
    // "verifica": the channel's address, when it is a web link.
    Q_INVOKABLE void openChannel(const QString &channelId);
    void pageClosed() override;

Q_SIGNALS:
    void dashboardChanged();

private:
    enum class Action { Analyze, Identity, Confirm, Dismiss };
    const std::optional<PresenceReport> &report() const;
    void refresh();
    void setBusy(bool busy);
    // Clears the busy flag once the reload the action asked for has settled.
    void endAfterReload();
    void snack(const QString &text) const;
    static QCoro::Task<void> actionSteps(QPointer<PresencePageState> self, Action action, QString argument, QString second);
    static QCoro::Task<void> sourcesSteps(QPointer<PresencePageState> self, PresenceSources prefill);

    UserSite m_site;
    ShownAnswer<PresenceDashboard> m_answer;
    bool m_reloadPending = false;
};

PageOpen presencePage(state::Container &container, const UserSite &site);

}  // namespace qv
