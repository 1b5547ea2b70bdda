/*
 * Sorts a side's columns, once per opened table, into those whose cells can be made from the
 * record's raw bytes and those that need full evaluation. plan() fixes for each column its place
 * on the line, its form and its byte range, and the header's write() then follows that plan for
 * every record. The two slower steps of write() are here as well: number text made through a
 * value, and the storing of evaluated cells for reuse.
 */
#include "engine/field_cells.h"

#include <algorithm>
#include <cstring>

#include "engine/columns.h"
#include "platform/expr/value_text.h"

namespace kaveld::engine {

namespace {

// Field types whose value, and so whose cell, follows from their bytes alone.
bool kept_by_bytes(char type) {
  // A type not listed here, unless it is planned as text or number, keeps the evaluated form.
  switch (type) {
    case 'D':
    case 'L':
    case 'T':
    case 'I':
    case 'B':
    case 'Y':
      return true;
    default:
      return false;
  }
}

}  // namespace

void FieldCells::plan(const platform::WorkAreas& areas, int area,
                      const std::vector<Column>& columns, const std::vector<std::size_t>& at) {
  // Fresh cells start in the evaluated form and hold nothing kept from an earlier plan, so each
  // early exit below leaves a column that still prints correctly.
  cells_.assign(columns.size(), Cell{});
  for (std::size_t i = 0; i < columns.size(); ++i) {
    cells_[i].at = at[i];
    cells_[i].printed = static_cast<std::size_t>(std::max(columns[i].printed, 0));
    cells_[i].totalled = columns[i].totalled;
  }
  const platform::WorkArea& a = areas.area(area);
  area_ = &a;
  serial_ = a.serial();
  record_ = a.table ? a.table->record_address() : nullptr;
  // Without an open table record() returns null and every cell is evaluated.
  if (!record_) return;
  const platform::Table& table = *a.table;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const Column& c = columns[i];
    if (c.kind != ColumnKind::text && c.kind != ColumnKind::numeric) continue;
    // The column's text compiles, with the side's area selected, to this field: a field
    // of the current area comes before a memory variable of the same name.
    const std::optional<platform::FieldRef> ref = areas.field_ref(area, c.name);
    // A name that resolves to a field of another open table must not be read from this record's
    // bytes.
    if (!ref || ref->serial != serial_) continue;
    const platform::FieldBytes bytes = table.field_bytes(ref->field);
    const platform::FieldDesc& desc = table.fields()[static_cast<std::size_t>(ref->field)];
    Cell& cell = cells_[i];
    cell.offset = bytes.offset;
    cell.width = bytes.width;
    cell.decimals = bytes.decimals;
    if (c.kind == ColumnKind::text && bytes.form == platform::FieldBytes::Form::text) {
      cell.form = Form::text;
    } else if (c.kind == ColumnKind::numeric && bytes.form == platform::FieldBytes::Form::number) {
      cell.form = Form::number;
      cell.reader = platform::FieldNumberReader(
          bytes.width, static_cast<std::size_t>(std::max<int>(bytes.decimals, 0)));
    } else if (bytes.form == platform::FieldBytes::Form::none && kept_by_bytes(desc.type) &&
               desc.width >= 1 && desc.width <= 8) {
      // The limit of 8 bytes lets the whole field fit the 64-bit key, so equal keys mean equal
      // bytes.
      cell.form = Form::by_bytes;
      cell.offset = desc.offset;
      cell.width = desc.width;
      cell.slots.assign(kept_slots, 0);
    }
  }
}

double FieldCells::number_made(const Cell& cell, const char* record,
                               const platform::Settings& settings, char* out) {
  const platform::Value value =
      platform::Value::of_number(cell.reader.read(record + cell.offset), cell.width, cell.decimals);
  platform::assign_number_text(text_, value, settings);
  place_right(out, cell.printed, text_);
  return value.number;
}

void FieldCells::keep(Cell& cell, const char* record, const std::string& text, double value) {
  // Emptying at 3072 of 4096 slots guarantees free slots, without which the probing here and in
  // find_kept() would never end.
  if (cell.kept.size() >= most_kept) {
    cell.kept.clear();
    std::fill(cell.slots.begin(), cell.slots.end(), 0);
  }
  const std::uint64_t k = key(cell, record);
  // Called only after find_kept() has missed, so the key is not looked for again. A taken slot
  // passes the search on to the next, and 4095 wraps to 0.
  std::size_t i = slot_of(k);
  while (cell.slots[i] != 0) i = (i + 1) % kept_slots;
  cell.kept.push_back({k, value, text});
  // The size after the push is the index plus one: the first cell is stored as 1, leaving 0 to
  // mark an empty slot.
  cell.slots[i] = static_cast<std::uint32_t>(cell.kept.size());
}

}  // namespace kaveld::engine
