/*
 * Reads the program's start-up values from the configuration table in a given folder.
 * read_configuration checks that the table exists, opens it in work area 1, has read_values take
 * the fields and closes the area again. Each failure sets a StartupFailure, which
 * startup_failure_text turns into the operator's message, and a detail that says more. Required
 * fields are checked one after another, so the detail names the first that fails.
 */
#include "app/configuration.h"

#include "platform/base/file_error.h"
#include "platform/base/value.h"
#include "platform/files/files.h"

namespace kaveld::app {

namespace {

using platform::Value;
using platform::ValueType;
using platform::WorkArea;

// Blank as EMPTY() sees a text.
bool blank(const std::string& text) {
  // An empty text counts as blank too, since nothing is found in it: "" and " \t" are blank, "
  // W/N" is not.
  return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

// A required text field of the current record; false (with the reason in `problem`) when
// the field is missing, not a character field, or blank.
bool required_text(WorkArea& area, std::string_view name, std::string& out, Value& value,
                   std::string& problem) {
  if (!area.value(name, value)) {
    problem = "the table has no field " + std::string(name);
    return false;
  }
  if (value.type != ValueType::character) {
    problem = std::string(name) + " is not a character field";
    return false;
  }
  if (blank(value.text)) {
    problem = std::string(name) + " is empty";
    return false;
  }
  out = value.text;
  return true;
}

// A missing field, one of another type and a stored false all give false, so an optional field
// cannot stop the start. The callers share one Value, so its type and content count only after
// value() has succeeded.
bool optional_logical(WorkArea& area, std::string_view name, Value& value) {
  return area.value(name, value) && value.type == ValueType::logical && value.logical;
}

// The nine values of the area's current record; false with `problem` set when a required
// one is missing. TableError when the record cannot be read.
bool read_values(WorkArea& area, Configuration& c, std::string& problem) {
  if (area.lastrec() == 0) {
    problem = "the table has no record";
    return false;
  }
  Value v;
  // The || chain stops at the first failure with the earlier members already filled: a blank
  // COL_BACK leaves str_title and col_base set.
  if (!required_text(area, "STR_TITLE", c.str_title, v, problem) ||
      !required_text(area, "COL_BASE", c.col_base, v, problem) ||
      !required_text(area, "COL_BACK", c.col_back, v, problem) ||
      !required_text(area, "COL_TITLE", c.col_title, v, problem) ||
      !required_text(area, "COL_LASER", c.col_laser, v, problem) ||
      !required_text(area, "COL_ERROR", c.col_error, v, problem))
    return false;
  c.log_test = optional_logical(area, "LOG_TEST", v);
  c.log_bldndx = optional_logical(area, "LOG_BLDNDX", v);
  c.log_savqry = optional_logical(area, "LOG_SAVQRY", v);
  return true;
}

}  // namespace

std::string_view startup_failure_text(StartupFailure failure) {
  switch (failure) {
    case StartupFailure::none:
      break;
    case StartupFailure::missing_table:
      return "Bad or Missing KAVELD.DBF Configuration Database";
    case StartupFailure::cannot_open:
      return "Network File Open Error -  KAVELD.DBF";
    case StartupFailure::missing_parameter:
      return "Missing Run Parameter - Check KAVELD.DBF";
  }
  // Reached for none, which breaks out of the switch.
  return "";
}

ConfigurationRead read_configuration(platform::WorkAreas& areas,
                                     const std::filesystem::path& folder) {
  ConfigurationRead r;
  const std::string path = (folder / configuration_table).string();
  if (!platform::file_exists(path)) {
    r.failure = StartupFailure::missing_table;
    r.detail = path + ": no such file";
    return r;
  }
  areas.select(1);
  if (!areas.use(path, /*new_area=*/false, /*alias=*/"", /*shared=*/1, /*read_only=*/true,
                 &r.detail)) {
    r.failure = StartupFailure::cannot_open;
    return r;
  }
  // A read error after a successful open is reported as cannot_open as well. It is caught here so
  // that the close below still runs.
  try {
    std::string problem;
    if (!read_values(areas.area(1), r.values, problem)) {
      r.failure = StartupFailure::missing_parameter;
      r.detail = areas.area(1).table->path() + ": " + problem;
    }
  } catch (const platform::FileError& e) {
    r.failure = StartupFailure::cannot_open;
    r.detail = e.what();
  }
  areas.close(1);
  // Drops the fields that were filled before a later one failed.
  if (!r.ok()) r.values = {};
  return r;
}

}  // namespace kaveld::app
