/*
 * Builds the report state for a run and puts part of it back to its defaults later. Both functions
 * start from a default-made ReportState, so the default values live in the struct alone.
 * create_report_state lays the configuration over those defaults, while reset_members copies a
 * chosen set of members back and leaves the rest, such as the colours, the printer and db_count,
 * as they are.
 */
#include "app/report_state.h"

#include "platform/index/area_index.h"

namespace kaveld::app {

ReportState create_report_state(const Configuration& c) {
  ReportState s;
  s.defindex = "*" + platform::indexext();
  s.plogo = c.str_title;
  s.c_base = c.col_base;
  s.c_back = c.col_back;
  s.c_logo = c.col_title;
  s.c_laser = c.col_laser;
  s.c_blink = c.col_error;
  s.testem = c.log_test;
  s.allow = c.log_bldndx;
  s.savq = c.log_savqry;
  s.useidx = false;
  s.prtname = default_printer_name;
  s.thedevice = default_printer_port;
  return s;
}

void reset_members(ReportState& s) {
  // A state made afresh holds every reset value.
  const ReportState fresh;
  // The list is kept by hand: a member added to ReportState keeps its value across a reset until
  // it is copied here too.
  s.mmenu = fresh.mmenu;
  s.rtype = fresh.rtype;
  s.db_kount = fresh.db_kount;
  s.redo = fresh.redo;
  s.byebye = fresh.byebye;

  s.rdesc = fresh.rdesc;
  s.mtitle1 = fresh.mtitle1;
  s.mtitle2 = fresh.mtitle2;
  s.paglen = fresh.paglen;
  s.lmargin = fresh.lmargin;
  s.rwidth = fresh.rwidth;
  s.memwide = fresh.memwide;
  s.padding = fresh.padding;
  s.compress = fresh.compress;
  s.lbreak = fresh.lbreak;
  s.mquery = fresh.mquery;
  s.dbf01 = fresh.dbf01;
  s.dbf02 = fresh.dbf02;
  s.ndx_01 = fresh.ndx_01;
  s.ndx_02 = fresh.ndx_02;
  s.no_ndx1 = fresh.no_ndx1;
  s.no_ndx2 = fresh.no_ndx2;

  s.page = fresh.page;
  s.line = fresh.line;
  s.acumpad = fresh.acumpad;
  s.chrout = fresh.chrout;
  s.oo = fresh.oo;
  s.memprt = fresh.memprt;
  s.do_total = fresh.do_total;
  s.cmp_one = fresh.cmp_one;
  s.getout = fresh.getout;
  s.gkount = fresh.gkount;
  s.xfield = fresh.xfield;
  s.badcalc = fresh.badcalc;
  s.sflag = fresh.sflag;
  s.rflag = fresh.rflag;
}

}  // namespace kaveld::app
