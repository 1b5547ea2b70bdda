// The workbench's printing items: the labels, after the questions of which records and how
// many, and the test pattern; both to the screen and the printer port chosen for the
// session, once the port is ready.
#include <stdexcept>
#include <string>
#include <vector>

#include "labels/plabel.h"
#include "labels/workbench.h"
#include "platform/base/text.h"
#include "platform/expr/error_handler.h"
#include "platform/screen/keys.h"
#include "ui/one_read.h"
#include "ui/p_ready.h"
#include "ui/pick_lists.h"
#include "ui/screen_frame.h"

namespace kaveld::labels {

namespace {

namespace keys = platform::keys;

// The condition the tag list answers.
constexpr const char* tagged_condition = "is_it_tag(recno())";

std::string port_of(const Workbench& w) {
  const std::string_view port = platform::trim(w.c.control.thedevice);
  return port.empty() ? std::string(engine::default_printer_port) : std::string(port);
}

// A fault that stopped the printing, in a message box of lines of at most 70 characters.
void show_fault(Workbench& w, const std::string& what) {
  constexpr std::size_t room = 70;
  w.console().error_tone();
  if (what.size() <= room)
    w.toolkit().msg("The labels could not be printed:", what);
  else
    w.toolkit().msg("The labels could not be printed:", what.substr(0, room),
                    what.substr(room, room));
}

// Sends what `print` sends to the screen and the printer; the print job ends on every
// way out, and a failed expression or output is told, the workbench going on.
template <class Print>
void to_printer(Workbench& w, Print print) {
  platform::OutputRouter& output = w.runtime().output();
  output.set_printer_port(port_of(w));
  output.set_console(true);
  std::string fault;
  try {
    output.set_printer_echo(true);
    print();
    output.set_printer_echo(false);
    output.end_print_job();
  } catch (const platform::EvalError& e) {
    fault = platform::EvalErrorHandler::message(e);
  } catch (const std::runtime_error& e) {
    fault = e.what();
  }
  if (fault.empty()) return;
  try {
    output.set_printer_echo(false);
    output.end_print_job();
  } catch (const std::runtime_error&) {
    // The fault that stopped the printing is the one to tell.
  }
  show_fault(w, fault);
}

// Where printing starts: true when the operator chose a start (the table stands there).
bool starting_record(Workbench& w, std::uint32_t current, std::uint32_t first,
                     std::uint32_t count) {
  platform::WorkArea& area = w.runtime().areas().current();
  const std::string range = " - from 1..." + std::to_string(count);
  const int choice =
      ui::menu_v(w.toolkit(), "[Starting record..]",
                 {"Current Record (" + std::to_string(current) + ")",
                  "Beginning Record (" + std::to_string(first) + ")", "Record # ___"});
  switch (choice) {
    case 1:
      return true;
    case 2:
      area.go_top();
      return true;
    case 3:
      for (;;) {
        int start_at = 1;
        ui::one_read(w.runtime(), w.toolkit(), {{"Starting record # " + range, start_at, "@9"}});
        if (w.runtime().keyboard().lastkey() == keys::escape) return false;
        if (start_at >= 1 && static_cast<std::uint32_t>(start_at) <= count) {
          area.go_to(static_cast<std::uint32_t>(start_at));
          return true;
        }
        w.toolkit().msg("Oops - range is " + range);
      }
    default:
      return false;
  }
}

}  // namespace

void print_labels(Workbench& w) {
  platform::Runtime& runtime = w.runtime();
  platform::Console& console = w.console();
  if (unfit_line(runtime, w.layout) > 0) {
    w.toolkit().msg("That label file doesn't seem to match this Database");
    return;
  }
  const std::string screen = console.savescreen();
  platform::WorkArea& area = runtime.areas().current();
  const std::uint32_t current = area.recno;
  area.go_top();
  const std::uint32_t first = area.recno;
  area.go_to(current);
  const std::uint32_t count = area.lastrec();

  PrintRequest request;
  request.copies = w.numcopy;
  request.allow_blank = w.mspace;
  bool tag_choice = false;
  if (w.tag && w.toolkit().messyn("  Print Only Tagged Records", 10, 24)) {
    tag_choice = true;
    request.condition = tagged_condition;
  }
  const std::string_view query = platform::trim(w.c.def.mquery);
  if (!tag_choice && !query.empty() &&
      w.toolkit().messyn("  Use Query Condition to Filter Records", 10, 18))
    request.condition = query;

  bool go = starting_record(w, current, first, count);
  if (go) {
    int number_of = static_cast<int>(count);
    ui::one_read(runtime, w.toolkit(),
                 {{"Maximum labels to Print (ENTER for rest) :", number_of, "@K"}});
    go = number_of > 0 && runtime.keyboard().lastkey() != keys::escape &&
         ui::p_ready(w.toolkit(), port_of(w));
    request.count = go ? static_cast<std::uint64_t>(number_of) : 0;
  }
  if (go) {
    ui::clear_screen(runtime);
    to_printer(w, [&] { plabel(runtime, w.layout, request); });
    w.toolkit().msg("Process Complete");
  }
  console.restscreen(screen);
}

void test_pattern(Workbench& w) {
  platform::Runtime& runtime = w.runtime();
  platform::Console& console = w.console();
  const std::string screen = console.savescreen();
  ui::clear_screen(runtime);
  runtime.areas().current().go_top();
  if (ui::p_ready(w.toolkit(), port_of(w))) {
    ui::clear_screen(runtime);
    to_printer(w, [&] { plabel_sample(runtime, w.layout.dims); });
    console.setcolor(w.c.frame().c_base);
  }
  console.restscreen(screen);
}

}  // namespace kaveld::labels
