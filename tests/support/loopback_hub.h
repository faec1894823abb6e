#pragma once
// Hub settings for tests and pictures: the cash-desk server on 127.0.0.1 at a free port, and
// 127.0.0.1 as the machine's only address.

#include <QHostAddress>

#include <memory>

#include "base/clock.h"
#include "state/hub_providers.h"

namespace qv::test {

inline HubSettings loopbackHubSettings(std::shared_ptr<const Clock> clock)
{
    HubSettings settings;
    settings.server.address = QHostAddress(QStringLiteral("127.0.0.1"));
    settings.server.port = 0;
    settings.server.clock = std::move(clock);
    settings.addresses = [] { return QList<QHostAddress>{QHostAddress(QStringLiteral("127.0.0.1"))}; };
    return settings;
}

}  // namespace qv::test
