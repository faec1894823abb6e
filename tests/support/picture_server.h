#pragma once
// A web server on a free loopback port that notes every connection and the path it asks for,
// and answers each with a small picture: a page that fetched what a text from outside names
// shows up here.

#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QUrl>

#include <functional>
#include <memory>

namespace qv::test {

class PictureServer : public QObject {
public:
    PictureServer()
    {
        QImage dot(1, 1, QImage::Format_RGB32);
        dot.fill(Qt::red);
        QBuffer png(&m_png);
        png.open(QIODevice::WriteOnly);
        dot.save(&png, "PNG");
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                ++connections;
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        m_server.listen(QHostAddress::LocalHost, 0);
    }
    QString url(const QString &path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
    }

    int connections = 0;
    QStringList paths;

private:
    void answer(QTcpSocket *socket)
    {
        QByteArray &head = m_heads[socket];
        head += socket->readAll();
        if (!head.contains("\r\n\r\n"))
            return;
        paths.append(QString::fromLatin1(head.split(' ').value(1)));
        m_heads.remove(socket);
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\nContent-Length: " +
                      QByteArray::number(m_png.size()) + "\r\n\r\n" + m_png);
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QByteArray m_png;
    QHash<QTcpSocket *, QByteArray> m_heads;
};

// Loads a probe picture from `server` through `engine`'s loader, after what the page drew: once
// it is in, anything the page had asked for would have come in before it. True when the probe
// was the only request the server ever had. The probe stays outside the window: a drawn
// picture's texture is freed by a deferred delete that never runs once the test has ended.
inline bool onlyProbeFetched(QQmlEngine &engine, const PictureServer &server)
{
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nImage {}\n", QUrl(QStringLiteral("qrc:/probe/Probe.qml")));
    std::unique_ptr<QObject> probe(component.create());
    auto *image = qobject_cast<QQuickItem *>(probe.get());
    if (!image)
        return false;
    image->setProperty("source", QUrl(server.url(QStringLiteral("/probe"))));
    if (!QTest::qWaitFor([&] { return image->property("status").toInt() == 1; }))  // Image.Ready
        return false;
    if (server.paths != QStringList{QStringLiteral("/probe")} || server.connections != 1) {
        qWarning() << "fetched:" << server.paths << server.connections << "connections";
        return false;
    }
    return true;
}

// Whether some visible text item under `root` shows `text`, every one of them as plain text
// (one drawn as markup is also a warning).
inline bool shownAsPlainText(QQuickItem *root, const QString &text)
{
    int found = 0;
    std::function<bool(QQuickItem *)> walk = [&](QQuickItem *item) {
        if (item->inherits("QQuickText") && item->isVisible() && item->property("text").toString() == text) {
            ++found;
            if (item->property("textFormat").toInt() != 0) {  // Text.PlainText
                qWarning() << "drawn as markup:" << text;
                return false;
            }
        }
        const auto children = item->childItems();
        for (QQuickItem *child : children)
            if (!walk(child))
                return false;
        return true;
    };
    return walk(root) && found > 0;
}

}  // namespace qv::test
