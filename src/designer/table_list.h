// The tables a report can be made from: the ".DBF" files of the current directory (the
// extension in any letter case), without the system's own tables, and the boxed list the
// operator picks the primary or the secondary table from.
//
// Listing reads the directory only: no table is opened or read, so a directory of many
// or large tables lists as fast as its entries can be read.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "designer/design_session.h"

namespace kaveld::designer {

struct TableNames {
  std::size_t found = 0;           // ".DBF" files, the system tables counted
  std::vector<std::string> names;  // the report tables, as the directory holds the names
};

// The regular files of `folder` whose names end in ".DBF" in any letter case, without
// "FORM.DBF", "QUERIES.DBF" and "KAVELD.DBF" (in any letter case either), sorted in
// ascending order of their upper-case names (ties in byte order).
TableNames table_names(std::string_view folder = ".");

// The list with its two boxes under the screen title `title` (row 1) and "ENTER Selects
// File" on row 24: the chosen name, "" after Escape or for an empty list. Long lists
// scroll inside the box.
std::string choose_table(DesignSession& session, std::string_view title,
                         const std::vector<std::string>& names);

}  // namespace kaveld::designer
