// settings_check: the client's own reading of the settings file and the QUORVEL_* variables.
// Prints the diagnostic lines the client would print and the endpoints it would use; the exit
// code is 0 when a usable API endpoint is configured, 3 when the built-in ones would be used.

#include <QCoreApplication>

#include <cstdio>

#include "core/config.h"

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const qv::AppSettings settings = qv::AppSettings::load();
    std::printf("apiProd=%s\napiDev=%s\n", qPrintable(settings.apiProd), qPrintable(settings.apiDev));
    return settings.endpointConfigured ? 0 : 3;
}
