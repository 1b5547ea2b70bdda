// The query builder's parts (query_builder.h is the interface): one object for one call of
// QUERY(), holding the queried table's place, the fields sorted by type, the query in hand
// and the screen it restores. Its entries live in builder.cpp (the menu, building, edit),
// value_entry.cpp, count.cpp, viewer.cpp and save_restore.cpp.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/tables/work_areas.h"
#include "query/query_builder.h"
#include "query/query_text.h"

namespace kaveld::query::detail {

// Thrown from a wait after which the queried table is gone (a restart closed it): the
// builder then returns at once.
struct TableGone {};

class Builder {
 public:
  Builder(QueryContext& context, std::string query);
  std::string run();

  // The menu loop's entries.
  void build(bool add);
  void count();
  void view();
  void save();
  void restore();
  void edit();

 private:
  platform::Runtime& runtime() { return context_.runtime; }
  platform::Console& console() { return context_.runtime.console(); }
  platform::WorkAreas& areas() { return context_.runtime.areas(); }
  ui::ToolkitSettings& settings() { return context_.toolkit.settings(); }
  // The queried area, after checking that it still holds the table (TableGone if not).
  platform::WorkArea& area();
  void select_area();
  void go_top();  // the top of the table's order, or the message when its index is damaged

  void sort_fields();  // Q_ALT_BLD
  void draw_frames();
  int main_menu(int initial);
  void say_query();  // Q_SAY_CON

  // Steps 2-8 of building: conditions added until the connector menu says DONE.
  void build_conditions(std::string connector);
  int connector_menu();  // QU_ANDOR: 0 for DONE or Escape, else the connector's number
  // Q_FLD_GET: the chosen field's position (from 1), 0 on Escape.
  int pick_field();
  std::string pick_operator(char type);                    // Q_OPS_GET: "" on Escape
  std::string pick_same_type(char type);                   // Q_ALT_GET: "" when none
  bool condition_for(int position, Condition& condition);  // steps 3-7 of building
  void value_entry(const platform::FieldInfo& field, Condition& condition);
  void current_value(const platform::FieldInfo& field);  // Q_CURR_GET (F3)
  // The query text checked as the table layer types it; false (with the messages) when
  // it does not suit this table.
  bool fits_table(const std::string& text, bool edited);
  // A query that failed on the current record, in its evaluation or in reading the
  // record's files: the message box, after which the builder goes on.
  void show_query_failure(const std::exception& error);

  QueryContext& context_;
  std::string query_;
  int area_number_ = 0;
  bool index_fault_told_ = false;
  std::uint64_t serial_ = 0;
  std::string alias_;
  std::uint32_t start_recno_ = 0;
  bool had_record_ = false;
  std::vector<platform::FieldInfo> fields_;
  std::array<std::vector<std::string>, 4> lists_;  // C, N, D, L field names
};

// The queried area in record order for a count or a view; its index order comes back
// however the work ends (unless a restart closed the table meanwhile).
class RecordOrderFor {
 public:
  RecordOrderFor(platform::WorkAreas& areas, int area);
  ~RecordOrderFor();
  RecordOrderFor(const RecordOrderFor&) = delete;
  RecordOrderFor& operator=(const RecordOrderFor&) = delete;

 private:
  platform::WorkAreas& areas_;
  int area_;
  std::uint64_t serial_;
  int order_;
};

// The number as the builder's screens show a record number or a count: 10 wide.
std::string count_text(std::uint64_t n);

// The list of `type`'s fields among the four (C N D L); null for another type.
int list_index(char type);

}  // namespace kaveld::query::detail
