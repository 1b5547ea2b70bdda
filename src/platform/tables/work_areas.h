// Numbered work areas (1..250), each with its table, alias, position and index.
//
// Movement follows the controlling order when the area's index has one, otherwise
// natural (record number) order. Deleted records are not skipped.
// After any wait (a dialogue, a key read) code must look an area up again: a restart
// can close every table.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/base/settings.h"
#include "platform/tables/record_order.h"
#include "platform/tables/table.h"

namespace kaveld::platform {

constexpr int max_work_areas = 250;

struct WorkArea {
  std::unique_ptr<Table> table;  // null when the area is empty
  std::string alias;             // upper case
  std::uint32_t recno = 0;       // LASTREC()+1 at end of file, as RECNO() shows it
  bool eof = true;
  bool bof = true;
  bool found = false;
  std::unique_ptr<AttachedIndex> index;  // the table's compound index, when it has one

  bool used() const { return table != nullptr; }
  RecordOrder* order() const { return index ? index->controlling() : nullptr; }

  void go_top();
  void go_bottom();
  void go_to(std::uint32_t recno);
  // Moves n records in the current order (negative: backwards). Past the end sets EOF
  // and stands on the phantom record; before the first sets BOF and stands on the first.
  void skip(std::int64_t n = 1);
  // Stands on `recno` as found by an order (0: end of file) and loads it.
  void settle(std::uint32_t recno);
  // From the current record on, the first record (in the current order) for which
  // `condition` holds; sets found and returns it.
  bool locate(const std::function<bool()>& condition, bool from_top = true);
  bool continue_locate(const std::function<bool()>& condition);
};

class WorkAreas {
 public:
  explicit WorkAreas(const Settings& settings) : settings_(settings) {}

  // DBUSEAREA: opens `path` in the current area (or the lowest free one when new_area),
  // with alias (the base name in upper case when empty). shared < 0 takes setting 8.
  // On failure sets NETERR(), leaves the area empty and returns false; `message` says why.
  bool use(const std::string& path, bool new_area, const std::string& alias, int shared,
           bool read_only, std::string* message = nullptr);

  int selected() const { return selected_; }  // SELECT()
  void select(int area);                      // DBSELECTAR
  // The area holding alias (case-insensitive), or 0.
  int find_alias(std::string_view alias) const;
  WorkArea& area(int n);  // 1..max_work_areas
  WorkArea& current() { return area(selected_); }
  bool neterr() const { return neterr_; }
  void close(int area);  // DBCLOSEARE on that area
  void close_all();      // DBCLOSEALL
  const Settings& settings() const { return settings_; }

  // Opens a table's compound index when its table opens (installed by the index layer,
  // which sits above this one); returns null when the table has none.
  using IndexOpener = std::function<std::unique_ptr<AttachedIndex>(Table& table)>;
  void set_index_opener(IndexOpener opener) { index_opener_ = std::move(opener); }

 private:
  const Settings& settings_;
  WorkArea areas_[max_work_areas + 1];
  int selected_ = 1;
  bool neterr_ = false;
  IndexOpener index_opener_;
};

}  // namespace kaveld::platform
