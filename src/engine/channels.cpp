#include "channels.h"

#include <QTimer>

namespace qv::engine {

ChannelError::ChannelError(QString channel, QString code, QString message)
    : m_channel(std::move(channel)), m_code(std::move(code)), m_message(std::move(message)),
      m_what((m_channel + QStringLiteral(" [") + m_code + QStringLiteral("]: ") + m_message).toStdString())
{
}

EventStream::EventStream(QString name, QObject *parent) : QObject(parent), m_name(std::move(name)) {}

void EventStream::send(const QVariant &value) { Q_EMIT event(value); }

Channels::Channels(QObject *parent) : QObject(parent) {}
Channels::~Channels() = default;

void Channels::serveMethod(const QString &channel, MethodHandler handler) { m_methods.insert(channel, std::move(handler)); }

EventStream *Channels::eventStream(const QString &name)
{
    auto it = m_streams.find(name);
    if (it != m_streams.end())
        return *it;
    auto *stream = new EventStream(name, this);
    m_streams.insert(name, stream);
    return stream;
}

bool Channels::serves(const QString &channel) const { return m_methods.contains(channel); }

QCoro::Task<QVariant> Channels::call(QString channel, QString method, QVariant arguments)
{
    auto it = m_methods.constFind(channel);
    if (it == m_methods.constEnd())
        throw ChannelError(channel, QStringLiteral("unserved"), QStringLiteral("nessun plug-in serve questo canale"));
    MethodHandler handler = *it;  // a copy: the table may change while we wait
    try {
        co_return co_await handler(method, arguments);
    } catch (const ChannelError &) {
        throw;
    } catch (const std::exception &e) {
        throw ChannelError(channel, QStringLiteral("error"), QString::fromUtf8(e.what()));
    }
}

QMetaObject::Connection Channels::listen(const QString &name, QObject *context, std::function<void(const QVariant &)> onEvent)
{
    EventStream *stream = eventStream(name);
    auto connection = QObject::connect(stream, &EventStream::event, context, std::move(onEvent));
    if (++stream->m_listeners == 1)
        Q_EMIT stream->activeChanged(true);
    // A listener that goes with its context still counts down.
    QPointer<EventStream> guard(stream);
    auto *counter = new QObject(context);
    QObject::connect(counter, &QObject::destroyed, stream, [guard] {
        if (guard && --guard->m_listeners == 0)
            Q_EMIT guard->activeChanged(false);
    });
    counter->setObjectName(QStringLiteral("qv-listen-") + name);
    counter->setProperty("qvConnection", QVariant::fromValue(connection));
    return connection;
}

void Channels::unlisten(const QString &name, QMetaObject::Connection &connection)
{
    auto it = m_streams.find(name);
    if (it == m_streams.end() || !connection)
        return;
    QObject::disconnect(connection);
    connection = {};
    if ((*it)->m_listeners > 0 && --(*it)->m_listeners == 0)
        Q_EMIT (*it)->activeChanged(false);
}

}  // namespace qv::engine
