#pragma once
// What a screen of the registry opens, for a test to compare with what was asked for. The state
// its factory made is ended and freed at once: nothing pushes the page here, so nothing else
// would free it.

#include "features/page/page_state.h"
#include "features/screens/screen_registry.h"

#include <memory>

namespace qv::test {

inline PageOpen screenOpen(Screen screen, state::Container &container, const UserSite &site)
{
    PageOpen open = openScreen(screen, container, site);
    if (std::unique_ptr<PageState> state{pageStateOf(open)}) {
        state->pageClosed();
        open.properties.remove(QStringLiteral("pageState"));
    }
    return open;
}

}  // namespace qv::test
