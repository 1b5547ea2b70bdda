/*
 * Carries each piece of output to the outputs that are on and holds back their OutputErrors until
 * the others have been tried. route_all() serves the cases where the console or printer echo is
 * on; route() writes to a lone alternate file itself. The echo and device settings together decide
 * when a print job ends, so each setter stores its value before asking end_job_when_idle().
 */
#include "platform/output/output_router.h"

#include <exception>
#include <optional>

#include "platform/base/text.h"
#include "platform/output/console_output.h"
#include "platform/output/default_extension.h"
#include "platform/output/output_error.h"

namespace kaveld::platform {

namespace {

// Gathers the faults of several outputs, so that one failing output does not keep the
// bytes from the others; raise() then reports them as one.
class Faults {
 public:
  // Only OutputError is held; another exception leaves at once, and the steps after it are not
  // run.
  template <typename Step>
  void attempt(Step&& step) {
    try {
      step();
    } catch (const OutputError& e) {
      if (!first_)
        first_ = e;
      else
        more_ += std::string("; also ") + e.what();
    }
  }
  void raise() const {
    if (!first_) return;
    if (more_.empty()) throw *first_;
    // With two faults the error keeps the first one's target, and its problem text goes on with ";
    // also " and the second one's message.
    throw OutputError(first_->target(), first_->problem() + more_);
  }

 private:
  std::optional<OutputError> first_;
  std::string more_;
};

}  // namespace

void OutputRouter::route_all(std::string_view line_end, std::string_view text) {
  if (console_on_) {
    console_write(console_, line_end);
    console_write(console_, text);
  }
  Faults faults;
  if (printer_echo_) {
    faults.attempt([&] {
      // An empty line end marks a qqout().
      if (!line_end.empty()) printer_.new_line();
      printer_.send(text);
    });
  }
  if (alternate_on_ && alternate_) {
    faults.attempt([&] { alternate_->write(line_end, text); });
  }
  faults.raise();
}

void OutputRouter::set_printer_echo(bool on) {
  printer_echo_ = on;
  end_job_when_idle();
}

void OutputRouter::set_device(Device device) {
  device_ = device;
  end_job_when_idle();
}

void OutputRouter::end_job_when_idle() {
  if (!printer_echo_ && device_ == Device::screen) printer_.end_job();
}

void OutputRouter::set_alternate_file(std::string_view name, bool additive) {
  Faults faults;
  // A fault in closing the old file is held, so the new one is still opened.
  faults.attempt([&] { close_alternate(); });
  name = trim(name);
  if (!name.empty()) {
    const std::string path = with_default_extension(name, ".TXT");
    alternate_ = TargetWriter::open_file(
        path, additive ? TargetWriter::FileMode::append : TargetWriter::FileMode::replace, path);
    alternate_name_ = path;
  }
  faults.raise();
}

void OutputRouter::close_alternate() {
  if (!alternate_) return;
  // The member is emptied before close() can raise, so after a failed close the router has no file
  // and closing again does nothing.
  const std::unique_ptr<TargetWriter> closing = std::move(alternate_);
  alternate_name_.clear();
  closing->close();
}

void OutputRouter::devpos(int row, int col) {
  if (device_ == Device::printer)
    printer_.position(row, col);
  else
    console_.devpos(row, col);
}

void OutputRouter::devout(std::string_view text) {
  if (device_ == Device::printer)
    printer_.send(text);
  else
    console_.devout(text);
}

void OutputRouter::devout(std::string_view text, std::string_view color) {
  if (device_ == Device::printer)
    printer_.send(text);
  else
    console_.devout(text, color);
}

void OutputRouter::eject() {
  Faults faults;
  faults.attempt([&] { printer_.eject(); });
  faults.attempt([&] { end_job_when_idle(); });
  faults.raise();
}

void OutputRouter::close_all() {
  Faults faults;
  faults.attempt([&] { printer_.end_job(); });
  faults.attempt([&] { close_alternate(); });
  faults.raise();
}

}  // namespace kaveld::platform
