#include "channels.h"

namespace qv::engine {

namespace detail {

// One listener of a stream. It lives as a child of the listener's context, so it goes when the
// context goes; its destructor is the one place that counts the listener out.
class ListenTicket : public QObject {
public:
    ListenTicket(EventStream *stream, QObject *context) : QObject(context), m_stream(stream) {}
    ~ListenTicket() override
    {
        QObject::disconnect(connection);
        if (m_stream)
            m_stream->detach(this);
    }
    bool isConnected() const { return bool(connection); }

    QMetaObject::Connection connection;

private:
    QPointer<EventStream> m_stream;
};

}  // namespace detail

using detail::ListenTicket;

ChannelError::ChannelError(QString channel, QString code, QString message)
    : m_channel(std::move(channel)),
      m_code(std::move(code)),
      m_message(std::move(message)),
      m_what((m_channel + QStringLiteral(" [") + m_code + QStringLiteral("]: ") + m_message).toStdString())
{}

ChannelError ChannelError::notImplemented(const QString &channel, const QString &method)
{
    return ChannelError(channel, QStringLiteral("not-implemented"), QStringLiteral("metodo sconosciuto: ") + method);
}

EventStream::EventStream(QString name, QObject *parent) : QObject(parent), m_name(std::move(name)) {}

void EventStream::send(const QVariant &value)
{
    sweep();
    Q_EMIT event(value);
}

void EventStream::attach(ListenTicket *ticket)
{
    m_tickets.append(ticket);
    if (m_tickets.size() == 1)
        Q_EMIT activeChanged(true);
}

void EventStream::detach(ListenTicket *ticket)
{
    if (!m_tickets.removeOne(ticket))
        return;
    if (m_tickets.isEmpty())
        Q_EMIT activeChanged(false);
}

void EventStream::sweep()
{
    QList<ListenTicket *> gone;
    for (ListenTicket *ticket : std::as_const(m_tickets))
        if (!ticket->isConnected())
            gone.append(ticket);
    qDeleteAll(gone);
}

Channels::Channels(QObject *parent) : QObject(parent) {}
Channels::~Channels() = default;

void Channels::serveMethod(const QString &channel, MethodHandler handler) { m_methods.insert(channel, std::move(handler)); }

EventStream *Channels::eventStream(const QString &name)
{
    auto it = m_streams.find(name);
    if (it != m_streams.end() && *it)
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
        co_return co_await handler(std::move(method), std::move(arguments));
    } catch (const ChannelError &) {
        throw;
    } catch (const std::exception &e) {
        throw ChannelError(channel, QStringLiteral("error"), QString::fromUtf8(e.what()));
    } catch (...) {
        throw ChannelError(channel, QStringLiteral("error"), QStringLiteral("errore sconosciuto del plug-in"));
    }
}

QMetaObject::Connection Channels::listen(const QString &name, QObject *context, std::function<void(const QVariant &)> onEvent)
{
    EventStream *stream = eventStream(name);
    stream->sweep();
    // Without a context the listener lives until unlisten (or until the stream goes).
    auto *ticket = new ListenTicket(stream, context ? context : static_cast<QObject *>(stream));
    ticket->connection = QObject::connect(stream, &EventStream::event, ticket, std::move(onEvent));
    // Counted in only once connected, so a plug-in that sends as soon as it becomes active
    // already reaches this listener.
    stream->attach(ticket);
    return ticket->connection;
}

void Channels::unlisten(const QString &name, QMetaObject::Connection &connection)
{
    QObject::disconnect(connection);
    connection = {};
    auto it = m_streams.constFind(name);
    if (it != m_streams.constEnd() && *it)
        (*it)->sweep();
}

}  // namespace qv::engine
