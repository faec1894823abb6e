// The kit gallery, and the kit's dialogs, sheet and snack bar over it.

#include "core/qv_dialogs.h"
#include "core/qv_snackbar.h"
#include "shooter.h"

using namespace qv;
using namespace qv::shots;

QV_SHOTS(kit)
{
    const QUrl gallery = module("features/gallery/KitGalleryPage.qml");
    shooter.shoot(QStringLiteral("gallery"), gallery, {});
    shooter.shoot(QStringLiteral("gallery-full"), gallery, {}, {}, true);
    const QDate today(2025, 3, 3);
    const std::pair<const char *, std::function<void(Fixture &)>> overlays[] = {
        {"dialog-date",
         [today](Fixture &f) {
             fireAndForget(f.c.read(dialogsProvider)->pickDate(today.addDays(-10), today.addDays(60), today.addDays(4), today),
                           QStringLiteral("shots"));
         }},
        {"dialog-range",
         [today](Fixture &f) {
             fireAndForget(
                 f.c.read(dialogsProvider)->pickDateRange(today, today.addDays(90), {today.addDays(2), today.addDays(9)}, today),
                 QStringLiteral("shots"));
         }},
        {"dialog-time",
         [](Fixture &f) { fireAndForget(f.c.read(dialogsProvider)->pickTime(QTime(19, 30), 15), QStringLiteral("shots")); }},
        {"dialog-confirm",
         [](Fixture &f) {
             fireAndForget(f.c.read(dialogsProvider)
                               ->confirm(QStringLiteral("Eliminare l'ordine?"),
                                         QStringLiteral("L'ordine 118 sparisce anche dalla cucina."), QStringLiteral("Elimina"),
                                         QStringLiteral("Annulla"), true),
                           QStringLiteral("shots"));
         }},
        {"sheet",
         [](Fixture &f) {
             fireAndForget(f.c.read(dialogsProvider)->openSheet(shotsFile("SampleSheet.qml")), QStringLiteral("shots"));
         }},
        {"snackbar", [](Fixture &f) { f.c.read(snackbarProvider)->show(QStringLiteral("Ordine 118 salvato")); }},
    };
    for (const auto &[name, then] : overlays)
        shooter.shoot(QStringLiteral("gallery-") + QLatin1String(name), gallery, {}, then);
}
