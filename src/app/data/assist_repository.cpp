#include "data/assist_repository.h"

#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <stdexcept>

#include "core/record_readers.h"
#include "core/url_path.h"
#include "data/tavoli_repository.h"

namespace qv {

namespace {

QString assistPath(const QString &siteId, const QStringList &rest = {})
{
    return apiPath(QStringList{QStringLiteral("me"), QStringLiteral("assist"), siteId} + rest);
}

// type "/" subtype, then parameters "; name=value" (a token or a quoted text).
bool isMediaType(const QString &text)
{
    static const QString token = QStringLiteral("[!#$%&'*+.^_`|~0-9A-Za-z-]+");
    static const QRegularExpression pattern(
        QStringLiteral("^[ \\t]*%1/%1[ \\t]*(;[ \\t]*%1=(%1|\"([^\"\\\\\\r\\n]|\\\\[^\\r\\n])*\")[ \\t]*)*$").arg(token));
    return pattern.match(text).hasMatch();
}

// The last part of a path written with either separator.
QString baseName(const QString &fileName)
{
    const qsizetype cut = std::max(fileName.lastIndexOf(QLatin1Char('/')), fileName.lastIndexOf(QLatin1Char('\\')));
    return fileName.mid(cut + 1);
}

QByteArray quotedFileName(const QString &name)
{
    QByteArray out = name.toUtf8();
    out.replace('\\', "\\\\");
    out.replace('"', "\\\"");
    return '"' + out + '"';
}

struct Multipart {
    QByteArray contentType;
    QByteArray body;
};

Multipart filePart(const QString &fileName, const QString &mime, const QByteArray &data)
{
    const QByteArray boundary = "----quorvel" + QByteArray::number(QRandomGenerator::system()->generate64(), 16) +
        QByteArray::number(QRandomGenerator::system()->generate64(), 16);
    QByteArray body;
    body += "--" + boundary + "\r\n";
    body += "Content-Disposition: form-data; name=\"file\"; filename=" + quotedFileName(fileName) + "\r\n";
    body += "Content-Type: " + mime.trimmed().toUtf8() + "\r\n\r\n";
    body += data;
    body += "\r\n--" + boundary + "--\r\n";
    return {"multipart/form-data; boundary=" + boundary, body};
}

}  // namespace

QCoro::Task<AssistThread> AssistRepository::thread(QString siteId)
{
    const QString path = assistPath(siteId);
    const Json answer = co_await m_http->get(path);
    co_return AssistThread::fromJson(answerObject(answer));
}

QCoro::Task<AssistThread> AssistRepository::send(QString siteId, QString body, QList<AssistAttachment> attachments)
{
    const QString path = assistPath(siteId, {QStringLiteral("message")});
    Json message = Json::object();
    message["body"] = toStd(body);
    if (!attachments.isEmpty()) {
        Json list = Json::array();
        for (const AssistAttachment &a : attachments)
            list.push_back(a.toJson());
        message["attachments"] = std::move(list);
    }
    std::optional<Json> sent = std::move(message);
    const Json answer = co_await m_http->post(path, std::move(sent));
    co_return AssistThread::fromJson(answerObject(answer));
}

QCoro::Task<AssistAttachment> AssistRepository::uploadAttachment(QString siteId, QString localPath, QString fileName,
                                                                 QString mime)
{
    if (!isMediaType(mime))
        throw FormatError(QStringLiteral("tipo di file non valido"));
    const QString name = baseName(fileName);
    // A line break would end the part's header and let the name write headers of its own.
    if (name.contains(QLatin1Char('\r')) || name.contains(QLatin1Char('\n')))
        throw std::invalid_argument("nome del file con un a capo");
    QFile file(localPath);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(("file non leggibile: " + file.errorString()).toStdString());
    Multipart part = filePart(name, mime, file.readAll());
    file.close();
    const QString path = assistPath(siteId, {QStringLiteral("attachment")});
    const Json answer = co_await m_http->postBytes(path, std::move(part.contentType), std::move(part.body));
    co_return AssistAttachment::fromJson(answerObject(answer));
}

QString AssistRepository::imageUrl(const QString &siteId, const QString &file) const
{
    return TavoliRepository(m_http).imageUrl(siteId, file);
}

}  // namespace qv
