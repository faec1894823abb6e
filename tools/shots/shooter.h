#pragma once
// The shots tool's frame: a container wired as the app wires it (Fixture), a window per frame
// that renders a page to a PNG file at each size (Shooter), and the helpers that more than one
// group of shots uses. Each group lives in a shots_*.cpp of its own and registers itself:
//
//   QV_SHOTS(home) { shooter.shoot(QStringLiteral("home-picker"), module("..."), setup); }
//
// The program runs every registered group in name order.

#include <QDir>
#include <QList>
#include <QPointer>
#include <QQmlEngine>
#include <QSize>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "base/clock.h"
#include "base/container.h"
#include "fake_cloud.h"
#include "models/user_site.h"
#include "offline/local_store.h"
#include "test_engine.h"

class QQuickItem;

namespace qv {
class HomeGateState;
}

namespace qv::shots {

// Runs the event loop for `ms`, so a page's answers and animations land before the picture.
void settle(int ms);

// One window size ("1920x1080") for every shot instead of the desktop and phone ones, named by
// it (NAME-1920x1080.png); false when the text is no size.
bool useSize(const QString &text);

// A container as the app wires it, on in-memory channels and a cloud on loopback.
struct Fixture {
    test::FakeCloud cloud;
    std::shared_ptr<test::FakeChannels> channels = std::make_shared<test::FakeChannels>();
    std::shared_ptr<ManualClock> clock;
    state::Container c;

    Fixture();
};

class Shooter {
public:
    Shooter(QDir out, QString only);

    QQmlEngine &engine() { return m_engine; }
    int failures() const { return m_failures; }
    QStringList written() const { return m_written; }

    // Prepares the page's state for one frame; may be empty.
    using Setup = std::function<QVariantMap(Fixture &)>;
    // After the page is shown (open a dialog, show a message).
    using Then = std::function<void(Fixture &)>;

    // Writes NAME-desktop.png and NAME-phone.png (those --only lets through). With `fullHeight`
    // the window grows to the page's `fullHeight` property.
    void shoot(const QString &name, const QUrl &page, const Setup &setup, const Then &then = {}, bool fullHeight = false);

private:
    QQuickItem *create(const QUrl &url, const QVariantMap &props, QQuickItem *parent);
    bool render(const QString &file, QSize size, const QUrl &url, const QVariantMap &props, Fixture &fixture, const Then &then,
                bool fullHeight);

    QQmlEngine m_engine;
    QDir m_out;
    QString m_only;
    int m_failures = 0;
    QStringList m_written;
};

// A page of the app's QML module, e.g. module("features/home/HomeGate.qml").
QUrl module(const char *path);
// A QML file of this tool's own folder (a frame around a piece that is no page).
QUrl shotsFile(const char *name);

// A local store of its own for the fixture, kept for the whole run.
std::shared_ptr<LocalStore> useStore(Fixture &f);

// A signed-in session, as a restored one.
void signIn(Fixture &f);

// The demo restaurant as the site a page is opened for.
UserSite shotSite();

// The sites' list entries of the demo restaurant and salon, as /api/me/sites answers them.
Json shotSite(const char *id, const char *name, const char *type, Json modules, const char *url);
Json shotRestaurant();
Json shotSalon();

// A kiosk lock on `site` that lets `allowed` tabs through.
void shotLock(LocalStore &store, const QString &site, const QStringList &allowed);

// The home gate of a signed-in account with `sites`, on a store of its own. `prepare` fills the
// store before the gate is made; `choice` is the chosen site ("" for none). `lastGate()` is
// the gate made last, for a Then that drives its shell.
QVariantMap homeGateWith(Fixture &f, const Json &sites, const QString &choice,
                         const std::function<void(LocalStore &)> &prepare = {}, bool failing = false);
HomeGateState *lastGate();

// Groups of shots, by name.
using Group = void (*)(Shooter &);
const std::map<std::string, Group> &groups();

struct Registrar {
    Registrar(const char *name, Group group);
};

}  // namespace qv::shots

#define QV_SHOTS(name)                                                                                                           \
    static void qvShots_##name(::qv::shots::Shooter &shooter);                                                                   \
    static const ::qv::shots::Registrar qvShotsRegistrar_##name(#name, &qvShots_##name);                                         \
    static void qvShots_##name([[maybe_unused]] ::qv::shots::Shooter &shooter)
