#pragma once
// The line's configuration ("Centralino").

#include "features/page/page_state.h"
#include "models/user_site.h"

namespace qv {

PageOpen voceConfigPage(state::Container &container, const UserSite &site);

}  // namespace qv
