#pragma once
// Platform channels: the only road from the app to native code.
// Plug-ins serve named method channels and event streams; the app calls and listens.

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <exception>
#include <functional>
#include <string>

#include <qcoro/qcorotask.h>

#include "engine_export.h"

namespace qv::engine {

// The typed failure of a channel call. `code` is "unserved" when nobody serves the channel,
// "not-implemented" for an unknown method, "error" for anything else a handler threw,
// otherwise the plug-in's own code.
class QV_ENGINE_EXPORT ChannelError : public std::exception {
public:
    ChannelError(QString channel, QString code, QString message);
    // What a handler throws for a method it does not know.
    static ChannelError notImplemented(const QString &channel, const QString &method);
    const QString &channel() const { return m_channel; }
    const QString &code() const { return m_code; }
    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_what.c_str(); }

private:
    QString m_channel, m_code, m_message;
    std::string m_what;
};

// A method handler answers one call; it throws ChannelError (or anything else, which the
// channel layer turns into a ChannelError with code "error") to fail it.
using MethodHandler = std::function<QCoro::Task<QVariant>(QString method, QVariant arguments)>;

namespace detail {
class ListenTicket;
}

// One named event stream. The plug-in sends; every listener receives on the interface thread.
class QV_ENGINE_EXPORT EventStream : public QObject {
    Q_OBJECT
public:
    explicit EventStream(QString name, QObject *parent = nullptr);
    const QString &name() const { return m_name; }
    void send(const QVariant &value);
    int listenerCount() const { return int(m_tickets.size()); }
    bool isActive() const { return !m_tickets.isEmpty(); }

Q_SIGNALS:
    void event(const QVariant &value);
    // Emitted when the first listener arrives (true) and when the last one goes (false),
    // so a plug-in can start and stop watching the system.
    void activeChanged(bool active);

private:
    friend class Channels;
    friend class detail::ListenTicket;
    void attach(detail::ListenTicket *ticket);
    void detach(detail::ListenTicket *ticket);
    void sweep();  // drops listeners whose handle was disconnected directly

    QString m_name;
    QList<detail::ListenTicket *> m_tickets;
};

// The channel table of one engine. Owned by the engine; the app borrows it.
class QV_ENGINE_EXPORT Channels : public QObject {
    Q_OBJECT
public:
    explicit Channels(QObject *parent = nullptr);
    ~Channels() override;

    // Plug-in side.
    void serveMethod(const QString &channel, MethodHandler handler);
    EventStream *eventStream(const QString &name);  // created on first use

    // App side.
    bool serves(const QString &channel) const;
    QCoro::Task<QVariant> call(QString channel, QString method, QVariant arguments = {});
    // Listens until `context` is destroyed or `unlisten` is given the returned handle; either
    // counts the listener out exactly once. Events arrive on the thread of `context`.
    QMetaObject::Connection listen(const QString &stream, QObject *context, std::function<void(const QVariant &)> onEvent);
    void unlisten(const QString &stream, QMetaObject::Connection &connection);

private:
    QHash<QString, MethodHandler> m_methods;
    QHash<QString, EventStream *> m_streams;
};

// Handed to a plug-in's registration function. Objects a plug-in keeps alive belong to
// channels() as their parent, so they go with the engine.
class QV_ENGINE_EXPORT Registrar {
public:
    Registrar(Channels &channels, QString pluginName) : m_channels(channels), m_name(std::move(pluginName)) {}
    const QString &pluginName() const { return m_name; }
    Channels &channels() { return m_channels; }
    void serveMethod(const QString &channel, MethodHandler handler) { m_channels.serveMethod(channel, std::move(handler)); }
    EventStream *eventStream(const QString &name) { return m_channels.eventStream(name); }

private:
    Channels &m_channels;
    QString m_name;
};

}  // namespace qv::engine
