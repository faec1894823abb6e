#pragma once
// The screens' routes, one line each, defined beside each state class; the router lists them.

#include "features/page/page_state.h"

namespace qv {

PageRoute loginRoute();   // "/login"
PageRoute updateRoute();  // "/aggiorna"
PageRoute homeRoute();    // "/"

}  // namespace qv
