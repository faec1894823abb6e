#pragma once
// The environment for starting the real program away from the user's files, keyring and
// cloud: a private home, no session bus, and both API endpoints on the given origin (a
// closed loopback port unless a test serves one). Header-only: the start-up benchmark uses it too.

#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

namespace qv::test {

inline QProcessEnvironment isolatedEnvironment(const QTemporaryDir &home,
                                               const QString &apiOrigin = QStringLiteral("http://127.0.0.1:9"))
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
               QStringLiteral("unix:path=") + home.filePath(QStringLiteral("nessun-bus")));
    env.insert(QStringLiteral("QUORVEL_API_PROD"), apiOrigin);
    env.insert(QStringLiteral("QUORVEL_API_DEV"), apiOrigin);
    return env;
}

}  // namespace qv::test
