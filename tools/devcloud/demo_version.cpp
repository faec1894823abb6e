// The lowest client version the demo cloud accepts.

#include "devcloud.h"

using namespace devcloud;

QV_DEVCLOUD_ROUTES(version) { cloud.on("GET", "/api/config/app", CloudReply::json(Json{{"minVersion", "1.0.0"}})); }
