// The working values of one report design, shared by the designer's steps beside the
// report definition they fill: the reminders shown once per design and the place of the
// totals list. The main loop's report-menu step starts a new session for each design
// (get_input), so a restart or a new design shows the reminders again.
//
// The steps, in the order a design passes through them:
//   get_input   the report menu, then get_title (the report parameters)
//   proc_01b    primary table and tag, then chfname, col_head, fld_total, calc_field and
//               the query step for table 1
//   proc_02b    the same for the secondary table of a relational report
// Each step returns as soon as it finds a restart pending (ctx.control.redo).
#pragma once

#include <string>

#include "engine/report_context.h"

namespace kaveld::designer {

struct DesignSession {
  explicit DesignSession(engine::ReportContext& context) : ctx(context) {}

  engine::ReportContext& ctx;
  int sflag = 1;        // 1 until the subtotal reminder has been shown, then 2
  int rflag = 1;        // 1 until the relational reminder has been shown, then 2
  int mel = 1;          // highlighted entry of the totals list
  int mre = 1;          // and its row in the list's window
  bool badcalc = true;  // the last calculated column entered was refused
};

// Report menu and parameters form.
void get_input(DesignSession& session);
void get_title(DesignSession& session);

// Table, tag and design steps of the primary and the secondary table.
void proc_01b(DesignSession& session);
void proc_02b(DesignSession& session);

// Field selection of table `dbnum` (1, 2; 3 for the title only): " ", or "" when no table
// is open in the current work area.
std::string chfname(DesignSession& session, int dbnum);
// Column headings of table `fnum`.
void col_head(DesignSession& session, int fnum);
// Totals and calculated columns of table `fnum`.
void fld_total(DesignSession& session, int fnum);
void calc_field(DesignSession& session, int fnum);
// The two messages for tables without totals.
std::string notot(DesignSession& session);
std::string noproc(DesignSession& session);

}  // namespace kaveld::designer
