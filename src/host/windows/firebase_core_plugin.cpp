#include "firebase_core_plugin.h"

// Push messaging is off on Windows and the app never calls this plug-in here; it is registered
// like the others so that the engine knows every plug-in the app was built with, and it serves
// nothing.
void quorvel_plugin_firebase_core_register(QvRegistrar *registrar) { (void)registrar; }
