// The restart routines (_REDOIT, FAIL, SHOW_QUIT) as the main loop and the menus call
// them. They live in the engine's layer so that the designer, the query step and the
// label flow, which sit below app, restart a pass the same way.
#pragma once

#include "engine/restart.h"

namespace kaveld::app {

using engine::bind_restart;
using engine::fail;
using engine::redoit;
using engine::show_quit;
using engine::unbind_restart;

}  // namespace kaveld::app
