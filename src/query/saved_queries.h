// The saved-queries table "QUERIES.DBF": one record per query saved from the builder,
// DBF the alias of the table it was built for, DES the operator's description, FQUERY the
// query text.
//
//   FIELD   TYPE  WIDTH  CONTENT
//   DBF     C     12     alias of the queried table, upper case, cut to 12 characters
//   DES     C     30     description (upper case as typed)
//   FQUERY  C     220    the query text
//
// The file is found in any letter case and created (as "queries.dbf") on the first save.
// It is open only while a query is saved or restored, in work area 10 (or the lowest free
// one when area 10 holds a table). A save appends under the table layer's append lock, so
// two workstations saving at once both keep their query, and a reader never sees half a
// record. A file that is not such a table (fields missing, of another type or width, not
// a table at all) is refused with a message naming it and the problem, and left as it is.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/tables/table.h"
#include "platform/tables/work_areas.h"

namespace kaveld::query {

inline constexpr std::string_view queries_file = "queries.dbf";
inline constexpr std::string_view queries_structure = "DBF,C,12:DES,C,30:FQUERY,C,220";
inline constexpr int queries_area = 10;
inline constexpr std::size_t alias_width = 12;

// The DBF value a table's alias is saved and found under: upper case, its first 12
// characters (aliases made from Linux file names are often longer).
std::string alias_key(std::string_view alias);

// What is wrong with `table` as a saved-queries table ("" when nothing is): names the
// file and the problem.
std::string queries_table_problem(const platform::Table& table);

struct SavedQuery {
  std::string des;     // as stored, 30 characters
  std::string fquery;  // as stored, blanks kept
};

// The records of a checked saved-queries table saved for `alias` (DBF trimmed and in upper
// case equal to alias_key(alias)), in table order; deleted records are left out.
// TableError for a record the table cannot read.
std::vector<SavedQuery> queries_for(platform::Table& table, std::string_view alias);

// The outcome of a save or of reading the saved queries.
struct SavedOutcome {
  enum class Status { ok, no_file, refused } status = Status::ok;
  std::string message;              // when refused: the file and the problem
  std::vector<SavedQuery> queries;  // the queries read
};

// Appends (alias_key(alias), des, fquery), creating the file first when there is none.
// The work area selected before is selected again.
SavedOutcome save_query(platform::WorkAreas& areas, std::string_view alias, std::string_view des,
                        std::string_view fquery);

// The saved queries for `alias`; no_file when there is no saved-queries file. The work
// area selected before is selected again.
SavedOutcome saved_queries(platform::WorkAreas& areas, std::string_view alias);

}  // namespace kaveld::query
