/*
 * Turns a report definition into the tagged text of its file and back. One table of items, in file
 * order, drives checking, writing and reading, so the three agree on tags, members and limits. The
 * text is a table code, then each tag followed directly by its value, then one untagged flag.
 * Writing relies on the definition having passed definition_problem first; loading fills a copy
 * and hands it over once every check has passed.
 */
#include "definitions/definition_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <span>
#include <vector>

#include "platform/base/settings.h"
#include "platform/base/text.h"
#include "platform/expr/value_text.h"
#include "ui/arrays.h"

namespace kaveld::definitions {

namespace {

using engine::ReportDefinition;
using Slots = std::vector<std::optional<std::string>>;
using Numbers = engine::FieldNumbers;

// The kind selects the branch taken when checking, writing and reading. Text and trimmed differ in
// writing alone: loading stores both exactly as they stand in the file.
enum class Kind {
  text,     // written as held when it holds a non-blank character, else nothing
  trimmed,  // written trimmed at both ends
  number,   // decimal digits, with a decimal part when the number has one
  flag,     // "Y" or "N"
  list,     // "," and each entry
  numbers,  // "," and each number in decimal digits
  letters,  // a list of one-letter entries (field types)
};

// One tagged value of the file and the member it holds.
struct Item {
  // Four characters long; load_definition adds 4 to a tag's position to find its value.
  std::string_view tag;
  Kind kind;
  std::string_view what;  // the value as messages name it
  // One of these member pointers is set, the one the kind calls for, and the rest stay null. The
  // list code looks at whether list is null to choose between list and numbers, so a list-like
  // item must have one of the two.
  std::string ReportDefinition::*text = nullptr;
  double ReportDefinition::*number = nullptr;
  bool ReportDefinition::*flag = nullptr;
  Slots ReportDefinition::*list = nullptr;
  Numbers ReportDefinition::*numbers = nullptr;
  int limit = 0;  // number, numbers: the largest value held
};

Item text_item(std::string_view tag, Kind kind, std::string_view what,
               std::string ReportDefinition::*member) {
  Item i{tag, kind, what};
  i.text = member;
  return i;
}
Item number_item(std::string_view tag, std::string_view what, double ReportDefinition::*member) {
  Item i{tag, Kind::number, what};
  i.number = member;
  i.limit = parameter_limit;
  return i;
}
Item list_item(std::string_view tag, Kind kind, std::string_view what,
               Slots ReportDefinition::*member) {
  Item i{tag, kind, what};
  i.list = member;
  return i;
}
Item numbers_item(std::string_view tag, std::string_view what, Numbers ReportDefinition::*member,
                  int limit) {
  Item i{tag, Kind::numbers, what};
  i.numbers = member;
  i.limit = limit;
  return i;
}

using S = ReportDefinition;

// ORDER: the tags in the order of the file.
const Item items[] = {
    text_item("~RDE", Kind::text, "the description", &S::rdesc),
    text_item("~RT1", Kind::text, "the first title", &S::mtitle1),
    text_item("~RT2", Kind::text, "the second title", &S::mtitle2),
    number_item("~PAG", "the page length", &S::paglen),
    number_item("~LMR", "the left margin", &S::lmargin),
    number_item("~MEM", "the memo width", &S::memwide),
    number_item("~PAD", "the column spacing", &S::padding),
    number_item("~WID", "the page width", &S::rwidth),
    [] {
      Item i{"~LBK", Kind::flag, "the subtotal switch"};
      i.flag = &S::lbreak;
      return i;
    }(),
    list_item("~FN1", Kind::list, "the primary columns", &S::fldnam_01),
    list_item("~FT1", Kind::list, "the primary totals", &S::ftot_01),
    list_item("~FD1", Kind::list, "the primary headings", &S::fldesc_01),
    list_item("~DN1", Kind::list, "the primary field names", &S::db01name),
    numbers_item("~DW1", "the primary field widths", &S::db01wide, field_width_limit),
    list_item("~DT1", Kind::letters, "the primary field types", &S::db01type),
    numbers_item("~DD1", "the primary field decimals", &S::db01decm, field_decimals_limit),
    list_item("~FN2", Kind::list, "the secondary columns", &S::fldnam_02),
    list_item("~FT2", Kind::list, "the secondary totals", &S::ftot_02),
    list_item("~FD2", Kind::list, "the secondary headings", &S::fldesc_02),
    list_item("~DN2", Kind::list, "the secondary field names", &S::db02name),
    numbers_item("~DW2", "the secondary field widths", &S::db02wide, field_width_limit),
    list_item("~DT2", Kind::letters, "the secondary field types", &S::db02type),
    numbers_item("~DD2", "the secondary field decimals", &S::db02decm, field_decimals_limit),
    text_item("~QUY", Kind::trimmed, "the query", &S::mquery),
    text_item("~DB1", Kind::trimmed, "the primary table", &S::dbf01),
    text_item("~ND1", Kind::trimmed, "the primary tag", &S::ndx_01),
    text_item("~DB2", Kind::trimmed, "the secondary table", &S::dbf02),
    text_item("~ND2", Kind::trimmed, "the secondary tag", &S::ndx_02),
};

// These are positions in items, counted from 0, and must move when an item is added or removed.
// Positions 16 to 22 are the secondary lists, and 26 and 27 the secondary table and tag.
constexpr std::size_t primary_lists_end = 16;    // after ~DD1
constexpr std::size_t secondary_lists_end = 23;  // after ~DD2
constexpr std::size_t primary_names_end = 26;    // after ~ND1

// The items of a file of one or two tables, in file order.
std::vector<const Item*> layout(int tables) {
  // Two tables give all 28 items; one table leaves out the seven secondary lists and the two
  // secondary names, which makes 19. The pointers refer to the static table, so they stay valid.
  std::vector<const Item*> out;
  for (std::size_t i = 0; i < std::size(items); ++i) {
    const bool secondary =
        (i >= primary_lists_end && i < secondary_lists_end) || i >= primary_names_end;
    if (tables == 2 || !secondary) out.push_back(&items[i]);
  }
  return out;
}

// The pairs of lists that run parallel: entry n of one belongs with entry n of the other.
struct Parallel {
  std::string_view first, second;
};
// The totals, ~FT1 and ~FT2, are in no pair, so their lengths are not compared with the others.
constexpr Parallel parallels[] = {
    {"~FN1", "~FD1"}, {"~DN1", "~DW1"}, {"~DN1", "~DT1"}, {"~DN1", "~DD1"},
    {"~FN2", "~FD2"}, {"~DN2", "~DW2"}, {"~DN2", "~DT2"}, {"~DN2", "~DD2"},
};

const Item& item(std::string_view tag) {
  for (const Item& i : items)
    if (i.tag == tag) return i;
  return items[0];  // the tags of `parallels` are all in `items`
}

bool blank(std::string_view s) {
  return platform::trim(s).empty();
}

// A field type: one letter.
bool one_letter(std::string_view s) {
  return s.size() == 1 && ((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z'));
}

// A text as a message shows it: quoted, control bytes as \xNN, long texts cut.
std::string quoted(std::string_view s) {
  // The limit counts bytes of the input, before escaping. A byte of 26 is shown as \x1A, since 26
  // >> 4 is 1 and 26 & 15 is 10, the digit A. The unsigned cast keeps bytes above 127 from looking
  // like control codes; they pass through unchanged.
  constexpr std::size_t shown = 40;
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out = "\"";
  for (std::size_t i = 0; i < s.size() && i < shown; ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 32 || c == 127) {
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  if (s.size() > shown) out += "...";
  return out + "\"";
}

std::string digits(long long n) {
  char buf[24];
  return std::string(buf, std::to_chars(buf, buf + sizeof buf, n).ptr);
}

// A report parameter as the file holds it: decimal digits, and a decimal part only when
// the number has one (56, 10.5), in the fewest digits that read back as the same number.
std::string decimal_text(double n) {
  // Fixed notation never uses an exponent, which decimal_number would refuse. The largest double
  // has 309 digits before the point and the tiniest need somewhat over 320 characters, so 400 is
  // enough even for an out-of-range value quoted in a message.
  char buf[400];
  return std::string(buf, std::to_chars(buf, buf + sizeof buf, n, std::chars_format::fixed).ptr);
}

// A count of 3 also means two tables here; the difference shows in table_code alone.
int table_count(const ReportDefinition& s) {
  return s.db_count == 1 ? 1 : 2;
}

// A definition loaded from a file with code 3 holds db_count 2 and db_kount 3, so db_kount has to
// be looked at as well for the code to survive a save.
char table_code(const ReportDefinition& s) {
  if (s.db_count == 1) return '1';
  return s.db_count == 3 || s.db_kount == 3 ? '3' : '2';
}

// The used slots of a table: ALENGTH of them, from slot 1.
template <class Table>
std::size_t used(const Table& table) {
  return static_cast<std::size_t>(ui::alength(table));
}

std::string range_text(int limit) {
  return "a whole number from 0 to " + digits(limit);
}
std::string decimal_range_text(int limit) {
  return "a number from 0 to " + digits(limit);
}

// --- Writing ---------------------------------------------------------------------------

// What the table of a list item holds that the file cannot, or "".
std::string list_problem(const Item& it, const ReportDefinition& s) {
  // n is the number of slots that will be written and slots the full size of the table. The loop
  // goes past n because an entry there would silently go missing from the file: with n at 2 and
  // slot 4 filled, entry 4 is reported.
  const std::size_t n = it.list ? used(s.*it.list) : used(s.*it.numbers);
  const std::size_t slots = it.list ? (s.*it.list).size() : (s.*it.numbers).size();
  if (n > list_entries)
    return std::string(it.what) + " have " + digits(static_cast<long long>(n)) +
           " entries, more than the " + digits(list_entries) + " a list holds";
  for (std::size_t i = 0; i < slots; ++i) {
    const std::string entry = "entry " + digits(static_cast<long long>(i + 1));
    const bool held = it.list ? (s.*it.list)[i].has_value() : (s.*it.numbers)[i].has_value();
    if (i >= n) {
      if (held)
        return std::string(it.what) + ": " + entry + " follows an empty slot, which is lost";
      continue;
    }
    // append_list reads the first n slots without testing them, so an empty one must be caught
    // here.
    if (!held) return std::string(it.what) + ": " + entry + " is empty, and later ones are used";
    if (it.numbers) {
      const int v = *(s.*it.numbers)[i];
      if (v < 0 || v > it.limit)
        return std::string(it.what) + ": " + entry + ", " + digits(v) + ", is not " +
               range_text(it.limit);
      continue;
    }
    const std::string& text = *(s.*it.list)[i];
    if (std::string p = entry_problem(text); !p.empty())
      return std::string(it.what) + ": " + entry + ", " + quoted(text) + ", " + p;
    if (it.kind == Kind::letters && !one_letter(text))
      return std::string(it.what) + ": " + entry + ", " + quoted(text) + ", is not one letter";
  }
  return {};
}

// For a text item, " Sales " is written with its spaces and "   " as nothing; a trimmed item
// writes "Sales" and nothing.
std::string written_text(const Item& it, const ReportDefinition& s) {
  const std::string& v = s.*it.text;
  if (it.kind == Kind::trimmed) return std::string(platform::trim(v));
  return blank(v) ? std::string() : v;
}

// The comma stands before each entry, so A and B become ",A,B" and an empty table writes nothing
// after its tag. Slots are read without a test, which list_problem makes possible.
void append_list(std::string& out, const Item& it, const ReportDefinition& s) {
  if (it.list) {
    const Slots& t = s.*it.list;
    for (std::size_t i = 0, n = used(t); i < n; ++i) out.append(",").append(*t[i]);
  } else {
    const Numbers& t = s.*it.numbers;
    for (std::size_t i = 0, n = used(t); i < n; ++i) out.append(",").append(digits(*t[i]));
  }
}

// --- Reading -------------------------------------------------------------------------

// The value of a number written as decimal digits with an optional decimal part, or
// nothing when the text is not one.
std::optional<double> decimal_number(std::string_view text) {
  // At least one digit must come first: "56", "10." and "10.5" pass, while "", ".5", "-1", "1e3"
  // and " 5" do not. With no sign accepted, the result is never negative, and callers test the
  // upper limit alone.
  std::size_t i = 0;
  while (i < text.size() && platform::is_digit(text[i])) ++i;
  if (i == 0) return std::nullopt;
  if (i < text.size() && text[i] == '.')
    for (++i; i < text.size() && platform::is_digit(text[i]);) ++i;
  if (i != text.size()) return std::nullopt;
  return platform::val_of(text, platform::Settings{}).number;
}

// The whole part of such a number (the entries of a numeric list), or nothing when the text
// is not one or the whole part is above `limit`.
std::optional<int> whole_number(std::string_view text, int limit) {
  // The fraction is cut before the comparison, so "12.9" under a limit of 12 gives 12. Comparing
  // ahead of the cast keeps a number too large for int from being converted.
  const std::optional<double> n = decimal_number(text);
  if (!n || !(std::trunc(*n) <= limit)) return std::nullopt;
  return static_cast<int>(std::trunc(*n));
}

// A list's text (what follows its tag up to the next tag) into its entries, blank ones
// dropped; the problem, or "".
std::string split_list(const Item& it, std::string_view text, std::vector<std::string>& entries) {
  const std::string name = std::string(it.tag) + " (" + std::string(it.what) + ")";
  entries.clear();
  if (text.empty()) return {};
  if (text[0] != ',') return name + " does not begin with \",\"";
  // The text ends at the next tag expected, so a "~" still inside it is a stray mark or a tag out
  // of place.
  if (text.find('~') != std::string_view::npos) return name + " holds a \"~\" that is no tag";
  std::size_t count = 0;
  // In ",A,,B" the pieces are A, an empty one and B: entries receives A and B, while count + 1
  // comes to 3. Blank pieces therefore count towards the limit although they are dropped, and
  // later entries move up to close the gap.
  for (std::size_t start = 1;; ++count) {
    const std::size_t comma = text.find(',', start);
    // At the last entry comma is npos, and the oversized length makes substr take the rest of the
    // text.
    const std::string_view entry = text.substr(start, comma - start);
    if (!blank(entry)) entries.emplace_back(entry);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  if (count + 1 > list_entries)
    return name + " has " + digits(static_cast<long long>(count + 1)) + " entries, more than the " +
           digits(list_entries) + " a list holds";
  return {};
}

std::string load_list(const Item& it, std::string_view text, ReportDefinition& s) {
  std::vector<std::string> entries;
  if (std::string p = split_list(it, text, entries); !p.empty()) return p;
  const std::string name = std::string(it.tag) + " (" + std::string(it.what) + ")";
  if (it.numbers) {
    Numbers& t = s.*it.numbers;
    // The target is a copy of the caller's definition, so its old entries must go first, or a
    // shorter list would keep the tail of the longer one.
    std::fill(t.begin(), t.end(), std::nullopt);
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const auto n = whole_number(entries[i], it.limit);
      // Entry numbers in these messages count after blanks are dropped: in ",5,,x" the faulty x is
      // entry 2.
      if (!n)
        return name + ": entry " + digits(static_cast<long long>(i + 1)) + ", " +
               quoted(entries[i]) + ", is not " + range_text(it.limit);
      t[i] = *n;
    }
    return {};
  }
  Slots& t = s.*it.list;
  std::fill(t.begin(), t.end(), std::nullopt);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (it.kind == Kind::letters && !one_letter(entries[i]))
      return name + ": entry " + digits(static_cast<long long>(i + 1)) + ", " + quoted(entries[i]) +
             ", is not one letter";
    t[i] = std::move(entries[i]);
  }
  return {};
}

std::string load_item(const Item& it, std::string_view text, ReportDefinition& s) {
  const std::string name = std::string(it.tag) + " (" + std::string(it.what) + ")";
  switch (it.kind) {
    case Kind::text:
    case Kind::trimmed:
      s.*it.text = std::string(text);
      return {};
    case Kind::number: {
      const std::optional<double> n = decimal_number(text);
      // Written as a negated comparison so that a value which compares false with everything is
      // refused too.
      if (!n || !(*n <= it.limit))
        return name + " holds " + quoted(text) + ", not " + decimal_range_text(it.limit);
      s.*it.number = *n;
      return {};
    }
    case Kind::flag:
      if (text != "Y" && text != "N") return name + " holds " + quoted(text) + ", not Y or N";
      s.*it.flag = text == "Y";
      return {};
    case Kind::list:
    case Kind::numbers:
    case Kind::letters:
      return load_list(it, text, s);
  }
  return {};
}

// Compares the number of used slots in each pair, since entries belong together by position. It
// serves both saving and loading, and stops at the first pair that differs.
std::string parallel_problem(const ReportDefinition& s, int tables) {
  for (const Parallel& p : parallels) {
    const Item& a = item(p.first);
    const Item& b = item(p.second);
    // With one table the secondary lists are neither written nor read, so whatever an earlier
    // definition left in them must not count.
    if (tables == 1 && a.tag.back() == '2') continue;
    const std::size_t na = a.list ? used(s.*a.list) : used(s.*a.numbers);
    const std::size_t nb = b.list ? used(s.*b.list) : used(s.*b.numbers);
    if (na != nb)
      return std::string(a.what) + " (" + digits(static_cast<long long>(na)) + ") and " +
             std::string(b.what) + " (" + digits(static_cast<long long>(nb)) +
             ") do not have the same number of entries";
  }
  return {};
}

// The side whose table the definition does not name ("primary", "secondary"), or "".
std::string_view missing_table(const ReportDefinition& s, int tables) {
  if (blank(s.dbf01)) return "primary";
  if (tables == 2 && blank(s.dbf02)) return "secondary";
  return {};
}

}  // namespace

// Each refusal matches something the reader does: a comma would split the entry in two, a "~"
// makes split_list refuse the whole list, and a blank entry would be dropped and shift those after
// it.
std::string entry_problem(std::string_view entry) {
  if (entry.find(',') != std::string_view::npos) return "holds a \",\"";
  if (entry.find('~') != std::string_view::npos) return "holds a \"~\"";
  if (blank(entry)) return "is blank";
  return {};
}

// The reader takes the first occurrence of each tag, so a value may not contain a tag that comes
// after its own. A first title holding "~PAG" is refused, because the page length would be looked
// for inside the title. Its own tag or an earlier one does no harm, having been found already
// further up. With one table the secondary tags are not searched for, so they may appear.
std::string text_problem(std::string_view value, std::string_view tag, int tables) {
  bool later = false;
  for (const Item* it : layout(tables)) {
    if (later && value.find(it->tag) != std::string_view::npos)
      return "holds " + quoted(it->tag) + ", a tag of the file";
    later = later || it->tag == tag;
  }
  return {};
}

// Returns the first problem found, or an empty string when the definition can be written. The
// items are checked in file order, then the paired lists, then the table names. The later list
// comparison and definition_content both depend on these checks.
std::string definition_problem(const ReportDefinition& s) {
  if (s.db_count < 1 || s.db_count > 3)
    return "the report has " + digits(s.db_count) + " tables, not 1 or 2";
  const int tables = table_count(s);
  for (const Item* it : layout(tables)) {
    const std::string what(it->what);
    switch (it->kind) {
      case Kind::text:
      case Kind::trimmed: {
        const std::string v = written_text(*it, s);
        if (std::string p = text_problem(v, it->tag, tables); !p.empty())
          return what + ", " + quoted(v) + ", " + p;
        break;
      }
      case Kind::number:
        // Negating the whole range test also refuses a NaN, for which both comparisons are false.
        if (!(s.*it->number >= 0 && s.*it->number <= it->limit))
          return what + ", " + decimal_text(s.*it->number) + ", is not " +
                 decimal_range_text(it->limit);
        break;
      case Kind::flag:
        break;
      case Kind::list:
      case Kind::numbers:
      case Kind::letters:
        if (std::string p = list_problem(*it, s); !p.empty()) return p;
        break;
    }
  }
  if (std::string p = parallel_problem(s, tables); !p.empty()) return p;
  if (const std::string_view side = missing_table(s, tables); !side.empty())
    return "the report has no " + std::string(side) + " table";
  return {};
}

// Needs a definition for which definition_problem returned an empty string. A one-table report
// described as "Sales" begins "1~RDESales~RT1"; nothing separates a value from the next tag.
std::string definition_content(const ReportDefinition& s) {
  std::string out(1, table_code(s));
  for (const Item* it : layout(table_count(s))) {
    out.append(it->tag);
    switch (it->kind) {
      case Kind::text:
      case Kind::trimmed:
        out.append(written_text(*it, s));
        break;
      case Kind::number:
        out.append(decimal_text(s.*it->number));
        break;
      case Kind::flag:
        out.push_back(s.*it->flag ? 'Y' : 'N');
        break;
      case Kind::list:
      case Kind::numbers:
      case Kind::letters:
        append_list(out, *it, s);
        break;
    }
  }
  // This flag has no tag: the reader knows it by being the last byte.
  out.push_back(s.compress ? 'Y' : 'N');
  return out;
}

std::string load_definition(std::string_view content, ReportDefinition& state) {
  // One end mark is removed before the size test and before the last byte is taken as the flag;
  // left in place, it would be read as the flag.
  if (!content.empty() && content.back() == '\x1A') content.remove_suffix(1);
  if (content.size() > content_limit)
    return "it is " + digits(static_cast<long long>(content.size())) +
           " bytes long, more than a definition can be (" + digits(content_limit) + ")";
  if (content.empty()) return "it is empty";
  const char code = content[0];
  if (code != '1' && code != '2' && code != '3')
    return "its first character, " + quoted(content.substr(0, 1)) +
           ", is not \"1\", \"2\" or \"3\"";
  const int tables = code == '1' ? 1 : 2;
  const std::vector<const Item*> order = layout(tables);

  // Where each tag stands: its first occurrence, which must follow the tag before it.
  std::vector<std::size_t> at(order.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    const std::string_view tag = order[i]->tag;
    // The search starts at the beginning each time, so a tag that appears too early is reported as
    // out of order instead of being passed over.
    at[i] = content.find(tag);
    if (at[i] == std::string_view::npos) return "the tag " + std::string(tag) + " is missing";
    if (i == 0 && at[i] != 1) return "the tag ~RDE does not follow the first character";
    // A tag is 4 bytes, so the next can start no sooner than 4 after it. With ~RDE at 1, ~RT1 may
    // stand at 5, which means an empty description.
    if (i > 0 && at[i] < at[i - 1] + 4)
      return "the tag " + std::string(tag) + " comes before " + std::string(order[i - 1]->tag);
  }
  const std::size_t last_end = at.back() + 4;
  // At least one byte must follow the last tag. If that tag starts at 200, last_end is 204 and the
  // content must have 205 bytes or more.
  if (content.size() <= last_end)
    return "the compressed-print flag after " + std::string(order.back()->tag) + " is missing";
  const char flag = content.back();
  if (flag != 'Y' && flag != 'N')
    return "its last character, the compressed-print flag, is " +
           quoted(content.substr(content.size() - 1)) + ", not Y or N";

  // The values go into a copy, so a failure part way leaves the caller's definition whole.
  // Starting from the current state also keeps the members the file does not hold, among them the
  // secondary ones when it has one table.
  ReportDefinition loaded = state;
  for (std::size_t i = 0; i < order.size(); ++i) {
    const std::size_t start = at[i] + 4;
    // The last value stops one byte short of the end, where the flag is: "~ND1CUSTY" gives the tag
    // CUST and the flag Y.
    const std::size_t end = i + 1 < order.size() ? at[i + 1] : content.size() - 1;
    if (std::string p = load_item(*order[i], content.substr(start, end - start), loaded);
        !p.empty())
      return p;
  }
  if (std::string p = parallel_problem(loaded, tables); !p.empty()) return p;
  if (const std::string_view side = missing_table(loaded, tables); !side.empty())
    return "it names no " + std::string(side) + " table";

  loaded.compress = flag == 'Y';
  loaded.no_ndx1 = blank(loaded.ndx_01);
  // The file holds no column count; it is taken from the totals list just loaded.
  loaded.dbf01_num = ui::alength(loaded.ftot_01);
  if (tables == 2) {
    loaded.no_ndx2 = blank(loaded.ndx_02);
    loaded.dbf02_num = ui::alength(loaded.ftot_02);
  }
  // Sets the counts from which table_code will derive the same code at the next save. Code 2
  // clears db_kount, since a 3 left from an earlier definition would turn the report into code 3.
  // Code 1 leaves db_kount alone, because table_code does not look at it when db_count is 1.
  switch (code) {
    case '1':
      loaded.rtype = "S1";
      loaded.db_count = 1;
      break;
    case '2':
      loaded.rtype = "R2";
      loaded.db_count = 2;
      loaded.db_kount = 0;
      break;
    default:
      loaded.rtype = "R1";
      loaded.db_count = 2;
      loaded.db_kount = 3;
      break;
  }
  // The caller's definition changes here and nowhere earlier, after the last check that can fail.
  state = std::move(loaded);
  return {};
}

}  // namespace kaveld::definitions
