// The assistant's conversation of every demo site, kept in memory for the run:
//   GET  /api/me/assist/{site}             the conversation; an answer that came due is added
//   POST /api/me/assist/{site}/message     the user's message; the answer follows about 5 s
//                                          later (an operator's after the request for one)
//   POST /api/me/assist/{site}/attachment  a picture or a PDF, kept under a name of its own
//   GET  /api/public/orders/catalog-photo/{site}/{name}  what was kept, or the demo picture
// The stored names carry the "assist/" folder. The client sends such a name as one encoded path
// segment, which the floor plan's route of the same public folder would take (and refuse), so
// each kept file gets a route of its own, its decoded path written whole.

#include <QDateTime>
#include <QRegularExpression>
#include <QTimer>

#include <map>
#include <memory>

#include "demo_sync.h"
#include "devcloud.h"

using namespace devcloud;

namespace {

const char *const kOperatorRequest = "Non ho risolto, puoi passarmi un operatore?";
constexpr int kAnswerAfterMs = 5000;

std::string iso(const QDateTime &t) { return t.toUTC().toString(Qt::ISODateWithMs).toStdString(); }

// Serves `bytes` as the public picture `name` of `site` from now on.
void keep(FakeCloud &cloud, const QString &site, const QString &name, QByteArray bytes, QByteArray mime)
{
    CloudReply file = CloudReply::status(200, std::move(bytes));
    file.contentType = std::move(mime);
    cloud.on("GET", QStringLiteral("/api/public/orders/catalog-photo/%1/%2").arg(site, name), file);
}

struct Conversation {
    Json messages = Json::array();
    int next = 1;
    QDateTime answerAt;  // invalid: no answer is on its way
    std::string answerTo;

    void add(const char *author, const std::string &body, const char *kind = "text", Json meta = Json::object(),
             const QDateTime &at = QDateTime::currentDateTimeUtc())
    {
        messages.push_back(Json{{"id", "am" + std::to_string(next++)}, {"author", author}, {"body", body},
                                {"kind", kind}, {"meta", std::move(meta)}, {"createdAt", iso(at)}});
    }
    // The answer that came due, once.
    void settle()
    {
        if (!answerAt.isValid() || QDateTime::currentDateTimeUtc() < answerAt)
            return;
        answerAt = {};
        if (answerTo == kOperatorRequest)
            add("admin", "Ciao, sono Giulia dello staff Quorvel: ho letto la conversazione e ti aiuto io. "
                         "Dimmi pure cosa non torna.");
        else if (answerTo == "Sì, procedi")
            add("ai", "Fatto! La modifica è già **online** sul tuo sito.");
        else
            add("ai", "Ho capito: *" + answerTo + "*.\n\nCi lavoro subito e ti scrivo qui appena è pronto. "
                      "Se vuoi, aggiungi una foto o un PDF con i dettagli.");
    }
    Json json() const { return Json{{"id", "thread-1"}, {"status", "open"}, {"messages", messages}}; }
};

Json attachment(const char *name, const char *mime, const char *kind)
{
    return Json{{"name", name}, {"mime", mime}, {"kind", kind}};
}

Conversation demoConversation()
{
    Conversation c;
    const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(-3 * 3600);
    c.add("user", "Vorrei cambiare gli orari del sabato", "text", Json::object(), start);
    c.add("ai",
          "Certo! Ecco gli orari del **sabato** come li vede oggi chi visita il sito:\n"
          "- Pranzo: 12:00–14:30\n- Cena: 19:00–23:00\n\nVuoi che la cena chiuda alle **22:00**?",
          "confirm_edit", Json::object(), start.addSecs(20));
    c.add("user", "Sì, procedi", "text", Json::object(), start.addSecs(60));
    c.add("ai", "Fatto: da questo sabato la cena chiude alle 22:00.", "text", Json::object(), start.addSecs(70));
    c.add("user", "Si possono ricevere prenotazioni dal sito?", "text", Json::object(), start.addSecs(600));
    c.add("ai", "Sì: con il modulo **Prenotazioni** i clienti prenotano dal sito e tu confermi dall'app.",
          "module_suggestion", Json{{"moduleId", "prenotazioni"}}, start.addSecs(615));
    c.add("user", "Come cambio le foto della galleria? Questa è la sala nuova", "text",
          Json{{"attachments", Json::array({attachment("assist/sala.svg", "image/svg+xml", "image")})}},
          start.addSecs(3600));
    c.add("ai", "Ecco due guide che spiegano come fare, passo per passo:", "text",
          Json{{"articles", Json::array({Json{{"title", "Aggiornare la galleria fotografica"},
                                              {"url", "https://aiuto.quorvel.it/galleria"}, {"slug", "galleria"}},
                                         Json{{"title", "Formati e dimensioni delle immagini"},
                                              {"url", "https://aiuto.quorvel.it/immagini"}, {"slug", "immagini"}}})}},
          start.addSecs(3620));
    c.add("user", "Ti mando anche il menù nuovo", "text",
          Json{{"attachments", Json::array({attachment("assist/menu.pdf", "application/pdf", "pdf")})}},
          start.addSecs(7200));
    c.add("admin", "Ciao, sono Giulia dello staff Quorvel: ho ricevuto il menù, lo pubblico entro oggi.", "text",
          Json::object(), start.addSecs(7500));
    return c;
}

// A picture of the demo hall, drawn rather than shipped.
QByteArray salaSvg()
{
    return R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="800" height="600" viewBox="0 0 800 600">
<rect width="800" height="600" fill="#e9dcc3"/><rect y="380" width="800" height="220" fill="#b98a5a"/>
<rect x="60" y="80" width="220" height="200" rx="8" fill="#cfe3f1" stroke="#8a6a45" stroke-width="10"/>
<rect x="520" y="80" width="220" height="200" rx="8" fill="#cfe3f1" stroke="#8a6a45" stroke-width="10"/>
<g fill="#7b4f2c"><rect x="180" y="330" width="180" height="16" rx="4"/><rect x="440" y="330" width="180" height="16" rx="4"/></g>
<g fill="#f4efe6"><circle cx="270" cy="320" r="18"/><circle cx="530" cy="320" r="18"/></g>
<g fill="#e7b04a"><circle cx="400" cy="40" r="14"/><rect x="396" y="0" width="8" height="30"/></g>
</svg>
)svg";
}

// The one file part of a multipart body: its name and bytes; empty when there is none.
std::pair<QString, QByteArray> filePart(const RecordedRequest &r)
{
    const QByteArray type = r.header("content-type");
    const int at = type.indexOf("boundary=");
    if (at < 0)
        return {};
    QByteArray boundary = type.mid(at + 9).trimmed();
    if (boundary.startsWith('"'))
        boundary = boundary.mid(1, boundary.size() - 2);
    const QByteArray delimiter = "--" + boundary;
    const int start = r.body.indexOf(delimiter);
    const int headersEnd = r.body.indexOf("\r\n\r\n", start);
    const int end = r.body.indexOf("\r\n" + delimiter, headersEnd);
    if (start < 0 || headersEnd < 0 || end < 0)
        return {};
    const QByteArray headers = r.body.mid(start, headersEnd - start);
    static const QRegularExpression nameRe(QStringLiteral("filename=\"([^\"]*)\""));
    const auto match = nameRe.match(QString::fromUtf8(headers));
    return {match.hasMatch() ? match.captured(1) : QString(), r.body.mid(headersEnd + 4, end - headersEnd - 4)};
}

QString siteOfAssist(const RecordedRequest &r) { return r.path.section(QLatin1Char('/'), 4, 4); }

}  // namespace

QV_DEVCLOUD_ROUTES(assistant)
{
    const Authorized authorized = context.authorized;
    const std::shared_ptr<DemoSites> sites = context.sites;
    auto conversations = std::make_shared<std::map<QString, Conversation>>();
    auto uploads = std::make_shared<int>(0);
    // The conversation of a demo site, made on first sight; none for another site.
    auto conversationOf = [conversations, sites](const QString &site) -> Conversation * {
        if (!sites->find(site))
            return nullptr;
        auto it = conversations->find(site);
        if (it == conversations->end())
            it = conversations->emplace(site, demoConversation()).first;
        it->second.settle();
        return &it->second;
    };

    cloud.onHandler("GET", "/api/me/assist/*", [authorized, conversationOf](const RecordedRequest &r) {
        if (!authorized(r))
            return unauthorized();
        Conversation *c = conversationOf(siteOfAssist(r));
        return c ? CloudReply::json(c->json()) : CloudReply::status(404);
    });
    cloud.onHandler("POST", "/api/me/assist/*/message", [authorized, conversationOf](const RecordedRequest &r) {
        if (!authorized(r))
            return unauthorized();
        Conversation *c = conversationOf(siteOfAssist(r));
        if (!c)
            return CloudReply::status(404);
        const Json body = bodyOf(r);
        const std::string text = textAt(body, "body");
        Json meta = Json::object();
        if (body.contains("attachments") && body["attachments"].is_array())
            meta["attachments"] = body["attachments"];
        if (text.empty() && meta.empty())
            return CloudReply::json(Json{{"message", "Scrivi un messaggio o allega un file"}}, 422);
        c->add("user", text, "text", std::move(meta));
        c->answerAt = QDateTime::currentDateTimeUtc().addMSecs(kAnswerAfterMs);
        c->answerTo = text.empty() ? std::string("Ti ho mandato un allegato") : text;
        return CloudReply::json(c->json());
    });
    for (const auto &entry : sites->sites)
        keep(cloud, entry.first, QStringLiteral("assist/sala.svg"), salaSvg(), "image/svg+xml");
    FakeCloud *server = &cloud;
    cloud.onHandler("POST", "/api/me/assist/*/attachment", [authorized, sites, server, uploads](const RecordedRequest &r) {
        if (!authorized(r))
            return unauthorized();
        const QString site = siteOfAssist(r);
        if (!sites->find(site))
            return CloudReply::status(404);
        const auto [fileName, bytes] = filePart(r);
        if (bytes.isEmpty())
            return CloudReply::json(Json{{"message", "Nessun file ricevuto"}}, 422);
        const bool pdf = fileName.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive);
        // A name of the server's own: nothing of the client's name reaches a path.
        static const QRegularExpression ending(QStringLiteral("\\.([A-Za-z0-9]{1,5})$"));
        const auto match = ending.match(fileName);
        const QString name = QStringLiteral("assist/up%1.%2")
                                 .arg(++*uploads)
                                 .arg(match.hasMatch() ? match.captured(1).toLower() : QStringLiteral("bin"));
        QByteArray mime = pdf ? QByteArray("application/pdf") : QByteArray("image/jpeg");
        for (const char *type : {"image/png", "image/webp"})
            if (!pdf && r.body.contains(QByteArray("Content-Type: ") + type))
                mime = type;
        // Routes change only between requests: this handler runs from the server's route list.
        QTimer::singleShot(0, server, [server, site, name, bytes, mime] { keep(*server, site, name, bytes, mime); });
        return CloudReply::json(Json{{"name", name.toStdString()}, {"mime", mime.toStdString()}, {"kind", pdf ? "pdf" : "image"}});
    });
}
