// The trips showcase: the list (a sheet still written from a PDF, each pill), the empty list,
// the editor of a new trip and of a priced one with a price that is not whole, and the delete
// dialog.

#include <QPointer>

#include "features/viaggi/trip_editor_sheet.h"
#include "features/viaggi/viaggi_page.h"
#include "shooter.h"

using namespace qv;
using namespace qv::shots;

namespace {

const char *kTrips = "/api/me/sites/demo-agenzia/viaggi";
QPointer<ViaggiPageState> g_page;

UserSite agency()
{
    return UserSite::fromJson(Json{{"id", "demo-agenzia"}, {"businessType", "agenzia-viaggi"}, {"businessName", "Rotte Lontane Viaggi"},
                                   {"role", "owner"}, {"modules", Json::array({"viaggi"})}});
}

Json trips()
{
    return Json::array({Json{{"id", "t1"}, {"status", "draft"}, {"source", "ai-pdf"}, {"title", "Viaggio in elaborazione…"}},
                        Json{{"id", "t2"}, {"status", "published"}, {"source", "manual"}, {"title", "Crociera nei fiordi norvegesi"},
                             {"destination", "Fiordi norvegesi"}, {"country", "Norvegia"}, {"category", "crociera"},
                             {"summary", "Otto giorni tra cascate e ghiacciai."}, {"description", "Partenza da Kiel, pensione completa."},
                             {"priceFromCents", 129950}, {"durationDays", 8}, {"departureCity", "Milano"}, {"period", "giugno–agosto"}},
                        Json{{"id", "t3"}, {"status", "draft"}, {"source", "manual"}, {"title", "Weekend alle terme"},
                             {"category", "benessere"}, {"priceFromCents", 28900}, {"durationDays", 2}}});
}

QVariantMap tripList(Fixture &f, const Json &list)
{
    signIn(f);
    f.cloud.on("GET", kTrips, test::CloudReply::json(Json{{"trips", list}}));
    auto *state = new ViaggiPageState(f.c, agency());
    g_page = state;
    QQmlEngine::setObjectOwnership(state, QQmlEngine::JavaScriptOwnership);
    settle(300);
    return {{QStringLiteral("pageState"), QVariant::fromValue(static_cast<QObject *>(state))}, {QStringLiteral("animated"), false}};
}

TripEditorSheetState *openSheet(Fixture &f, const QString &id)
{
    g_page->openEditor(id);
    settle(300);
    return qobject_cast<TripEditorSheetState *>(f.c.read(dialogsProvider)->top()->props().value(QStringLiteral("sheetState")).value<QObject *>());
}

}  // namespace

QV_SHOTS(viaggi)
{
    const QUrl page = module("features/viaggi/ViaggiPage.qml");
    const auto full = [](Fixture &f) { return tripList(f, trips()); };
    shooter.shoot(QStringLiteral("viaggi-list"), page, full);
    shooter.shoot(QStringLiteral("viaggi-empty"), page, [](Fixture &f) { return tripList(f, Json::array()); });
    shooter.shoot(QStringLiteral("viaggi-new"), page, full, [](Fixture &f) { openSheet(f, {}); });
    shooter.shoot(QStringLiteral("viaggi-edit"), page, full, [](Fixture &f) { openSheet(f, QStringLiteral("t2")); });
    shooter.shoot(QStringLiteral("viaggi-delete"), page, full, [](Fixture &f) {
        if (TripEditorSheetState *sheet = openSheet(f, QStringLiteral("t3")))
            sheet->deleteTrip();
    });
}
