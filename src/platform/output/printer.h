// The printer: which port or file printer output goes to (setting 24), the print job in
// progress, and the print head's position that PROW() and PCOL() report.
//
// A job opens the target when its first byte is sent and lasts until end_job(), which
// sends the rest and, for a command such as `lp`, waits for it (that is what submits the
// job to a spooler). The head position is this program's count, not the printer's: a
// line end moves it to column 0 of the next row, every other byte sent counts one
// column, control codes included (SETPRC() corrects it after such codes), and a form
// feed from eject() brings it back to row 0, column 0.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/output/target_writer.h"

namespace kaveld::platform {

class Printer {
 public:
  // SET PRINTER TO name: a port name (LPT1, LPT2, LPT3, COM1, PRN; any letter case) or
  // else a file, ".PRN" added when the name has no extension, created now and emptied
  // unless `additive`. An empty name returns to LPT1. The job in progress ends first.
  void set_port(std::string_view name, bool additive = false);
  // Setting 24: "LPT1", or the file's name.
  const std::string& port() const { return port_; }
  // Where the port's bytes go now.
  PortTarget target() const;

  // Bytes as they are, each counting a column.
  void send(std::string_view bytes);
  // CR LF.
  void new_line();
  // Moves the head as positioned output does: a row above the head's starts a new page
  // (form feed, then line ends down to it); a lower row takes CR LF per row; then, on the
  // row, a column left of the head takes a carriage return, and blanks reach the column.
  // Negative coordinates count as 0.
  void position(int row, int col);
  // __EJECT: a form feed; the head goes to row 0, column 0.
  void eject();

  int prow() const { return prow_; }
  int pcol() const { return pcol_; }
  // SETPRC(row, col): sets the head's position without sending anything.
  void setprc(int row, int col);

  bool job_open() const { return job_ != nullptr; }
  // Sends on what the job has collected so far, keeping the job open.
  void flush() {
    if (job_) job_->flush();
  }
  // Ends the job in progress (nothing happens without one). A fault already reported
  // while the job ran is not raised again.
  void end_job();

 private:
  TargetWriter& job();

  std::string port_ = "LPT1";
  bool is_file_ = false;
  std::unique_ptr<TargetWriter> job_;
  int prow_ = 0;
  int pcol_ = 0;
};

}  // namespace kaveld::platform
