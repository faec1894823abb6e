#pragma once
// The app's one print service and the automatic printing of new kitchen tickets per site.

#include <QString>

#include <memory>

#include "base/container.h"
#include "printing/print_service.h"
#include "state/offline_actions_provider.h"
#include "state/offline_providers.h"

namespace qv {

// Made again, with no tickets in hand, when the local store or the offline actions are.
extern const state::Provider<std::shared_ptr<PrintService>> printServiceProvider;

// While watched (the home shell watches its site's entry), a pass at once and one after every
// change of the site's tickets, one at a time; gone when nobody watches it.
extern const state::StreamFamily<QString, AutoPrintPass> autoPrintProvider;

}  // namespace qv
