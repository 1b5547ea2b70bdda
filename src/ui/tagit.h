// TAGIT: the record-tagging browser. The records of the current work area are browsed in
// a window with a mark column in front; Space tags or untags the current record in the
// caller's tag list (tag_list.h), Escape ends.
//
// Screen: the window (4, 5)-(20, 75) in c_popcol; on row 5 from column 10 the help line
// (the four arrows, then "SPACE to tag" and "ESCAPE to quit"); on row 6 a single-line rule
// from column 6 to 74, where "[TAGGED    ]" or "[NOT TAGGED]" at column 50 tells the state
// of the current record; the browse in rows 7-19, columns 6-74. The mark column, headed
// by the check mark (code page 437 251), shows it for tagged records through the
// expression iif(is_it_tag(recno()) ,'X',' ') (X the mark), so a record's mark changes when
// its row is next drawn. A record that would pass the list's size is refused with the
// message "Maximum records tagged".
#pragma once

#include <span>
#include <string>

#include "platform/runtime/runtime.h"
#include "ui/tag_list.h"
#include "ui/toolkit.h"

namespace kaveld::ui {

// TAGIT(TAGGED [, FIELDS [, FLD_NAM]]): no fields: a column for every field of the table,
// headed by its name; otherwise the given column texts, headed by the given headings (the
// texts themselves past their end). True when the browse ran; false when no table is open
// in the current work area or a column text does not compile (a message says which).
// IS_IT_TAG answers from `tagged` while the browse runs. `toolkit` draws on `runtime`'s
// console.
bool tagit(platform::Runtime& runtime, Toolkit& toolkit, TagList& tagged,
           std::span<const std::string> fields = {}, std::span<const std::string> headings = {});

}  // namespace kaveld::ui
