// The PIN dialog over a locked tab: typing, a wrong PIN, the cool-down, the password way out.

#include "await.h"
#include "core/qv_dialogs.h"
#include "features/lock/pin_dialog.h"
#include "features/placeholder/placeholder_page.h"
#include "shooter.h"

using namespace qv;
using namespace qv::shots;

namespace {

// The PIN dialog over a tab, after `pins` were typed (each one in full).
QVariantMap pinDialogAfter(Fixture &f, QStringList pins, bool password = false)
{
    auto store = useStore(f);
    test::await(saveKioskConfig(store, QStringLiteral("demo-ristorante"), kioskWithPin({QStringLiteral("tavoli")}, "2580")));
    fireAndForget(kioskGate(f.c, QStringLiteral("demo-ristorante")), QStringLiteral("shots"));
    settle(150);
    QvDialogRequest *top = f.c.read(dialogsProvider)->top();
    auto *model = top ? qobject_cast<PinDialogState *>(top->props().value(QStringLiteral("model")).value<QObject *>()) : nullptr;
    if (model) {
        for (const QString &pin : pins)
            for (QChar d : pin)
                model->pressDigit(d.digitValue());
        if (password)
            model->forgotPin();
    }
    const PageOpen tab = placeholderPage(QStringLiteral("Tavoli"));
    QVariantMap props = tab.properties;
    props.insert(QStringLiteral("animated"), false);
    return props;
}

}  // namespace

QV_SHOTS(pin)
{
    const QUrl placeholder = module("features/placeholder/PlaceholderPage.qml");
    shooter.shoot(QStringLiteral("pin-dialog"), placeholder, [](Fixture &f) { return pinDialogAfter(f, {"25"}); });
    shooter.shoot(QStringLiteral("pin-dialog-wrong"), placeholder, [](Fixture &f) { return pinDialogAfter(f, {"1111"}); });
    shooter.shoot(QStringLiteral("pin-dialog-cooldown"), placeholder, [](Fixture &f) {
        return pinDialogAfter(f, {"1111", "1234", "0000"});
    });
    shooter.shoot(QStringLiteral("pin-dialog-password"), placeholder, [](Fixture &f) { return pinDialogAfter(f, {}, true); });
}
