// Imports the app's static QML module into every test.
#include <QtQml/qqmlextensionplugin.h>
Q_IMPORT_QML_PLUGIN(QuorvelPlugin)
