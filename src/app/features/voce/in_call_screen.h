#pragma once
// The full-screen view of a running call: who is on the line, a running "mm:ss" counter and the
// round buttons mute, hang up and loudspeaker. It lies on the app's root stack, above the shell
// and its rail, and only the call's end or its own "Riaggancia" closes it; taken away any other
// way (sign-out, a new location) it hangs up, so no microphone stays open behind it.

#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

#include "base/clock.h"
#include "features/page/page_state.h"

namespace qv {

class CallService;

// Pushes a page on the app's root stack, out of any screen's stack; false when no root page
// takes it. The composition root hands it in; without it nothing is pushed.
using RootPagePush = std::function<bool(const PageOpen &)>;
extern const state::Provider<RootPagePush> rootPagePushProvider;

class InCallScreenState : public qv::PageState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made for a call")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString subtitle READ subtitle CONSTANT)
    Q_PROPERTY(QString note READ note CONSTANT)
    Q_PROPERTY(QString statusLine READ statusLine NOTIFY statusChanged)
    Q_PROPERTY(bool muted READ muted NOTIFY mutedChanged)
    Q_PROPERTY(QString muteLabel READ muteLabel NOTIFY mutedChanged)
    Q_PROPERTY(QString muteIcon READ muteIcon NOTIFY mutedChanged)
    Q_PROPERTY(bool speaker READ speaker NOTIFY speakerChanged)
    Q_PROPERTY(QString speakerIcon READ speakerIcon NOTIFY speakerChanged)
    // Set once the screen asked to be taken off its stack.
    Q_PROPERTY(bool closing READ closing NOTIFY removeRequested)
public:
    static constexpr int kTickMs = 1000;

    InCallScreenState(state::Container &container, std::shared_ptr<CallService> service, QString title,
                      QString subtitle, QString note, QObject *parent = nullptr);
    ~InCallScreenState() override;

    QString title() const { return m_title; }
    QString subtitle() const { return m_subtitle; }
    QString note() const { return m_note; }
    QString statusLine() const;
    bool muted() const;
    QString muteLabel() const;
    QString muteIcon() const;
    bool speaker() const;
    QString speakerIcon() const;
    bool closing() const { return m_closing; }
    bool ticking() const { return m_ticker.isActive(); }
    qint64 elapsedMs() const { return m_elapsedMs; }

    // Whole minutes, at least two digits and never wrapped into hours, ":" and the seconds.
    static QString durationLabel(qint64 elapsedMs);

    Q_INVOKABLE void toggleMute();
    Q_INVOKABLE void toggleSpeaker();
    // "Riaggancia": the screen closes, then the room is left.
    Q_INVOKABLE void hangup();
    // One step of the counter (the ticker's).
    void tick();

    bool mayLeave() override { return false; }
    void pageClosed() override;

Q_SIGNALS:
    void statusChanged();
    void mutedChanged();
    void speakerChanged();
    // The page leaves its stack: at once when on top, else once it is on top again.
    void removeRequested();

private:
    void onConnectedChanged();
    void close();

    std::shared_ptr<CallService> m_service;
    std::shared_ptr<const Clock> m_clock;
    QString m_title;
    QString m_subtitle;
    QString m_note;
    QTimer m_ticker;
    std::optional<QDateTime> m_startedAt;
    qint64 m_elapsedMs = 0;
    bool m_closing = false;
    QList<QMetaObject::Connection> m_listening;
};

// The in-call screen of `service`, ready to push.
PageOpen inCallScreen(state::Container &container, std::shared_ptr<CallService> service, const QString &title,
                      const QString &subtitle, const QString &note);
// Pushes the in-call screen on the root stack: its state while it shows, null when no root page
// took it.
QPointer<InCallScreenState> showInCallScreen(state::Container &container, std::shared_ptr<CallService> service,
                                             const QString &title, const QString &subtitle, const QString &note);

}  // namespace qv
