// The configuration table "KAVELD.DBF": the check and read with which dmain starts.
//
// The table lives in the folder the program starts in and holds one record (only the
// first, the record at the top after opening, is read):
//
//   FIELD       TYPE  REQUIRED  USE
//   STR_TITLE   C     yes       title line of every screen
//   COL_BASE    C     yes       base colour: bars of rows 1 and 24, inner boxes, pop-ups
//   COL_BACK    C     yes       outer box behind each pick list, error pop-ups
//   COL_TITLE   C     yes       colour of the title line
//   COL_LASER   C     yes       colour of the laser printer setup screens
//   COL_ERROR   C     yes       colour of the printer error notice
//   LOG_TEST    L     no        held for the run only
//   LOG_BLDNDX  L     no        the main menu's index builder is enabled
//   LOG_SAVQRY  L     no        the query builder may save queries
//
// Field widths are free. The table is opened shared and read-only in work area 1 and
// closed again before the values are handed on, so it never occupies an area while
// reports run, and other workstations may start at the same time. Nothing here writes it.
//
// Start-up stops, with one of three messages, when the table is not there, when it
// cannot be opened (another process holds it exclusively, or it is not a table this
// system reads), or when a required field is empty: blank, or the table has no record.
// A required field the table lacks, or one that is not a character field, counts as an
// empty one. The values are not checked beyond that: a colour string the screen cannot
// read, or a title of any length, is taken as it is.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/tables/work_areas.h"

namespace kaveld::app {

constexpr std::string_view configuration_table = "KAVELD.DBF";

// The nine values of the first record, in table order. Character values are as stored,
// trailing blanks included; a blank logical, or a logical field the table lacks, is false.
struct Configuration {
  std::string str_title;
  std::string col_base;
  std::string col_back;
  std::string col_title;
  std::string col_laser;
  std::string col_error;
  bool log_test = false;
  bool log_bldndx = false;
  bool log_savqry = false;
};

enum class StartupFailure {
  none,
  missing_table,      // no "KAVELD.DBF" in the folder
  cannot_open,        // the shared, read-only open was refused (NETERR)
  missing_parameter,  // a required field is empty, or the table has no record
};

// The message shown for a start-up failure ("" for none). The screen shows it centred on
// row 11 in blinking red, waits for a key and ends the program.
std::string_view startup_failure_text(StartupFailure failure);

struct ConfigurationRead {
  StartupFailure failure = StartupFailure::none;
  Configuration values;  // meaningful only when failure is none
  // Names the file and what is wrong with it, for a log or standard error once the
  // screen is gone; the operator sees the message only.
  std::string detail;

  bool ok() const { return failure == StartupFailure::none; }
  std::string_view message() const { return startup_failure_text(failure); }
};

// Checks and reads "KAVELD.DBF" in `folder` (the current directory when empty; the name
// is found in any letter case). Selects work area 1, opens the table there and closes it
// again, so on return area 1 is empty and selected whatever the outcome.
ConfigurationRead read_configuration(platform::WorkAreas& areas,
                                     const std::filesystem::path& folder = {});

}  // namespace kaveld::app
