#pragma once
// The cloud's synchronisation endpoints for devcloud's demo sites: a believable restaurant
// (rooms, tables, menu, open table orders, kitchen tickets, reservations) and a salon's
// bookings, which change as the client's queued operations arrive.

#include <functional>

#include "fake_cloud.h"

namespace devcloud {

using Authorized = std::function<bool(const qv::test::RecordedRequest &)>;

// GET /api/me/sites/{siteId}/sync and POST /api/me/sites/{siteId}/sync/ops.
void scriptSync(qv::test::FakeCloud &cloud, Authorized authorized);

}  // namespace devcloud
