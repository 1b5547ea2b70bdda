// What the review screen shows of a definition, as lines of text for scripts and for
// people checking a folder of definitions (`kaveld show`). One item a line, its name
// first, the values separated by tabs:
//
//   description  TEXT
//   type         S1 | R1 | R2
//   primary      TABLE  TAG                (TAG empty for the natural order)
//   secondary    TABLE  TAG                (two-table reports only)
//   title1       TEXT
//   title2       TEXT
//   page         LENGTH  LEFT-MARGIN  WIDTH  MEMO-WIDTH  SPACING
//   compressed   Y | N
//   subtotals    Y | N
//   column       primary|secondary  N  NAME  HEADING  WIDTH  DECIMALS  total|-  field|calculated
//   query        TEXT                      (empty when every record is selected)
//
// Texts are trimmed; a tab or a line break inside one is shown as a blank. WIDTH is the column's
// printed width as a run lays it out from the field table the definition holds (the wider of field
// and heading, a totalled number wider by the total's room, 13 for a calculated column, the memo
// width for a memo).
#pragma once

#include <string>
#include <vector>

#include "engine/report_definition.h"

namespace kaveld::saved {

std::vector<std::string> describe_definition(const engine::ReportDefinition& def);

}  // namespace kaveld::saved
