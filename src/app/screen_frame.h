// The screen frame of the report writer, drawn by the routines of the engine layer (where
// the engine's own screens use them too); named here for the program's dialogues.
#pragma once

#include "app/report_state.h"
#include "engine/screen_frame.h"

namespace kaveld::app {

using engine::alltrim;
using engine::arrow0;
using engine::arrow1;
using engine::center;
using engine::clear_gets;
using engine::clear_screen;
using engine::padc;
using engine::paint_title_rows;
using engine::plain_color;
using engine::say;
using engine::topl;
using engine::wincl;

}  // namespace kaveld::app
