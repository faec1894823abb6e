#include "keyring_bus.h"

// Apart from the plug-in's Qt code: GLib's headers use Qt's keywords as names.
#include <gio/gio.h>

void keepRunningWhenTheBusCloses()
{
    // GLib ends the process when the shared session bus closes. The keyring's thread made that
    // connection, so it would take the whole program (or a test that stops its private bus)
    // down; keyring calls fail instead and the session stays in memory. GLib keeps the shared
    // connection only while someone holds it: held here for the life of the process, so the
    // keyring library gets this one.
    static GDBusConnection *bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (bus)
        g_dbus_connection_set_exit_on_close(bus, FALSE);
}
