#pragma once
// Scripted stand-ins of the conferencing client and the call display: every operation is
// written to one shared log in the order called, and each can be set to fail or to hold.

#include <QStringList>

#include <memory>
#include <stdexcept>

#include "base/async.h"
#include "call/call_service.h"

namespace qv::test {

struct MediaLog {
    QStringList calls;
    // Operations that throw instead of completing, by name ("connect", "mic", "speaker", ...).
    QStringList failing;
    bool localParticipant = true;
    // connect waits for this latch while set.
    std::shared_ptr<detail::Latch> holdConnect;
    void check(const QString &op) const
    {
        if (failing.contains(op))
            throw std::runtime_error((op + QStringLiteral(" rifiutato")).toStdString());
    }
};

class FakeListener final : public RoomListener {
public:
    FakeListener(std::shared_ptr<MediaLog> log, int room) : m_log(std::move(log)), m_room(room) {}
    void onDisconnected(std::function<void()> handler) override
    {
        m_handler = std::move(handler);
        m_log->calls << QStringLiteral("listen %1").arg(m_room);
    }
    QCoro::Task<void> dispose() override
    {
        m_log->calls << QStringLiteral("disposeListener %1").arg(m_room);
        m_handler = {};
        co_return;
    }
    void fire()
    {
        if (m_handler)
            m_handler();
    }

private:
    std::shared_ptr<MediaLog> m_log;
    int m_room;
    std::function<void()> m_handler;
};

class FakeRoom final : public ConferenceRoom {
public:
    FakeRoom(std::shared_ptr<MediaLog> log, int n) : m_log(std::move(log)), m_n(n) {}
    std::shared_ptr<RoomListener> createListener() override
    {
        listener = std::make_shared<FakeListener>(m_log, m_n);
        return listener;
    }
    QCoro::Task<void> connect(QString url, QString token) override
    {
        Q_UNUSED(token);
        m_log->calls << QStringLiteral("connect %1 %2").arg(m_n).arg(url);
        if (auto hold = m_log->holdConnect)
            co_await *hold;
        m_log->check(QStringLiteral("connect"));
    }
    bool hasLocalParticipant() const override { return m_log->localParticipant; }
    QCoro::Task<void> setMicrophoneEnabled(bool on) override
    {
        m_log->calls << QStringLiteral("mic %1 %2").arg(m_n).arg(on ? "on" : "off");
        m_log->check(QStringLiteral("mic"));
        co_return;
    }
    QCoro::Task<void> disconnect() override
    {
        m_log->calls << QStringLiteral("disconnect %1").arg(m_n);
        m_log->check(QStringLiteral("disconnect"));
        // A real room raises its disconnected event on our own disconnect too.
        if (listener)
            listener->fire();
        co_return;
    }
    QCoro::Task<void> dispose() override
    {
        m_log->calls << QStringLiteral("disposeRoom %1").arg(m_n);
        co_return;
    }
    std::shared_ptr<FakeListener> listener;

private:
    std::shared_ptr<MediaLog> m_log;
    int m_n;
};

class FakeClient final : public ConferenceClient {
public:
    explicit FakeClient(std::shared_ptr<MediaLog> log) : m_log(std::move(log)) {}
    bool mediaAvailable() const override { return true; }
    std::shared_ptr<ConferenceRoom> createRoom() override
    {
        ++m_rooms;
        m_log->calls << QStringLiteral("createRoom %1").arg(m_rooms);
        last = std::make_shared<FakeRoom>(m_log, m_rooms);
        return last;
    }
    QCoro::Task<void> setSpeakerphoneOn(bool on) override
    {
        m_log->calls << QStringLiteral("speaker %1").arg(on ? "on" : "off");
        m_log->check(QStringLiteral("speaker"));
        co_return;
    }
    std::shared_ptr<FakeRoom> last;

private:
    std::shared_ptr<MediaLog> m_log;
    int m_rooms = 0;
};

class FakeDisplay final : public CallDisplay {
public:
    explicit FakeDisplay(std::shared_ptr<MediaLog> log) : m_log(std::move(log)) {}
    QCoro::Task<void> showIncoming(IncomingCallRequest request) override
    {
        shown.append(request);
        m_log->calls << QStringLiteral("show ") + request.uuid;
        m_log->check(QStringLiteral("show"));
        co_return;
    }
    QCoro::Task<void> endCall(QString uuid) override
    {
        m_log->calls << QStringLiteral("end ") + uuid;
        m_log->check(QStringLiteral("end"));
        co_return;
    }
    QCoro::Task<void> endAllCalls() override
    {
        m_log->calls << QStringLiteral("endAll");
        m_log->check(QStringLiteral("end"));
        co_return;
    }
    void send(CallDisplayEvent::Kind kind, const QString &uuid, QVariantMap extra = {})
    {
        Q_EMIT event(CallDisplayEvent{kind, uuid, std::move(extra)});
    }
    QList<IncomingCallRequest> shown;

private:
    std::shared_ptr<MediaLog> m_log;
};

}  // namespace qv::test
