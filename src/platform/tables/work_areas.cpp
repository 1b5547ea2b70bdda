/*
 * Keeps a current record for each open table and moves it by an index order or by record number.
 * WorkAreas::use fills an area (table, alias, visible fields, serial, index) and places it with
 * go_top. Movements then work out a record number, 0 meaning none, and finish in stand_on or
 * stand_at_eof, which load the record and set recno, eof and bof together. Two private members
 * link the moves: synced_ tells whether the order already stands on the current record, and
 * streak_ counts forward single steps to decide on reading ahead.
 */
#include "platform/tables/work_areas.h"

#include <filesystem>
#include <stdexcept>

#include "platform/base/file_error.h"
#include "platform/base/text.h"
#include "platform/files/files.h"

namespace kaveld::platform {

namespace {

constexpr std::uint8_t hidden_field_flag = 0x01;  // Visual FoxPro system field
constexpr int memo_display_width = 10;

bool is_visual_foxpro(std::uint8_t version) {
  return version >= 0x30 && version <= 0x32;
}

// Fields that pass this test stay out of visible_, so positions, names and AFIELDS rows skip them
// while the table still counts them in its own field indexes.
bool hidden(const FieldDesc& f) {
  return (f.flags & hidden_field_flag) != 0 || f.type == '0';
}

FieldInfo field_info(const FieldDesc& f, std::uint8_t version) {
  FieldInfo info{f.name, f.type, f.width, f.decimals};
  switch (f.type) {
    case 'C':
      info.decimals = 0;
      break;
    case 'F':
      info.type = 'N';
      break;
    case 'I':
      info = {f.name, 'N', 11, 0};
      break;
    case 'Y':
      info = {f.name, 'N', 21, 4};
      break;
    case 'B':
      // B is a binary double only in Visual FoxPro tables; under another version the field keeps
      // its letter and stored width.
      if (is_visual_foxpro(version)) info = {f.name, 'N', 20, f.decimals};
      break;
    case 'M':
      info = {f.name, 'M', memo_display_width, 0};
      break;
    case 'T':
      info.decimals = 0;
      break;
    default:
      break;
  }
  return info;
}

}  // namespace

// ---- WorkArea: fields ----

bool WorkArea::deleted() const {
  return table && !eof && table->deleted();
}

// Positions count visible fields only: with a hidden field second of three, visible_ is {0, 2} and
// position 2 is table field 2. An empty area has no visible fields, so the range check also keeps
// the null table from being used.
std::string WorkArea::field_name(int position) const {
  if (position < 1 || position > field_count()) return {};
  return table->fields()[visible_[position - 1]].name;
}

// A hidden field's index is not in visible_, so its name gives 0, and value() and field_ref()
// refuse it too.
int WorkArea::field_position(std::string_view name) const {
  if (!table) return 0;
  int index = table->field_index(name);
  for (int i = 0; i < field_count(); ++i)
    if (visible_[i] == index) return i + 1;
  return 0;
}

std::vector<FieldInfo> WorkArea::afields() const {
  std::vector<FieldInfo> out;
  if (!table) return out;
  out.reserve(visible_.size());
  for (int index : visible_) out.push_back(field_info(table->fields()[index], table->version()));
  return out;
}

bool WorkArea::value(std::string_view name, Value& out) {
  return value_at(field_position(name), out);
}

bool WorkArea::value_at(int position, Value& out) {
  if (position < 1 || position > field_count()) return false;
  table->decode(visible_[position - 1], out);
  return true;
}

// ---- WorkArea: movement ----

void WorkArea::reset() {
  index.reset();  // before the table it reads
  table.reset();
  alias.clear();
  recno = 0;
  eof = bof = true;
  found = false;
  visible_.clear();
  // It points at an order of the index just released, so it must not outlive it.
  synced_ = nullptr;
  streak_ = 0;
  serial_ = 0;
}

// Clears bof on success, so callers that need bof set must set it after this call.
void WorkArea::stand_on(std::uint32_t r) {
  if (r == 0 || !table->read(r)) {
    stand_at_eof();
    return;
  }
  recno = r;
  eof = bof = false;
}

void WorkArea::walk_on(RecordOrder& o, std::uint32_t r) {
  // A short walk costs no read ahead; a walk that goes on reads ever larger batches, so
  // what it reads ahead stays in proportion to what it walks.
  constexpr std::uint32_t walk_before_ahead = 64;
  // Stops at the largest value instead of wrapping to 0, which would make a long walk start again
  // as a short one.
  if (streak_ < UINT32_MAX) ++streak_;
  if (r == 0 || streak_ < walk_before_ahead || table->ahead_holds(r)) return;
  // The 64th step asks for up to 64 records; if the next record not held comes at step 128, up to
  // 128 are asked for, within the table's capacity. A capacity of 0 turns reading ahead off.
  if (const std::size_t most = table->ahead_capacity())
    table->read_ahead(o, r, std::min<std::size_t>(most, streak_));
}

void WorkArea::stand_at_eof() {
  std::uint32_t last = table->record_count();
  table->read(last + 1);  // loads the blank record
  // Reading past the end may have found records another process appended.
  recno = table->record_count() + 1;
  eof = true;
  bof = table->record_count() == 0;
}

// Compares only the order's address, so an order changed in place needs order_changed() to be
// positioned again.
void WorkArea::sync(RecordOrder& o) {
  if (synced_ != &o) {
    o.position_at(recno);
    synced_ = &o;
  }
}

void WorkArea::go_top() {
  found = false;
  if (!table) return;
  RecordOrder* o = order();
  // first() positions the order itself, so no sync is needed before the next step.
  synced_ = o;
  streak_ = 0;
  std::uint32_t r = o ? o->first() : (lastrec() > 0 ? 1 : 0);
  stand_on(r);
  // stand_at_eof sets bof only for an empty table; an order without records in a filled table
  // needs it set here.
  if (r == 0) bof = true;
}

void WorkArea::go_bottom() {
  found = false;
  if (!table) return;
  RecordOrder* o = order();
  synced_ = o;
  streak_ = 0;
  std::uint32_t r = o ? o->last() : lastrec();
  stand_on(r);
  if (r == 0) bof = true;
}

void WorkArea::go_to(std::uint32_t r) {
  found = false;
  if (!table) return;
  synced_ = nullptr;  // an order finds its place when it is next moved through
  streak_ = 0;
  stand_on(r);  // the table says whether it exists: a shared table may have grown
}

void WorkArea::settle(std::uint32_t r) {
  found = false;
  if (!table) return;
  synced_ = order();
  // A seek that lands where the walk stands, or just ahead of it, keeps the walk going:
  // a relation looks up the next key of an order it walks that way.
  if (r != 0 && r != recno && !table->ahead_holds(r)) streak_ = 0;
  stand_on(r);
}

void WorkArea::move(std::int64_t n) {
  found = false;
  if (!table) return;
  if (n == 0) {
    bool was_bof = bof;
    if (eof) {
      stand_at_eof();
    } else {
      stand_on(recno);
      // stand_on cleared bof, but reading the same record again must not change the position
      // shown.
      bof = was_bof;
    }
    return;
  }
  RecordOrder* o = order();
  // A move by record number leaves every index order behind, so the next move through one has to
  // position it first.
  if (!o) synced_ = nullptr;
  if (n > 0) {
    if (eof) {  // stays where it is, with nothing in the order or past its end
      bool was_bof = bof;
      stand_at_eof();
      // Keeps bof for an order without records, which stand_at_eof cannot tell from the record
      // count.
      bof = bof || was_bof;
      return;
    }
    if (!o) {
      // The sum is taken in 64 bits: 4294967290 + 10 exceeds UINT32_MAX and becomes 0, end of
      // file, where 32 bits would wrap to record 4.
      std::uint64_t target = std::uint64_t{recno} + static_cast<std::uint64_t>(n);
      stand_on(target <= UINT32_MAX ? static_cast<std::uint32_t>(target) : 0);
      return;
    }
    // Must come before sync(), which sets synced_ and would hide that the walk was broken.
    if (synced_ != o || n != 1) streak_ = 0;
    sync(*o);
    std::uint32_t r = recno;
    for (std::int64_t i = 0; i < n && r != 0; ++i) r = o->next();
    // Runs after next() has named the record and before stand_on reads it, so that the read can
    // profit from the batch.
    if (n == 1) walk_on(*o, r);
    stand_on(r);
    return;
  }

  // Backwards. From end of file the first step lands on the last record.
  streak_ = 0;
  std::uint32_t r = 0;
  // Negates without overflow: -3 gives 2 + 1 = 3, and the lowest 64-bit value, which has no
  // positive counterpart, gives 2^63.
  std::uint64_t steps = static_cast<std::uint64_t>(-(n + 1)) + 1;
  if (eof) {
    synced_ = o;
    r = o ? o->last() : lastrec();
    // Landing on the last record uses up one step, so skip(-1) from end of file stops there.
    --steps;
  } else {
    if (o) sync(*o);
    r = recno;
  }
  if (r == 0) {
    stand_at_eof();
    bof = true;
    return;
  }
  bool before_first = false;
  if (!o) {
    // From record 3, two steps back reach record 1 normally; three would reach 0, so the area
    // stands on record 1 with bof set.
    before_first = steps >= r;
    r = before_first ? 1 : static_cast<std::uint32_t>(r - steps);
  } else {
    for (std::uint64_t i = 0; i < steps; ++i) {
      std::uint32_t prior = o->prior();
      if (prior == 0) {
        before_first = true;
        // Going through first() puts the order back on the record the area will stand on, keeping
        // synced_ true.
        r = o->first();
        break;
      }
      r = prior;
    }
  }
  stand_on(r);
  if (before_first) bof = true;
}

// Tests the current record before moving, so a caller that wants only later records must step
// first, as continue_locate does.
bool WorkArea::search(const std::function<bool()>& condition) {
  while (!eof) {
    if (condition()) {
      found = true;
      return true;
    }
    skip(1);
  }
  found = false;
  return false;
}

bool WorkArea::locate(const std::function<bool()>& condition, bool from_top) {
  if (!table) return found = false;
  if (from_top) go_top();
  found = false;
  return search(condition);
}

bool WorkArea::continue_locate(const std::function<bool()>& condition) {
  if (!table) return found = false;
  skip(1);
  return search(condition);
}

// ---- WorkAreas ----

void WorkAreas::no_such_area(int n) {
  throw std::out_of_range("work area " + std::to_string(n) + " does not exist (1 to " +
                          std::to_string(max_work_areas) + ")");
}

void WorkAreas::reopen_index(int n) {
  WorkArea& a = area(n);
  // The old index goes first and synced_ with it; if the opener throws, the area is left without
  // an index and with no pointer into the old one.
  a.index.reset();
  a.synced_ = nullptr;
  if (a.table && index_opener_) a.index = index_opener_(*a.table);
}

// Slot 0 of areas_ is never handed out, which leaves 0 free to mean that no area is free;
// select(0) then fails its range check.
int WorkAreas::free_area() const {
  for (int n = 1; n <= max_work_areas; ++n)
    if (!areas_[n].used()) return n;
  return 0;
}

bool WorkAreas::select(int n) {
  if (n == 0) n = free_area();
  if (n < 1 || n > max_work_areas) return false;
  selected_ = n;
  return true;
}

int WorkAreas::find_alias(std::string_view alias) const {
  if (alias.empty()) return 0;
  for (int n = 1; n <= max_work_areas; ++n)
    if (areas_[n].used() && same_letters(areas_[n].alias, alias)) return n;
  return 0;
}

void WorkAreas::close(int n) {
  area(n).reset();
}

void WorkAreas::close_all() {
  for (int n = 1; n <= max_work_areas; ++n) areas_[n].reset();
  selected_ = 1;
}

bool WorkAreas::use(const std::string& path, bool new_area, const std::string& alias, int shared,
                    bool read_only, std::string* message) {
  neterr_ = false;
  auto refuse = [&](const std::string& why) {
    neterr_ = true;
    if (message) *message = why;
    return false;
  };

  std::filesystem::path given(path);
  if (given.filename().empty()) return refuse(path + ": no table name given");
  std::string name = path;
  if (!given.has_extension()) name += ".DBF";

  if (new_area) {
    int n = free_area();
    if (n == 0) return refuse(path + ": no free work area");
    selected_ = n;
  }
  WorkArea& target = current();
  // Emptied before the alias check, so the area's own former alias does not count as taken, and
  // before the open, so that its own lock on the same table cannot refuse an exclusive open.
  target.reset();

  std::string wanted = alias;
  if (wanted.empty()) wanted = std::filesystem::path(name).stem().string();
  upper_in_place(wanted);
  if (int holder = find_alias(wanted))
    return refuse(path + ": the alias " + wanted + " is already in use in work area " +
                  std::to_string(holder));

  bool open_shared = shared < 0 ? !settings_.exclusive : shared != 0;
  try {
    OpenResult opened = Table::open(resolve_name(name).string(), open_shared, read_only);
    if (opened.status != OpenStatus::ok || !opened.table)
      return refuse(opened.ok() ? path + ": cannot be opened" : opened.message());
    target.table = std::move(opened.table);
    target.alias = wanted;
    const auto& fields = target.table->fields();
    for (int i = 0; i < static_cast<int>(fields.size()); ++i)
      if (!hidden(fields[i])) target.visible_.push_back(i);
    // The counter is shared by all areas and raised before use, so an open never gets 0 and a
    // reference to an earlier table in this area no longer matches.
    target.serial_ = ++opens_;
    // Attached before go_top, so the first record follows the controlling order if there is one.
    if (index_opener_) target.index = index_opener_(*target.table);
    target.go_top();
  } catch (const FileError& e) {
    target.reset();
    return refuse(e.what());
  }
  return true;
}

std::optional<FieldRef> WorkAreas::field_ref(std::string_view alias, std::string_view name) const {
  int n = find_alias(alias);
  if (n == 0) return std::nullopt;
  return field_ref(n, name);
}

std::optional<FieldRef> WorkAreas::field_ref(int n, std::string_view name) const {
  if (n < 1 || n > max_work_areas) return std::nullopt;
  const WorkArea& a = areas_[n];
  int position = a.field_position(name);
  if (position == 0) return std::nullopt;
  // Stores the table's field index, not the visible position, so field_value can decode without
  // another lookup.
  return FieldRef{n, a.visible_[position - 1], a.serial_};
}

// The reference binds a field, not a record: the value comes from whatever record the area stands
// on at the call.
bool WorkAreas::field_value(const FieldRef& ref, Value& out) {
  if (!holds(ref)) return false;
  areas_[ref.area].table->decode(ref.field, out);
  return true;
}

}  // namespace kaveld::platform
