#pragma once
// The screens' routes, one line each, defined beside each state class; the router lists them.

#include "features/page/page_state.h"

namespace qv {

PageRoute loginRoute();   // "/login"
PageRoute updateRoute();  // "/aggiorna"
PageRoute homeRoute();    // "/"

// Pages of a site, pushed onto the shell's content stack, are rows of the screen registry
// (features/screens/screen_registry.h), not paths.

}  // namespace qv
