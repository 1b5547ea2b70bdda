// Numbered work areas (1..250), each with its table, alias, position and index.
//
// Movement follows the controlling order when the area's index has one, otherwise
// natural (record number) order. Deleted records are not skipped. After every movement
// the table's record buffer holds the current record (a blank one at end of file), so
// expressions can read fields at once.
//
// One area, from open to close:
//
//                 use() fails: area stays EMPTY, NETERR() true
//              +-----+
//              v     |
//           +-------+    use() ok: go_top()     +-----------------------------+
//           | EMPTY | ------------------------> | OPEN, positioned (below)    |
//           +-------+ <------------------------ |                             |
//                      close(), close_all(),    +-----------------------------+
//                      use() in the same area
//
// Positions of an open area, as RECNO() EOF() BOF() show them:
//
//   ON RECORD   recno 1..LASTREC()   eof .F.  bof .F.
//   AT BOF      the first record     eof .F.  bof .T.   (moved back before the first)
//   AT EOF      LASTREC()+1, blank   eof .T.  bof .F.   (moved past the last)
//   NOTHING     LASTREC()+1, blank   eof .T.  bof .T.   (no record in the order at all)
//
//   from       | call                          | to
//   any        | go_top / go_bottom            | ON RECORD; NOTHING when the order is empty
//   any        | go_to(n), 1 <= n <= LASTREC() | ON RECORD n
//   any        | go_to(n) otherwise            | AT EOF (NOTHING in an empty table)
//   ON/AT BOF  | skip(n > 0)                   | ON RECORD; AT EOF when run past the last
//   AT EOF     | skip(n > 0)                   | stays (NOTHING stays NOTHING)
//   ON/AT BOF  | skip(n < 0)                   | ON RECORD; AT BOF when run before the first
//   AT EOF     | skip(n < 0)                   | the last record, then on back as above;
//              |                               | NOTHING when the order is empty
//   any        | skip(0)                       | stays; the record is read again
//   any        | locate / continue_locate      | the record found (found .T.), else AT EOF
//   any        | settle(recno) (a seek)        | ON RECORD recno; AT EOF for 0
//
// A long walk in an order has the table read the records ahead of it (record_ahead.h).
//
// An area moving through an order keeps the order's own position in step with its
// record: moves through the order leave it there, and after any other move (GOTO,
// natural order) the next move through the order first asks it to position_at() the
// current record, once.
//
// FOUND() is cleared by every movement; locate and continue_locate set it, and a seek
// sets it after settle().
//
// Across any wait (a dialogue, a key read) code must not keep a pointer or reference
// into an area: a restart can close every table. Look the area up again afterwards; a
// FieldRef kept across a wait says through field_value() whether it still holds.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/settings.h"
#include "platform/base/value.h"
#include "platform/tables/record_order.h"
#include "platform/tables/table.h"

namespace kaveld::platform {

constexpr int max_work_areas = 250;

// One row of AFIELDS. The types are those the rest of the system knows: C N D L M.
// Visual FoxPro's binary numbers show as N with the width their values are shown in
// (I: 11 and no decimals, Y: 21 with 4, B: 20 with the field's decimals), F as N, memo
// fields as M of width 10 whatever their stored width; T (date and time) keeps its
// letter, as TYPE() shows it, with its stored width 8; any other type keeps its letter
// and its stored width. Character fields never have decimals.
struct FieldInfo {
  std::string name;
  char type = 'C';
  int width = 0;
  int decimals = 0;
};

// A field of a work area as an expression binds it (alias->name, or a name of the
// current area): the area, the table's field index, and which open of that area it is.
struct FieldRef {
  int area = 0;
  int field = -1;
  std::uint64_t serial = 0;
};

struct WorkArea {
  std::unique_ptr<Table> table;  // null when the area is empty
  std::string alias;             // upper case
  std::uint32_t recno = 0;       // LASTREC()+1 at end of file, as RECNO() shows it
  bool eof = true;
  bool bof = true;
  bool found = false;
  std::unique_ptr<AttachedIndex> index;  // the table's compound index, when it has one

  bool used() const { return table != nullptr; }
  // Which open of a table the area holds, 0 when it is empty: a FieldRef made for that
  // open carries the same number.
  std::uint64_t serial() const { return serial_; }
  RecordOrder* order() const { return index ? index->controlling() : nullptr; }

  std::uint32_t lastrec() const { return table ? table->record_count() : 0; }  // LASTREC()
  bool deleted() const;                                                        // DELETED()
  int field_count() const { return static_cast<int>(visible_.size()); }        // FCOUNT()
  // FIELDNAME(position): 1-based; "" when there is no such field.
  std::string field_name(int position) const;
  // FIELDPOS(name): 1-based; 0 when there is no such field.
  int field_position(std::string_view name) const;
  std::vector<FieldInfo> afields() const;  // AFIELDS
  // The current record's field by name or by 1-based position; false (and `out`
  // untouched) when there is no such field.
  bool value(std::string_view name, Value& out);
  bool value_at(int position, Value& out);

  void go_top();                    // DBGOTOP
  void go_bottom();                 // DBGOBOTTOM
  void go_to(std::uint32_t recno);  // DBGOTO
  // DBSKIP: moves n records in the current order (negative: backwards); 0 reloads the
  // current record.
  void skip(std::int64_t n = 1) {
    // The step of a scan in natural order, the one a query makes per record, here.
    if (n == 1 && table && !eof && recno < UINT32_MAX && !order()) [[likely]] {
      found = false;
      synced_ = nullptr;
      if (!table->read(recno + 1)) {
        stand_at_eof();
        return;
      }
      ++recno;
      bof = false;
      return;
    }
    move(n);
  }
  // Stands on `recno` as found by an order that has positioned itself on it (0: end of
  // file) and loads it. The index layer calls it after a seek.
  void settle(std::uint32_t recno);
  // The index layer calls this when the controlling order changed in place, so that the
  // next move through it first positions it on the current record.
  void order_changed() { synced_ = nullptr; }
  // LOCATE: from the top (or from the current record when from_top is false), the first
  // record in the current order for which `condition` holds; sets found and returns it.
  bool locate(const std::function<bool()>& condition, bool from_top = true);
  // CONTINUE: the next such record after the current one.
  bool continue_locate(const std::function<bool()>& condition);

 private:
  friend class WorkAreas;

  void reset();
  void move(std::int64_t n);  // skip() but for its common step
  void stand_on(std::uint32_t recno);
  // Before standing on `recno`, reached by a step through `order`.
  void walk_on(RecordOrder& order, std::uint32_t recno);
  void stand_at_eof();
  // The order's own position matches the area's current record.
  void sync(RecordOrder& order);
  bool search(const std::function<bool()>& condition);

  std::vector<int> visible_;       // the table's field index of each field FCOUNT() counts
  RecordOrder* synced_ = nullptr;  // the order last positioned on the current record
  // Steps of one through the order since the area last stood elsewhere: a walk this long
  // has its table read the records ahead of it, in batches as long as the walk so far.
  std::uint32_t streak_ = 0;
  std::uint64_t serial_ = 0;  // which open of this area, for FieldRef
};

class WorkAreas {
 public:
  explicit WorkAreas(const Settings& settings) : settings_(settings) {}

  // DBUSEAREA: opens `path` (".DBF" added when it has no extension; found in any letter
  // case) in the current area, closing what that area held, or in the lowest free area
  // when new_area, which is then selected. The alias is the base name in upper case when
  // empty; one in use in another area is refused. shared < 0 takes setting 8. The index
  // opener, when installed, attaches the table's compound index; then the area stands on
  // the top record. On failure sets NETERR(), leaves the area empty and returns false;
  // `message` names the file and says why.
  bool use(const std::string& path, bool new_area, const std::string& alias, int shared,
           bool read_only, std::string* message = nullptr);

  int selected() const { return selected_; }  // SELECT()
  // DBSELECTAR: 1..max_work_areas, or 0 for the lowest free area; false (selection
  // unchanged) for a number out of range or when no area is free.
  bool select(int area);
  // The area holding alias (case-insensitive), or 0.
  int find_alias(std::string_view alias) const;
  // 1..max_work_areas; std::out_of_range otherwise. Inline: a report asks for its areas
  // several times a record.
  WorkArea& area(int n) {
    if (n < 1 || n > max_work_areas) [[unlikely]]
      no_such_area(n);
    return areas_[n];
  }
  const WorkArea& area(int n) const { return const_cast<WorkAreas*>(this)->area(n); }
  WorkArea& current() { return area(selected_); }
  bool neterr() const { return neterr_; }
  void close(int area);  // DBCLOSEARE on that area
  void close_all();      // DBCLOSEALL: every area closed, area 1 selected
  const Settings& settings() const { return settings_; }

  // alias->name, and a plain name in a given area: nullopt when the alias is not open or
  // the table has no such field.
  std::optional<FieldRef> field_ref(std::string_view alias, std::string_view name) const;
  std::optional<FieldRef> field_ref(int area, std::string_view name) const;
  // Whether the area still holds the open of the table the reference was made for.
  bool holds(const FieldRef& ref) const {
    if (ref.area < 1 || ref.area > max_work_areas) return false;
    const WorkArea& a = areas_[ref.area];
    return a.table && a.serial_ == ref.serial;
  }
  // Decodes the bound field of the area's current record; false when the area no longer
  // holds the table the reference was made for.
  bool field_value(const FieldRef& ref, Value& out);

  // Opens a table's compound index when its table opens (installed by the index layer,
  // which sits above this one); returns null when the table has none.
  using IndexOpener = std::function<std::unique_ptr<AttachedIndex>(Table& table)>;
  void set_index_opener(IndexOpener opener) { index_opener_ = std::move(opener); }
  // Attaches the area's compound index again with the installed opener, after the index
  // layer replaced the file; the area keeps its record and follows natural order until a
  // tag is chosen. FileError when the new index cannot be opened (the area then has none).
  void reopen_index(int area);

 private:
  int free_area() const;
  [[noreturn]] static void no_such_area(int n);

  const Settings& settings_;
  WorkArea areas_[max_work_areas + 1];
  int selected_ = 1;
  bool neterr_ = false;
  std::uint64_t opens_ = 0;
  IndexOpener index_opener_;
};

}  // namespace kaveld::platform
