// Prints what the keyring on this process's session bus holds for each key given, one a line
// (an empty line for none), read through the program's own secure-storage plug-in. The real
// program's test reads with it a keyring that scripts/run started on a bus of its own, which
// the test process itself, bound to its first bus, cannot reach.
#include <QCoreApplication>

#include <cstdio>

#include "real_program.h"

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    qunsetenv("XDG_CURRENT_DESKTOP");
    qv::test::ProgramKeyring keyring;
    try {
        for (const QString &key : app.arguments().mid(1))
            std::printf("%s\n", keyring.read(key).toUtf8().constData());
    } catch (...) {
        std::fprintf(stderr, "read_keyring: the keyring did not answer\n");
        return 1;
    }
    return 0;
}
