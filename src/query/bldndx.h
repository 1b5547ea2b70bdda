// BLDNDX: the report index builder. On the table the main loop's table list opened, the
// operator picks the fields the key is made of (in order, the same one again if wanted),
// may restrict the tag to the records a query selects, names the tag, and the builder
// writes it into the table's own compound index (the .CDX of the table's base name,
// created when the table has none), replacing a tag of the same name. Reports then
// subtotal on the tag's key and find secondary records by it.
//
// The table is held exclusively for reading and writing for the whole dialogue, so no
// other workstation uses it while its index changes; a table held elsewhere is refused
// with "FILE OPEN FAILED - " and nothing changes. The new index is written beside the old
// one and renamed over it, so a build that fails (a key that cannot be evaluated on some
// record, a full disk, the program killed) leaves the old index as it was.
//
// Screen: the field window on rows 4-18, columns 20-60, and the key window on rows 20-23,
// columns 5-76, showing the key built so far; the questions " Create Index Scope" and
// "Create this index now ? ", then "Name of index: "; the wait box shows how many records
// have been read while the tag is built.
#pragma once

#include <string>
#include <vector>

#include "engine/report_context.h"
#include "platform/tables/work_areas.h"

namespace kaveld::query {

// The piece a picked field adds to the key, by its type: C the name, D "dtos(NAME)",
// N "nbr2str(NAME)", L iif(NAME,"T","F"); nothing for a memo, or for a type no key can be
// made of.
std::string key_piece(const platform::FieldInfo& field);

// BLDNDX([fields]): runs the builder on the table open in the current work area (its file
// name in def.dbf01), offering `fields` (all of the table's fields, in table order, when
// empty). Returns the tag name written, "" when none was. On every way out every table is
// closed and the exclusive-open setting is off; a refused open has also asked for a
// restart (control.redo), as FAIL does.
std::string bldndx(engine::ReportContext& context, const std::vector<std::string>& fields = {});

}  // namespace kaveld::query
