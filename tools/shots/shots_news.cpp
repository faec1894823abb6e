// News and events: the list with each pill, the empty list, the editor of a new item and of an
// event, and the delete dialog.

#include <QPointer>

#include "features/news/news_editor_sheet.h"
#include "features/news/news_page.h"
#include "shooter.h"

using namespace qv;
using namespace qv::shots;

namespace {

const char *kNews = "/api/me/sites/demo-ristorante/news";
QPointer<NewsPageState> g_page;

Json items()
{
    return Json::array({Json{{"id", "n1"}, {"kind", "news"}, {"status", "published"}, {"title", "Menu d'autunno con funghi e castagne"},
                             {"body", "Tagliatelle ai porcini e castagnaccio."}, {"expiresAt", "2025-03-23T22:59:59.000Z"}},
                        Json{{"id", "n2"}, {"kind", "event"}, {"status", "draft"}, {"title", "Serata jazz in cortile con aperitivo e musica dal vivo fino a tardi"},
                             {"body", "Musica dal vivo."}, {"startsAt", "2025-03-14T19:30:00.000Z"}, {"location", "Cortile interno"}},
                        Json{{"id", "n3"}, {"kind", "event"}, {"status", "published"}, {"title", "Festa di primavera"}, {"body", ""}},
                        Json{{"id", "n4"}, {"kind", "news"}, {"status", "archived"}, {"title", "Chiusi per ferie ad agosto"},
                             {"body", "Riapriamo il 25 agosto."}}});
}

QVariantMap newsList(Fixture &f, const Json &list)
{
    signIn(f);
    f.cloud.on("GET", kNews, test::CloudReply::json(Json{{"items", list}}));
    auto *state = new NewsPageState(f.c, shotSite());
    g_page = state;
    QQmlEngine::setObjectOwnership(state, QQmlEngine::JavaScriptOwnership);
    settle(300);
    return {{QStringLiteral("pageState"), QVariant::fromValue(static_cast<QObject *>(state))}, {QStringLiteral("animated"), false}};
}

}  // namespace

QV_SHOTS(news)
{
    const QUrl page = module("features/news/NewsPage.qml");
    const auto full = [](Fixture &f) { return newsList(f, items()); };
    shooter.shoot(QStringLiteral("news-list"), page, full);
    shooter.shoot(QStringLiteral("news-empty"), page, [](Fixture &f) { return newsList(f, Json::array()); });
    shooter.shoot(QStringLiteral("news-new"), page, full, [](Fixture &) {
        g_page->openEditor();
        settle(100);
    });
    shooter.shoot(QStringLiteral("news-event"), page, full, [](Fixture &) {
        g_page->openEditor(QStringLiteral("n2"));
        settle(100);
    });
    shooter.shoot(QStringLiteral("news-published"), page, full, [](Fixture &) { g_page->openEditor(QStringLiteral("n1")); });
    shooter.shoot(QStringLiteral("news-delete"), page, full, [](Fixture &f) {
        g_page->openEditor(QStringLiteral("n4"));
        settle(300);
        auto *sheet = qobject_cast<NewsEditorSheetState *>(
            f.c.read(dialogsProvider)->top()->props().value(QStringLiteral("sheetState")).value<QObject *>());
        if (sheet)
            sheet->deleteItem();
    });
}
