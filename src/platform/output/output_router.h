// Output routing: where QOUT and QQOUT (`?` and `??`) and positioned output go.
//
// QOUT and QQOUT go to every output switched on at once, in this order:
//   the console (setting 17, on at start): the screen, as console_output.h writes it;
//   the printer (printer echo, setting 23, off at start): the port of setting 24;
//   the alternate file (setting 18 on/off, setting 19 the file): while it is on and open.
// Positioned output (DEVPOS / DEVOUT, `@...SAY`) goes to the device of setting 20: the
// screen (at start), whatever the console setting, or the printer, where the print head
// is moved to the row and column first (printer.h).
//
// Bytes reach the printer and the file exactly as given: no translation, and a QOUT's
// line end is CR LF (13, 10). __EJECT sends a form feed to the printer whatever the
// settings.
//
// Print jobs: the printer's target is opened by the first byte sent and the job ends,
// sending the rest and waiting for a command, as soon as printer output stops: printer
// echo off while the device is the screen (after __EJECT too, when neither routes to the
// printer), a change of port, end_print_job(), or the router's end. So a report or a
// label run is one job for a spooler.
//
// Faults raise OutputError (output_error.h). An output that fails does not stop the
// others: the bytes still go to every other output switched on, then the first fault is
// raised (naming any further one). A failed print job or alternate file raises again on
// each use until the job ends or the file is closed; ending or closing it then is quiet.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/output/printer.h"
#include "platform/output/target_writer.h"
#include "platform/screen/console.h"

namespace kaveld::platform {

enum class Device { screen, printer };  // setting 20

class OutputRouter {
 public:
  explicit OutputRouter(Console& console) : console_(console) {}
  // Ends the print job and closes the alternate file; faults are not reported from here
  // (call close_all() first to hear of them).
  ~OutputRouter() = default;
  OutputRouter(const OutputRouter&) = delete;
  OutputRouter& operator=(const OutputRouter&) = delete;

  // QOUT(text) / `?`: CR LF, then the text. QQOUT(text) / `??`: the text.
  void qout(std::string_view text = {}) { route("\r\n", text); }
  void qqout(std::string_view text) { route({}, text); }

  // Setting 17: console output on the screen.
  bool console() const { return console_on_; }
  void set_console(bool on) { console_on_ = on; }

  // Setting 23: printer echo. Switching it off ends the print job unless positioned
  // output still goes to the printer.
  bool printer_echo() const { return printer_echo_; }
  void set_printer_echo(bool on);

  // Setting 24: SET PRINTER TO (see Printer::set_port).
  const std::string& printer_port() const { return printer_.port(); }
  void set_printer_port(std::string_view name, bool additive = false) {
    printer_.set_port(name, additive);
  }

  // Setting 18: alternate output on or off (off keeps the file open).
  bool alternate() const { return alternate_on_; }
  void set_alternate(bool on) { alternate_on_ = on; }
  // Setting 19: SET ALTERNATE TO name. ".TXT" is added when the name has no extension;
  // the file is created, replacing an earlier one unless `additive`. Any file open
  // before is closed first; an empty name only closes.
  const std::string& alternate_file() const { return alternate_name_; }
  void set_alternate_file(std::string_view name, bool additive = false);
  // CLOSE ALTERNATE: closes the file; alternate output stays as set.
  void close_alternate();

  // Setting 20: the device of positioned output. Back to the screen ends the print job
  // unless printer echo is on.
  Device device() const { return device_; }
  void set_device(Device device);

  // DEVPOS(row, col) and DEVOUT(text[, colour]) on the device of setting 20; a colour
  // matters only on the screen.
  void devpos(int row, int col);
  void devout(std::string_view text);
  void devout(std::string_view text, std::string_view color);

  // __EJECT.
  void eject();
  // PROW(), PCOL(), SETPRC(row, col).
  int prow() const { return printer_.prow(); }
  int pcol() const { return printer_.pcol(); }
  void setprc(int row, int col) { printer_.setprc(row, col); }

  Printer& printer() { return printer_; }

  // Ends the print job now.
  void end_print_job() { printer_.end_job(); }
  // Ends the print job and closes the alternate file, raising the first fault.
  void close_all();

 private:
  void route(std::string_view line_end, std::string_view text) {
    // A report to a file has the alternate file as its only output: its fault, if any, is
    // the only one to raise.
    if (!console_on_ && !printer_echo_) {
      if (alternate_on_ && alternate_) alternate_->write(line_end, text);
      return;
    }
    route_all(line_end, text);
  }
  void route_all(std::string_view line_end, std::string_view text);
  void end_job_when_idle();

  Console& console_;
  Printer printer_;
  std::unique_ptr<TargetWriter> alternate_;
  std::string alternate_name_;
  bool console_on_ = true;
  bool printer_echo_ = false;
  bool alternate_on_ = false;
  Device device_ = Device::screen;
};

}  // namespace kaveld::platform
