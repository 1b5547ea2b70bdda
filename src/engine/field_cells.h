// The detail cells of a side's field columns written straight from the bytes of the
// current record, for the million-line reports: a character field's bytes copied, a
// number field's digits read and written back as its default text, a date or logical
// field's cell kept for the bytes it was made from. Every cell is the very text PROC_FLDS
// gives for the column (columns.h); this only skips building values and strings for it.
//
//   column                          how its cell is made
//   C field, text column            the bytes, cut or filled with blanks to the printed width
//   N or F field, numeric column    the stored bytes when they are the text already, else
//                                   the digits of the stored value, right-aligned; a
//                                   number not written from its digits (a zero, a
//                                   rounding, an odd shape) as PROC_FLDS does
//   D L T I B Y field of 8 bytes    the cell PROC_FLDS gave when the same bytes were
//   or fewer                        seen before (up to 3072 kept, then forgotten all at
//                                   once), PROC_FLDS otherwise
//   anything else                   PROC_FLDS
//
// A plan is made for one open of the side's table: while the work area holds another (or
// none), the line goes through PROC_FLDS, which reports the table gone as evaluating does.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/number_text.h"
#include "platform/base/settings.h"
#include "platform/output/short_copy.h"
#include "platform/tables/dbf_number.h"
#include "platform/tables/work_areas.h"

namespace kaveld::engine {

struct Column;  // columns.h

// Writes `text` into the `printed` bytes at `out` as a cell fitted to the printed width:
// cut or filled with blanks (left), or so, then its trailing blanks moved to the front
// (right).
inline void place_left(char* out, std::size_t printed, std::string_view text) {
  const std::size_t n = std::min(printed, text.size());
  platform::short_copy(out, text.data(), n);
  platform::short_blanks(out + n, printed - n);
}
inline void place_right(char* out, std::size_t printed, std::string_view text) {
  text = text.substr(0, std::min(printed, text.size()));
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  const std::size_t blanks = printed - text.size();
  platform::short_blanks(out, blanks);
  platform::short_copy(out + blanks, text.data(), text.size());
}

// Whether a number field's bytes, which FieldNumberReader::digits reads, are already its
// text as field_number_text writes it (`length` long, field_number_length) with blanks in
// front: the text begins where those blanks end (digits allows no blank after the first
// other byte) and does not begin with a plus sign, so it has no sign the number's text drops
// nor a leading zero it does not write, nor lacks a zero it writes before the point.
inline bool shows_as_stored(std::string_view field, std::size_t length) {
  const std::size_t first = field.size() - length;
  return field[first] != ' ' && field[first] != '+' && (first == 0 || field[first - 1] == ' ');
}

class FieldCells {
 public:
  // Plans the cells of `columns` over the table open in work area `area` now; the cell of
  // column i begins at byte at[i] of a line.
  void plan(const platform::WorkAreas& areas, int area, const std::vector<Column>& columns,
            const std::vector<std::size_t>& at);

  // The current record's bytes when the area still holds the table the plan was made
  // for, else null.
  const char* record() const { return record_ && area_->serial() == serial_ ? *record_ : nullptr; }

  // Writes the cells of the record at `record` (null: every cell through PROC_FLDS) into
  // `line`. evaluate(i) is PROC_FLDS for column i: it returns the value and leaves the
  // cell in `made`; total(value) is called with the value of each totalled column in
  // order.
  template <typename Evaluate, typename Total>
  void write(const char* record, char* line, const platform::Settings& settings,
             const std::string& made, Evaluate&& evaluate, Total&& total) {
    // (Held apart from the vector: a store through `line` may alias anything.)
    Cell* const cells = cells_.data();
    const std::size_t count = cells_.size();
    for (std::size_t i = 0; i < count; ++i) {
      Cell& cell = cells[i];
      char* const out = line + cell.at;
      double value = 0;
      switch (record ? cell.form : Form::evaluated) {
        case Form::text:
          place_left(out, cell.printed, {record + cell.offset, cell.width});
          break;
        case Form::number:
          value = number(cell, record, settings, out);
          break;
        case Form::by_bytes:
          if (const Kept* kept = find_kept(cell, record)) {
            platform::short_copy(out, kept->cell.data(), cell.printed);
            value = kept->value;
            break;
          }
          value = evaluate(i);
          keep(cell, record, made, value);
          platform::short_copy(out, made.data(), cell.printed);
          break;
        case Form::evaluated:
          value = evaluate(i);
          platform::short_copy(out, made.data(), cell.printed);
          break;
      }
      if (cell.totalled) total(value);
    }
  }

 private:
  enum class Form : std::uint8_t { evaluated, text, number, by_bytes };
  // The cells kept for a column: found by a hash of the bytes among kept_slots slots,
  // three in four of them used at most.
  static constexpr std::size_t kept_slots = 4096;
  static constexpr std::size_t most_kept = kept_slots / 4 * 3;

  // A cell kept for the field's bytes: its text and the value the totals take.
  struct Kept {
    std::uint64_t key = 0;
    double value = 0;
    std::string cell;
  };

  struct Cell {
    Form form = Form::evaluated;
    bool totalled = false;
    std::uint16_t width = 0;  // the field's bytes in the record
    std::uint32_t offset = 0;
    std::int16_t decimals = 0;
    std::size_t at = 0;                        // where the cell begins on the line
    std::size_t printed = 0;                   // its printed width
    platform::FieldNumberReader reader{1, 0};  // number cells
    // by_bytes cells: those kept, and for each slot 0 or 1 + the index of the cell kept.
    std::vector<Kept> kept;
    std::vector<std::uint32_t> slots;
  };

  double number(const Cell& cell, const char* record, const platform::Settings& settings,
                char* out) {
    const char* const field = record + cell.offset;
    std::uint64_t mantissa;
    bool negative;
    if (cell.width <= cell.printed && cell.reader.digits(field, mantissa, negative)) {
      const std::size_t length = platform::field_number_length(mantissa, negative, cell.decimals);
      if (length != 0 && length <= cell.width) {
        if (shows_as_stored({field, cell.width}, length)) {
          place_right(out, cell.printed, {field, cell.width});
        } else {
          char buffer[32];
          char* const end = buffer + sizeof buffer;
          const char* begin = platform::scaled_digits(mantissa, negative, cell.decimals, end);
          place_right(out, cell.printed, {begin, static_cast<std::size_t>(end - begin)});
        }
        const double value = cell.reader.value_of(mantissa);
        return negative ? -value : value;
      }
    }
    return number_made(cell, record, settings, out);
  }
  // A number cell made from the field's value, as the number's default text.
  double number_made(const Cell& cell, const char* record, const platform::Settings& settings,
                     char* out);

  static std::uint64_t key(const Cell& cell, const char* record) {
    const char* const p = record + cell.offset;
    std::uint64_t k = 0;
    // A date's eight bytes and a logical's one without a call.
    if (cell.width == 8)
      std::memcpy(&k, p, 8);
    else if (cell.width == 1)
      k = static_cast<unsigned char>(*p);
    else
      std::memcpy(&k, p, cell.width);
    return k;
  }
  static std::size_t slot_of(std::uint64_t key) {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 52);  // 4096 slots
  }
  static const Kept* find_kept(const Cell& cell, const char* record) {
    const std::uint64_t k = key(cell, record);
    for (std::size_t i = slot_of(k);; i = (i + 1) % kept_slots) {
      const std::uint32_t at = cell.slots[i];
      if (at == 0) return nullptr;
      const Kept& kept = cell.kept[at - 1];
      if (kept.key == k) return &kept;
    }
  }
  static void keep(Cell& cell, const char* record, const std::string& text, double value);

  const platform::WorkArea* area_ = nullptr;  // an area stays where it is while its table changes
  std::uint64_t serial_ = 0;
  const char* const* record_ = nullptr;
  std::vector<Cell> cells_;
  std::string text_;  // a number text made the slow way
};

}  // namespace kaveld::engine
