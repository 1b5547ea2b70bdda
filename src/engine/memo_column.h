// Memo columns: the memo text word-wrapped into lines of the memo width and written down
// the page under its heading, the report's other columns going on after its last line.
//
// Wrapping (as MEMOLINE wraps): a word that would cross the width starts the next line; a
// word longer than the width is broken at the width; the blanks at a wrap point stay at
// the end of the earlier line (cut off by the width); a hard return (CR LF) ends a line,
// and so does a lone CR or LF, which would otherwise break the report's own lines; a soft
// return (141, LF) is removed; a tab moves to the next multiple of 4. Every line is filled
// with blanks to the width. An empty text has no lines, and a line end at the very end of
// the text adds no empty line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/columns.h"
#include "engine/run_state.h"
#include "platform/runtime/runtime.h"

namespace kaveld::engine {

// The lines of `text` wrapped to `width` (at least 1), each exactly `width` long.
std::vector<std::string> memo_lines(std::string_view text, int width);

// The memo writing of PROC_FLDS for a memo of the side beginning at `position` on the
// line: no lines write memwide + padding blanks; otherwise each line and its padding,
// and between two lines a new line with blanks up to `position`. The line counter goes on
// by one for every memo line (the record's own line end adds one more); when it reaches
// the page length before a further memo line, the page breaks and the new page's headings
// end with blanks up to `position`, where the memo goes on. memprt is true meanwhile;
// chrout holds `position` and buffer its blanks.
void write_memo(platform::Runtime& runtime, RunState& state, Side side, std::string_view text,
                int position);

}  // namespace kaveld::engine
