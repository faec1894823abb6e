#pragma once
// One call of the site's line: its status, who handled it, its transcript turn by turn; while
// it is live the page reloads every 3 s and offers "Rispondo io".

#include <QString>
#include <QTimer>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include <qcoro/qcorotask.h>

#include "features/page/page_state.h"
#include "models/voce.h"

namespace qv {

class VoceCallPageState : public qv::PageState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made for a call")
    Q_PROPERTY(QString siteId READ siteId CONSTANT)
    Q_PROPERTY(QString callId READ callId CONSTANT)
    // The caller's number as known when the page was opened; null when not known.
    Q_PROPERTY(QVariant caller READ caller CONSTANT)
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

    QString siteId() const { return m_siteId; }
    QString callId() const { return m_callId; }
    QVariant caller() const { return m_caller ? QVariant(*m_caller) : QVariant(); }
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

// The call page, from a row of the call log (with its caller) or a call notification (without).
PageOpen voceCallPage(state::Container &container, const QString &siteId, const QString &callId,
                      const std::optional<QString> &caller);

}  // namespace qv
