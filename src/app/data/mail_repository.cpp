#include "data/mail_repository.h"

#include "core/record_readers.h"
#include "core/url_path.h"
#include "models/record_support.h"

namespace qv {

namespace {

// /me/sites/{box's site}/mail/boxes/{box}/..., each segment encoded.
QString boxPath(const MailBox &box, const QStringList &rest)
{
    return sitePath(box.siteId(), QStringList{QStringLiteral("mail"), QStringLiteral("boxes"), box.id()} + rest);
}

QString messagePath(const MailBox &box, qint64 uid, const QString &action = {})
{
    QStringList rest{QStringLiteral("messages"), QString::number(uid)};
    if (!action.isEmpty())
        rest << action;
    return boxPath(box, rest);
}

Json addressList(const QStringList &recipients)
{
    Json out = Json::array();
    for (const QString &r : recipients)
        out.push_back(toStd(r));
    return out;
}

std::optional<Json> folderBody(const QString &folder, const char *key, bool value)
{
    return Json{{"folder", toStd(folder)}, {key, value}};
}

}  // namespace

// Paths and bodies are built before each co_await: GCC 12 mishandles some temporaries in
// a co_await operand.

QCoro::Task<QList<MailBox>> MailRepository::myMailboxes()
{
    const QString path = apiPath({QStringLiteral("me"), QStringLiteral("mailboxes")});
    const Json answer = co_await m_http->get(path);
    co_return answerRecords<MailBox>(answer);
}

QCoro::Task<QList<MailFolder>> MailRepository::folders(MailBox box)
{
    const QString path = boxPath(box, {QStringLiteral("folders")});
    const Json answer = co_await m_http->get(path);
    co_return answerRecords<MailFolder>(answer);
}

QCoro::Task<MailMessageList> MailRepository::messages(MailBox box, QString folder, QString field, std::optional<QString> query)
{
    const QString path = boxPath(box, {QStringLiteral("messages")});
    Query params{{QStringLiteral("folder"), folder}, {QStringLiteral("page"), QStringLiteral("1")}};
    const QString q = query ? query->trimmed() : QString();
    if (!q.isEmpty()) {
        params.append({QStringLiteral("q"), q});
        if (field != QLatin1String("all"))
            params.append({QStringLiteral("field"), field});
    }
    const Json answer = co_await m_http->get(path, std::move(params));
    co_return MailMessageList::fromJson(answerObject(answer));
}

QCoro::Task<MailMessage> MailRepository::message(MailBox box, QString folder, qint64 uid)
{
    const QString path = messagePath(box, uid);
    Query params{{QStringLiteral("folder"), folder}};
    const Json answer = co_await m_http->get(path, std::move(params));
    co_return MailMessage::fromJson(answerObject(answer));
}

QCoro::Task<void> MailRepository::remove(MailBox box, QString folder, qint64 uid)
{
    ApiRequest request{"DELETE", messagePath(box, uid), {{QStringLiteral("folder"), folder}}, {}};
    co_await m_http->send(std::move(request));
}

QCoro::Task<void> MailRepository::move(MailBox box, QString folder, qint64 uid)
{
    const QString path = messagePath(box, uid, QStringLiteral("move"));
    std::optional<Json> body = Json{{"folder", toStd(folder)}, {"target", "Archive"}};
    co_await m_http->post(path, std::move(body));
}

QCoro::Task<void> MailRepository::setFlagged(MailBox box, QString folder, qint64 uid, bool flagged)
{
    const QString path = messagePath(box, uid, QStringLiteral("flagged"));
    std::optional<Json> body = folderBody(folder, "flagged", flagged);
    co_await m_http->post(path, std::move(body));
}

QCoro::Task<void> MailRepository::setSeen(MailBox box, QString folder, qint64 uid)
{
    const QString path = messagePath(box, uid, QStringLiteral("seen"));
    std::optional<Json> body = folderBody(folder, "seen", true);
    co_await m_http->post(path, std::move(body));
}

QCoro::Task<MailAiResult> MailRepository::ai(MailBox box, QString mode, MailAiInput input)
{
    const QString path = boxPath(box, {QStringLiteral("ai")});
    Json body = Json::object();
    body["mode"] = toStd(mode);
    const std::pair<const char *, const std::optional<QString> *> parts[] = {
        {"text", &input.text}, {"instruction", &input.instruction}, {"lang", &input.lang}, {"quoted", &input.quoted}};
    for (const auto &[key, value] : parts)
        if (*value)
            body[key] = toStd(**value);
    std::optional<Json> sent = std::move(body);
    const Json answer = co_await m_http->post(path, std::move(sent));
    const Json &result = answerObject(answer);
    co_return MailAiResult{json::text(result, "body"), json::text(result, "subject")};
}

QCoro::Task<QList<MailContactSuggestion>> MailRepository::suggestContacts(MailBox box, QString query)
{
    const QString path = boxPath(box, {QStringLiteral("contacts"), QStringLiteral("suggest")});
    Query params{{QStringLiteral("q"), query}};
    const Json answer = co_await m_http->get(path, std::move(params));
    co_return recordList<MailContactSuggestion>(answerObject(answer), "suggestions", true);
}

QCoro::Task<void> MailRepository::send(MailBox box, QString subject, QString text, QStringList recipients)
{
    const QString path = boxPath(box, {QStringLiteral("send")});
    std::optional<Json> body = Json{{"to", addressList(recipients)}, {"subject", toStd(subject)}, {"text", toStd(text)}};
    co_await m_http->post(path, std::move(body));
}

QCoro::Task<void> MailRepository::forward(MailBox box, QString folder, qint64 uid, QString text, QStringList recipients)
{
    const QString path = messagePath(box, uid, QStringLiteral("forward"));
    std::optional<Json> body = Json{{"folder", toStd(folder)}, {"to", addressList(recipients)}, {"text", toStd(text)}};
    co_await m_http->post(path, std::move(body));
}

}  // namespace qv
