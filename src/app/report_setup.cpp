/*
 * Produces the settings and control flags a run begins with, and puts a definition and its flags
 * back to their starting values between passes. The two create functions return new objects, while
 * reset_members edits the caller's objects in place. The reset values are not written here: they
 * come from the members' own initialisers, through default-constructed objects.
 */
#include "app/report_setup.h"

namespace kaveld::app {

engine::ReportConfig create_report_config(const Configuration& c) {
  engine::ReportConfig config;
  config.frame.plogo = c.str_title;
  config.frame.c_base = c.col_base;
  config.frame.c_back = c.col_back;
  config.frame.c_logo = c.col_title;
  config.frame.c_laser = c.col_laser;
  config.frame.c_blink = c.col_error;
  config.allow = c.log_bldndx;
  config.savq = c.log_savqry;
  return config;
}

engine::ReportControl create_report_control() {
  engine::ReportControl control;
  control.prtname = engine::default_printer_name;
  control.thedevice = engine::default_printer_port;
  return control;
}

// Members are copied one at a time because assigning whole objects would also replace the column
// tables and the printer name and port.
void reset_members(engine::ReportDefinition& d, engine::ReportControl& c) {
  // Values made afresh hold every reset value.
  const engine::ReportControl fresh_control;
  c.mmenu = fresh_control.mmenu;
  c.redo = fresh_control.redo;
  c.byebye = fresh_control.byebye;

  const engine::ReportDefinition fresh;
  d.rtype = fresh.rtype;
  d.db_kount = fresh.db_kount;
  d.rdesc = fresh.rdesc;
  d.mtitle1 = fresh.mtitle1;
  d.mtitle2 = fresh.mtitle2;
  d.paglen = fresh.paglen;
  d.lmargin = fresh.lmargin;
  d.rwidth = fresh.rwidth;
  d.memwide = fresh.memwide;
  d.padding = fresh.padding;
  d.compress = fresh.compress;
  d.lbreak = fresh.lbreak;
  d.mquery = fresh.mquery;
  d.dbf01 = fresh.dbf01;
  d.dbf02 = fresh.dbf02;
  d.ndx_01 = fresh.ndx_01;
  d.ndx_02 = fresh.ndx_02;
  d.no_ndx1 = fresh.no_ndx1;
  d.no_ndx2 = fresh.no_ndx2;
}

}  // namespace kaveld::app
