/*
 * Prints through a single TargetWriter that job() opens on first use, while prow_ and pcol_ track
 * the print head by counting what is sent. set_port and end_job finish that writer, so the next
 * write opens a new one.
 */
#include "platform/output/printer.h"

#include <algorithm>
#include <exception>

#include "platform/output/default_extension.h"
#include "platform/output/output_error.h"

namespace kaveld::platform {

void Printer::set_port(std::string_view name, bool additive) {
  std::exception_ptr fault;
  try {
    // The old job's fault is held until the new port is in place, so a failed printer can still be
    // switched away from.
    end_job();
  } catch (const OutputError&) {
    fault = std::current_exception();
  }
  while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  const std::string port = canonical_port(name);
  if (name.empty() || !port.empty()) {
    port_ = name.empty() ? "LPT1" : port;
    is_file_ = false;
  } else {
    port_ = with_default_extension(name, ".PRN");
    is_file_ = true;
    // Opening with replace and closing at once empties the file now, even if nothing is printed
    // later.
    if (!additive) TargetWriter::open_file(port_, TargetWriter::FileMode::replace, port_)->close();
  }
  if (fault) std::rethrow_exception(fault);
}

PortTarget Printer::target() const {
  if (!is_file_) return resolve_port(port_);
  PortTarget t;
  t.port = port_;
  t.kind = TargetKind::file;
  t.value = port_;
  t.origin = "SET PRINTER TO";
  return t;
}

TargetWriter& Printer::job() {
  if (!job_) job_ = TargetWriter::open(target());
  return *job_;
}

void Printer::send(std::string_view bytes) {
  if (bytes.empty()) return;
  // Every byte counts as one column, control codes included.
  pcol_ += static_cast<int>(bytes.size());
  job().write(bytes);
}

void Printer::new_line() {
  ++prow_;
  pcol_ = 0;
  job().write("\r\n");
}

void Printer::position(int row, int col) {
  row = std::max(row, 0);
  col = std::max(col, 0);
  std::string moves;
  // Paper moves only forward, so a smaller row needs a new page. From row 3, column 10,
  // position(2, 5) sends a form feed, two CR LF and five spaces.
  if (row < prow_) {
    moves += '\f';
    prow_ = 0;
    pcol_ = 0;
  }
  for (; prow_ < row; ++prow_) {
    moves += "\r\n";
    pcol_ = 0;
  }
  // A carriage return goes back within the row, and the spaces then lead up to col.
  if (col < pcol_) {
    moves += '\r';
    pcol_ = 0;
  }
  moves.append(static_cast<std::size_t>(col - pcol_), ' ');
  pcol_ = col;
  if (!moves.empty()) job().write(moves);
}

void Printer::eject() {
  prow_ = 0;
  pcol_ = 0;
  job().write("\f");
}

void Printer::setprc(int row, int col) {
  prow_ = row;
  pcol_ = col;
}

void Printer::end_job() {
  if (!job_) return;
  // job_ is emptied before close() can throw, so a failed job is over and ending it again does
  // nothing.
  const std::unique_ptr<TargetWriter> ending = std::move(job_);
  ending->close();
}

}  // namespace kaveld::platform
