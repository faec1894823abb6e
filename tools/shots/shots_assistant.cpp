// The assistant's conversation in each of its looks (welcome, a whole conversation, waiting for
// an answer, attachments pending and uploading, a failed first load, the attach sheet), the
// picture viewer and the voice assistant page.

#include <QImage>
#include <QBuffer>
#include <QTemporaryDir>

#include "core/qv_dialogs.h"
#include "features/assistant/alexa_page.h"
#include "features/assistant/assistant_page.h"
#include "shooter.h"

using namespace qv;
using namespace qv::shots;

namespace {

const char *kThread = "/api/me/assist/demo-ristorante";
AssistantPageState *lastPage = nullptr;

Json msg(const char *id, const char *author, const char *body, Json meta = Json::object(), const char *kind = "text")
{
    return Json{{"id", id}, {"author", author}, {"body", body}, {"kind", kind}, {"meta", std::move(meta)},
                {"createdAt", "2025-03-10T09:00:00Z"}};
}

Json conversation()
{
    return Json::array(
        {msg("m1", "user", "Vorrei cambiare gli orari del sabato"),
         msg("m2", "ai",
             "Certo! Ecco gli orari del **sabato**:\n- Pranzo: 12:00–14:30\n- Cena: 19:00–23:00\n\nVuoi che la cena chiuda alle **22:00**?",
             Json::object(), "confirm_edit"),
         msg("m3", "user", "Si possono ricevere prenotazioni dal sito?"),
         msg("m4", "ai", "Sì: con il modulo **Prenotazioni** i clienti prenotano dal sito e tu confermi dall'app.",
             Json{{"moduleId", "prenotazioni"}}, "module_suggestion"),
         msg("m5", "user", "Come cambio le foto della galleria? Questa è la sala nuova",
             Json{{"attachments", Json::array({Json{{"name", "sala.png"}, {"mime", "image/png"}, {"kind", "image"}}})}}),
         msg("m6", "ai", "Ecco due guide che spiegano come fare:",
             Json{{"articles", Json::array({Json{{"title", "Aggiornare la galleria fotografica"}, {"url", "https://aiuto.quorvel.it/galleria"}},
                                            Json{{"title", "Formati e dimensioni delle immagini"}, {"url", "https://aiuto.quorvel.it/immagini"}}})}}),
         msg("m7", "user", "Ti mando anche il menù nuovo",
             Json{{"attachments", Json::array({Json{{"name", "menu.pdf"}, {"mime", "application/pdf"}, {"kind", "pdf"}}})}}),
         msg("m8", "admin", "Ciao, sono Giulia dello staff Quorvel: ho ricevuto il menù, lo pubblico entro oggi.")});
}

QByteArray salaPng()
{
    QImage image(800, 600, QImage::Format_RGB32);
    image.fill(QColor(0xE9, 0xDC, 0xC3));
    for (int y = 380; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            image.setPixelColor(x, y, QColor(0xB9, 0x8A, 0x5A));
    for (int y = 80; y < 280; ++y)
        for (int x = 60; x < 280; ++x) {
            image.setPixelColor(x, y, QColor(0xCF, 0xE3, 0xF1));
            image.setPixelColor(x + 460, y, QColor(0xCF, 0xE3, 0xF1));
        }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

void routePictures(Fixture &f)
{
    test::CloudReply picture = test::CloudReply::status(200, salaPng());
    picture.contentType = "image/png";
    f.cloud.on("GET", "/api/public/orders/catalog-photo/demo-ristorante/*", picture);
}

QVariantMap pushed(AssistantPageState *state)
{
    QQmlEngine::setObjectOwnership(state, QQmlEngine::JavaScriptOwnership);
    return {{QStringLiteral("page"), module("features/assistant/AssistantPage.qml")},
            {QStringLiteral("properties"),
             QVariantMap{{QStringLiteral("pageState"), QVariant::fromValue(state)}, {QStringLiteral("animated"), false}}}};
}

// The page over `thread` (or a failed read when it is null), after the first load.
QVariantMap pageWith(Fixture &f, const Json &messages, bool fails = false)
{
    signIn(f);
    routePictures(f);
    if (fails)
        f.cloud.on("GET", kThread, test::CloudReply::dropped());
    else
        f.cloud.on("GET", kThread, test::CloudReply::json(Json{{"id", "t1"}, {"messages", messages}}));
    lastPage = new AssistantPageState(f.c, shotSite(), new AssistPollTimer);
    lastPage->load();
    settle(400);
    return pushed(lastPage);
}

// A file to upload, kept for the run.
QString uploadFile()
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("foto.jpg"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write("x");
    return path;
}

void attach(Fixture &f, int count)
{
    for (int i = 0; i < count; ++i) {
        const std::string name = i == 1 ? "menu.pdf" : "foto" + std::to_string(i) + ".jpg";
        f.cloud.clearRoutes();
        routePictures(f);
        f.cloud.on("POST", "/api/me/assist/demo-ristorante/attachment",
                   test::CloudReply::json(Json{{"name", name}, {"mime", i == 1 ? "application/pdf" : "image/jpeg"},
                                               {"kind", i == 1 ? "pdf" : "image"}}));
        lastPage->uploadPath(uploadFile(), QString::fromStdString(name), QStringLiteral("image/jpeg"));
        settle(200);
    }
}

}  // namespace

QV_SHOTS(assistant)
{
    const QUrl frame = shotsFile("PushedFrame.qml");
    shooter.shoot(QStringLiteral("assistant-welcome"), frame, [](Fixture &f) { return pageWith(f, Json::array()); });
    shooter.shoot(QStringLiteral("assistant-conversation"), frame, [](Fixture &f) { return pageWith(f, conversation()); });
    shooter.shoot(QStringLiteral("assistant-waiting"), frame, [](Fixture &f) {
        Json messages = conversation();
        messages.push_back(msg("m9", "user", "Grazie! E per la promozione di Pasqua?"));
        return pageWith(f, messages);
    });
    shooter.shoot(QStringLiteral("assistant-pending"), frame, [](Fixture &f) {
        QVariantMap page = pageWith(f, Json::array({conversation()[0], conversation()[1]}));
        attach(f, 3);
        lastPage->setText(QStringLiteral("Ecco le foto del nuovo dehors e il menù"));
        return page;
    });
    shooter.shoot(QStringLiteral("assistant-uploading"), frame, [](Fixture &f) {
        QVariantMap page = pageWith(f, Json::array({conversation()[0], conversation()[1]}));
        attach(f, 1);
        f.cloud.on("POST", "/api/me/assist/demo-ristorante/attachment", test::CloudReply::held(test::CloudReply::status(500)));
        lastPage->uploadPath(uploadFile(), QStringLiteral("dehors.jpg"), QStringLiteral("image/jpeg"));
        settle(100);
        return page;
    });
    shooter.shoot(QStringLiteral("assistant-failed"), frame, [](Fixture &f) { return pageWith(f, Json(), true); });
    shooter.shoot(QStringLiteral("assistant-attach-sheet"), frame, [](Fixture &f) { return pageWith(f, Json::array()); },
                  [](Fixture &) {
                      lastPage->openAttachMenu();
                      settle(300);
                  });
    shooter.shoot(QStringLiteral("assistant-image"), frame, [](Fixture &f) {
        signIn(f);
        routePictures(f);
        return QVariantMap{{QStringLiteral("page"), module("features/assistant/ImageViewer.qml")},
                           {QStringLiteral("properties"),
                            QVariantMap{{QStringLiteral("address"),
                                         f.cloud.apiBase() + QStringLiteral("/public/orders/catalog-photo/demo-ristorante/sala.png")}}}};
    });
    shooter.shoot(QStringLiteral("assistant-alexa"), frame, [](Fixture &f) {
        auto *state = new AlexaPageState(f.c);
        QQmlEngine::setObjectOwnership(state, QQmlEngine::JavaScriptOwnership);
        return QVariantMap{{QStringLiteral("page"), module("features/assistant/AlexaPage.qml")},
                           {QStringLiteral("properties"), QVariantMap{{QStringLiteral("pageState"), QVariant::fromValue(state)}}}};
    });
}
