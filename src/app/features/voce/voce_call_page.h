#pragma once
// One call of the site's line: its status, who handled it, its transcript turn by turn; while
// it is live the page reloads every 3 s and offers "Rispondo io".

#include <QString>
#include <QTimer>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include <qcoro/qcorotask.h>

#include "features/page/page_state.h"
#include "models/voce.h"

namespace qv {

// The push wiring's page: it opens without a state of its own and names the call.
class VoceCallPage {
public:
    static QUrl pageUrl() { return QUrl(QStringLiteral("qrc:/Quorvel/features/voce/VoceCallPage.qml")); }
    // The page's properties for (site id, call id, caller).
    static QVariantMap properties(const QString &siteId, const QString &callId, const std::optional<QString> &caller)
    {
        QVariantMap p{{QStringLiteral("siteId"), siteId}, {QStringLiteral("callId"), callId}};
        p.insert(QStringLiteral("caller"), caller ? QVariant(*caller) : QVariant());
        return p;
    }
};

class VoceCallPageState : public qv::PageState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made for a call")
    Q_PROPERTY(QString title READ callerLabel NOTIFY detailChanged)
    // "progress", "error" or "detail".
    Q_PROPERTY(QString view READ view NOTIFY detailChanged)
    Q_PROPERTY(QString loadError READ loadError NOTIFY detailChanged)
    Q_PROPERTY(QString status READ status NOTIFY detailChanged)
    Q_PROPERTY(QString statusColor READ statusColor NOTIFY detailChanged)
    Q_PROPERTY(QString modeLabel READ modeLabel NOTIFY detailChanged)
    Q_PROPERTY(QString when READ when NOTIFY detailChanged)
    // [{speaker, speakerOwner, mine, body, time}]
    Q_PROPERTY(QVariantList turns READ turns NOTIFY detailChanged)
    Q_PROPERTY(bool live READ live NOTIFY detailChanged)
    Q_PROPERTY(bool joining READ joining NOTIFY detailChanged)
public:
    static constexpr int kPollMs = 3000;

    VoceCallPageState(state::Container &container, QString siteId, QString callId, std::optional<QString> caller,
                      QObject *parent = nullptr);
    ~VoceCallPageState() override;

    QString callerLabel() const;
    QString view() const;
    QString loadError() const { return m_loadError; }
    QString status() const;
    QString statusColor() const;
    QString modeLabel() const;
    QString when() const;
    QVariantList turns() const;
    bool live() const { return m_detail && m_detail->live(); }
    bool joining() const { return m_joining; }
    bool polling() const { return m_poll.isActive(); }
    const std::optional<VoceCallDetail> &detail() const { return m_detail; }

    Q_INVOKABLE void load();
    // "Rispondo io".
    Q_INVOKABLE void joinCall();
    void pageClosed() override;

Q_SIGNALS:
    void detailChanged();

private:
    QCoro::Task<void> fetch();
    QCoro::Task<void> takeOver();
    void syncPolling(bool live);

    QString m_siteId;
    QString m_callId;
    std::optional<QString> m_caller;
    std::optional<VoceCallDetail> m_detail;
    QString m_loadError;
    bool m_loading = true;
    bool m_joining = false;
    QTimer m_poll;
};

PageOpen voceCallPage(state::Container &container, const QString &siteId, const QString &callId,
                      const std::optional<QString> &caller);

}  // namespace qv
