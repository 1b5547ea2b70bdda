// Where a report goes and where its records come from: the destination menu and the
// output routing of each destination, the tag choice of a table, the opening of a saved
// definition's tables, and the two relational record walks (one secondary record on the
// primary line, or a group of secondary records under each primary line).
//
// Work area 1 holds the primary table and work area 2 the secondary one, each opened
// shared and read-only with its chosen tag as the controlling order. A secondary record
// belongs to a primary record when the secondary tag's key value equals the primary key
// value or, for text keys, begins with it (CUSTNO+INVNO relates to CUSTNO); the records
// of one primary record therefore follow each other in the secondary order.
//
// Routing by destination (the flags mprt and malt of the run):
//   printer    mprt   printer echo on to the port `thedevice`, console off while printing;
//                     pitch codes first and form feeds between pages (the run loop's);
//   screen     -      console only;
//   disk file  malt   alternate output on to "REPORT.TXT" (created anew), console off.
// restore_output() switches all of it back at the end of the run, Escape or not.
#pragma once

#include <string>
#include <string_view>

#include "engine/report_context.h"
#include "platform/base/value.h"
#include "platform/runtime/runtime.h"
#include "ui/toolkit.h"

namespace kaveld::engine {

struct RunState;

enum class Destination { screen, printer, disk_file };

// The destination the flags of the run name: printer when mprt, disk file when malt,
// the screen otherwise.
Destination destination(const RunState& state);

// SEL_OUTPUT: the destination menu ("Printer       ", "Screen        ", "Disk File     ",
// "Exit & Restart"). Sets mprt, malt and noprt as chosen (Escape: the screen). For the
// disk file it shows the console message for 20 seconds or until a key and then does what
// route_to_file() does; when the file cannot be created the operator is told (naming it
// and the problem) and the step ends as "Exit & Restart" does, with noprt set. Returns
// nothing; the caller reads the flags.
void sel_output(platform::Runtime& runtime, ui::Toolkit& toolkit, RunState& state);

// The disk file without the menu (batch runs): mprt false, malt true; `path` is created,
// replacing an earlier file; alternate output on, console off. OutputError when the file
// cannot be created.
void route_to_file(platform::Runtime& runtime, RunState& state,
                   std::string_view path = "REPORT.TXT");

// The printer without the menu (batch runs): mprt true, malt false, thedevice := port,
// the router's port set to it, printer echo on, console off. No readiness test.
void route_to_printer(platform::Runtime& runtime, RunState& state, std::string_view port);

// The printer step of the run frame: P_READY on `thedevice`. Ready: the router's port is
// set to `thedevice` and printer echo switched on; returns true (the caller then writes
// the pitch codes). Aborted: colour "W/N", screen cleared, cursor home, pending form
// fields dropped; returns false and the run ends without output.
bool start_printer(platform::Runtime& runtime, ui::Toolkit& toolkit, RunState& state);

// The end of a run, whatever the destination: printer echo off (ending the print job),
// alternate output off, the alternate file closed, console on, positioned output back on
// the screen. OutputError when the file or the print job failed at the end.
void restore_output(platform::Runtime& runtime);

// SELECTAG: shows the tags of the current work area's index one at a time (PgUp, PgDn),
// and returns the name of the tag shown last when Enter, Escape or F3 ends the display
// (F3 also sets state.control.redo); " " after the message "No Tags Exist for This File" when the
// index has no tags. The caller tells the three endings apart by the last key.
std::string selectag(ReportContext& context);

// Opening the tables of a loaded definition: the outcome, and on failure the file that
// could not be opened (for FAIL) and a message naming it and the problem.
struct TableOpen {
  bool ok = true;
  std::string file;
  std::string message;
  explicit operator bool() const { return ok; }
};

// The primary table dbf01 in work area 1, shared and read-only, with its compound index;
// tag ndx_01 controls the order (no_ndx1 false) unless ndx_01 is blank (natural order,
// no_ndx1 true); then the first record. Work area 1 is selected afterwards.
TableOpen open_primary(platform::Runtime& runtime, ReportDefinition& def);
// The secondary table dbf02 in work area 2 the same way with ndx_02 and no_ndx2; work
// area 1 is selected again afterwards.
TableOpen open_secondary(platform::Runtime& runtime, ReportDefinition& def);
// Both as a saved definition needs them: the primary, and the secondary when db_count is
// 2 or more. Stops at the first failure (all tables are then closed).
TableOpen open_report_tables(platform::Runtime& runtime, ReportDefinition& def);

// PRIMARY: writes the primary columns of the current record of work area 1 on the current
// line (QQOUT, each followed by `padding` blanks; a memo column writes its own lines)
// and adds nothing to the accumulators. Returns " ".
std::string primary(platform::Runtime& runtime, ui::Toolkit& toolkit, RunState& state);

// SECONDARY: the same for the current record of work area 2, which must be selected;
// totalled columns are added to the secondary accumulators (slot nb2, do_total set).
// Returns " ".
std::string secondary(platform::Runtime& runtime, ui::Toolkit& toolkit, RunState& state);

// Whether a secondary key value belongs to a primary key value: equal, or for texts
// beginning with it (the comparison with exact comparison off).
bool key_matches(const platform::Value& secondary, const platform::Value& primary);

// The one-to-one lookup of an "R1" report, after the primary columns of a record: selects
// work area 2, seeks `hkey2` (the primary key value of the record) in the secondary tag
// without soft seek, appends the first matching record's columns with SECONDARY when one
// is found, and selects work area 1 again. Returns whether a record was found.
bool relate_one(platform::Runtime& runtime, ui::Toolkit& toolkit, RunState& state,
                const platform::Value& hkey2);

// The record walk of an "R2" report (step 10 of the run frame): the first page header,
// then for every primary record the query selects its line and the group of its secondary
// records with their headings and subtotal, page breaks, the closing subtotal and report
// total, and the end line. Escape, polled before each primary record and while a group is
// listed, ends the walk.
void relational_two(platform::Runtime& runtime, ui::Toolkit& toolkit, RunState& state);

}  // namespace kaveld::engine
