#pragma once
// Every site page the shell, the dashboard, the search, the account block and notifications
// open: one row per screen, with its tab key, title, icons, module gate and the factory of its
// page. A screen is named by its enum value everywhere, so a misspelt name does not compile; the
// words that come from outside (notifications, stored lock settings) resolve through the row keys.

#include <QList>
#include <QString>

#include <optional>

#include "base/container.h"
#include "features/page/page_state.h"
#include "models/user_site.h"

namespace qv {

enum class Screen {
    Comande,
    Mail,
    Agenda,
    Tavoli,
    Orders,
    Reservations,
    Whatsapp,
    News,
    Viaggi,
    Clienti,
    Contacts,
    Assistant,
    Printers,
    Search,
    Menu,
    Voce,
    Presence,
    SearchPerformance,
    Modules,
    Alexa,
};

// A screen's page for a site, ready to push; the screen's own header declares it.
using ScreenFactory = PageOpen (*)(state::Container &container, const UserSite &site);

struct ScreenRow {
    Screen screen;
    QString key;        // the word of notifications and lock settings; the rail's key for a tab
    QString title;      // the section's name (the placeholder's header)
    QString icon;       // outlined form
    QString selectedIcon;
    QString tabLabel;   // the rail's label; empty when the screen is no rail tab
    bool (*gate)(const UserSite &site);
    ScreenFactory open;  // none while the screen is not in this version yet
};

// Every row; the rail's tabs in their order among them.
const QList<ScreenRow> &screenRows();
const ScreenRow &screenRow(Screen screen);
// The row of a key word; none for a word no screen has.
const ScreenRow *screenRowForKey(const QString &key);
// Whether the site has the screen (its modules and role).
bool screenAllowed(Screen screen, const UserSite &site);
// The screen's page, or the placeholder under its title while it has none.
PageOpen openScreen(Screen screen, state::Container &container, const UserSite &site);

}  // namespace qv
