/*
 * Stores queries in a shared table file and reads back those belonging to one alias. Saving and
 * reading both go through a QueriesArea: select_free picks the work area, open checks the layout,
 * and only then may table() be used. Its destructor closes the file and restores the selection,
 * also on a refusal or an exception. Both directions build their key with alias_key, so what one
 * writes the other finds. A FileError raised along the way becomes a refused outcome carrying its
 * message.
 */
#include "query/saved_queries.h"

#include <algorithm>
#include <optional>

#include "platform/base/file_error.h"
#include "platform/base/text.h"
#include "platform/files/files.h"
#include "platform/tables/create_table.h"
#include "ui/screen_frame.h"

namespace kaveld::query {

namespace {

using platform::Value;

struct Expected {
  std::string_view name;
  int width;
};
// These widths must agree with queries_structure, or a file created here would be refused when
// opened.
constexpr Expected expected_fields[] = {{"DBF", 12}, {"DES", 30}, {"FQUERY", 220}};

std::string file_name() {
  return platform::resolve_name(queries_file).filename().string();
}

// The saved-queries table open in its work area for one save or restore; closed, and the
// area selected before selected again, however the work ends.
class QueriesArea {
 public:
  // The selection is remembered here, so the object must exist before select_free changes it.
  explicit QueriesArea(platform::WorkAreas& areas) : areas_(areas), before_(areas.selected()) {}
  ~QueriesArea() {
    // area_ stays 0 until the file has opened, so a failed open closes nothing.
    if (area_ != 0) areas_.close(area_);
    areas_.select(before_);
  }
  // A copy would close the same area a second time.
  QueriesArea(const QueriesArea&) = delete;
  QueriesArea& operator=(const QueriesArea&) = delete;

  // Selects the area the table opens in: 10, or the lowest free one when 10 is in use.
  bool select_free() { return areas_.select(areas_.area(queries_area).used() ? 0 : queries_area); }
  // Opens the file in the selected area; the problem when it cannot be used.
  std::optional<std::string> open(bool read_only) {
    std::string message;
    if (!areas_.use(std::string(queries_file), false, "SAVED_QRY", 1, read_only, &message))
      return message;
    // Set before the layout check, so that a file refused by it is still closed.
    area_ = areas_.selected();
    std::string problem = queries_table_problem(*areas_.current().table);
    if (!problem.empty()) return problem;
    return std::nullopt;
  }
  platform::Table& table() { return *areas_.area(area_).table; }

 private:
  platform::WorkAreas& areas_;
  int before_;
  int area_ = 0;
};

SavedOutcome refused(std::string message) {
  SavedOutcome out;
  out.status = SavedOutcome::Status::refused;
  out.message = std::move(message);
  return out;
}

}  // namespace

// "customer_orders" becomes CUSTOMER_ORD; aliases alike in their first 12 characters therefore
// share their saved queries.
std::string alias_key(std::string_view alias) {
  return platform::upper(platform::trim(alias).substr(0, alias_width));
}

// Stops at the first field that is missing or differs, so the message names one problem at a time.
std::string queries_table_problem(const platform::Table& table) {
  const std::string name = std::filesystem::path(table.path()).filename().string();
  for (const Expected& e : expected_fields) {
    const int i = table.field_index(e.name);
    if (i < 0) return name + ": not a saved-queries table (no field " + std::string(e.name) + ")";
    const platform::FieldDesc& f = table.fields()[static_cast<std::size_t>(i)];
    if (f.type != 'C' || f.width != e.width)
      return name + ": not a saved-queries table (field " + std::string(e.name) + " is " +
             std::string(1, f.type) + " " + std::to_string(f.width) + ", not C " +
             std::to_string(e.width) + ")";
  }
  return {};
}

// The field positions are used unchecked, so the table must have passed queries_table_problem
// first, as open() ensures.
std::vector<SavedQuery> queries_for(platform::Table& table, std::string_view alias) {
  const std::string key = alias_key(alias);
  const int dbf = table.field_index("DBF");
  const int des = table.field_index("DES");
  const int fquery = table.field_index("FQUERY");
  std::vector<SavedQuery> out;
  for (std::uint32_t recno = 1; recno <= table.record_count(); ++recno) {
    // A read that returns false ends the list; the queries gathered so far are kept.
    if (!table.read(recno)) break;
    if (table.deleted()) continue;
    // The stored alias is trimmed of its padding and raised to upper case, so one written in lower
    // case matches too.
    if (platform::upper(platform::trim(table.raw(dbf))) != key) continue;
    // The texts are copied because the table is closed before the caller sees the list.
    out.push_back({std::string(table.raw(des)), std::string(table.raw(fquery))});
  }
  return out;
}

SavedOutcome save_query(platform::WorkAreas& areas, std::string_view alias, std::string_view des,
                        std::string_view fquery) {
  try {
    QueriesArea area(areas);
    if (!area.select_free()) return refused(file_name() + ": no free work area to open it in");
    // The second existence test covers a file that appeared while blddbf was failing, for instance
    // one created by another workstation; the save then uses that file.
    if (!platform::file_exists(queries_file) &&
        !platform::blddbf(areas, std::string(queries_file), std::string(queries_structure)) &&
        !platform::file_exists(queries_file))
      return refused(std::string(queries_file) + ": the saved-queries table cannot be created");
    if (auto problem = area.open(false)) return refused(*problem);
    // The values follow the field order of queries_structure, with the description and the query
    // cut to their field widths.
    area.table().append({Value::of_text(alias_key(alias)), Value::of_text(des.substr(0, 30)),
                         Value::of_text(fquery.substr(0, 220))});
    return {};
  } catch (const platform::FileError& e) {
    return refused(e.what());
  }
}

SavedOutcome saved_queries(platform::WorkAreas& areas, std::string_view alias) {
  // Reading does not create the file, unlike saving; its absence is an outcome of its own, so the
  // caller can word it differently from a refusal.
  if (!platform::file_exists(queries_file)) {
    SavedOutcome out;
    out.status = SavedOutcome::Status::no_file;
    return out;
  }
  try {
    QueriesArea area(areas);
    if (!area.select_free()) return refused(file_name() + ": no free work area to open it in");
    if (auto problem = area.open(true)) return refused(*problem);
    SavedOutcome out;
    out.queries = queries_for(area.table(), alias);
    return out;
  } catch (const platform::FileError& e) {
    return refused(e.what());
  }
}

}  // namespace kaveld::query
