#pragma once
// The screens' routes, one line each, defined beside each state class; the router lists them.

#include "features/page/page_state.h"

namespace qv {

PageRoute loginRoute();   // "/login"
PageRoute updateRoute();  // "/aggiorna"
PageRoute homeRoute();    // "/"

// Pages pushed with a site onto the shell's content stack, not reached by a path:
//   searchPage(container, site)            features/search/search_page.h  ("Cerca")
//   placeholderPage(title)                 features/placeholder/placeholder_page.h

}  // namespace qv
