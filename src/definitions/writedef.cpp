#include "definitions/writedef.h"

#include <vector>

#include "definitions/definition_format.h"
#include "platform/base/text.h"
#include "platform/files/files.h"
#include "platform/screen/keys.h"
#include "ui/one_read.h"
#include "ui/screen_frame.h"

namespace kaveld::definitions {

namespace {

constexpr std::string_view form_color = "W/N,N/W";
constexpr std::string_view screen_name = "[  Save Report Definition  ]";
constexpr std::string_view name_hint = "Enter Report Name Without .RP(x) Extension";
constexpr std::string_view refused_hint_color = "N*/BG";
constexpr std::string_view loading_color = "R*/N";
constexpr double load_failure_seconds = 7;
// The widest line a message box is given; longer problems are folded at blanks.
constexpr std::size_t message_width = 60;

// Splits a message into lines of at most message_width characters, at blanks where it
// can; at most eight lines (what a timed message box shows).
std::vector<std::string> folded(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty() && lines.size() < 8) {
    std::size_t cut = text.size();
    if (cut > message_width) {
      cut = text.rfind(' ', message_width);
      if (cut == std::string_view::npos || cut == 0) cut = message_width;
    }
    lines.emplace_back(text.substr(0, cut));
    text.remove_prefix(cut);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  }
  return lines;
}

// The error beep and a message box in the back colour: for `seconds` or until a key, or
// until a key when no time is given.
void show_problem(ui::Toolkit& toolkit, const ui::FrameStyle& frame, std::vector<std::string> lines,
                  std::optional<double> seconds) {
  toolkit.console().error_tone();
  ui::ToolkitSettings& settings = toolkit.settings();
  settings.c_popcol = frame.c_back;
  std::vector<std::string_view> views(lines.begin(), lines.end());
  toolkit.msg_lines(seconds, views);
  settings.c_popcol = frame.c_base;
}

void blank_work_rows(platform::Console& console) {
  console.setcolor(form_color);
  console.scroll(2, 0, 22, platform::Screen::max_col);
}

// Rows 0, 1 and 24 of the name prompt; the hint blinks after a refused name.
void paint_name_screen(platform::Console& console, const ui::FrameStyle& frame, bool refused) {
  ui::topl(console, frame);
  console.devout(ui::center(screen_name, 79));
  console.setcolor(refused ? refused_hint_color : std::string_view(frame.c_base));
  console.scroll(24, 0, 24, platform::Screen::max_col);
  console.devpos(24, 0);
  console.devout(ui::center(name_hint, 79));
  // SHOW_QUIT(1) writes nothing on this screen.
}

// A name that would not make a file of the current directory named NAME.RPC.
bool refused_name(std::string_view name) {
  return name.find_first_of("./\\") != std::string_view::npos;
}

// The report name, trimmed; empty when the operator gave none or pressed Escape.
std::string ask_name(platform::Runtime& runtime, ui::Toolkit& toolkit,
                     const ui::FrameStyle& frame) {
  bool refused = false;
  for (;;) {
    paint_name_screen(runtime.console(), frame, refused);
    std::string name(8, ' ');
    ui::one_read(runtime, toolkit, {{"Report Name", name, "@!"}});
    if (runtime.keyboard().lastkey() == platform::keys::escape) return {};
    refused = refused_name(name);
    if (!refused) return std::string(platform::trim(name));
  }
}

}  // namespace

std::string writedef(engine::ReportContext& context) {
  platform::Runtime& runtime = context.runtime;
  ui::Toolkit& toolkit = context.toolkit;
  const ui::FrameStyle& frame = context.frame();
  platform::Console& console = runtime.console();
  if (const std::string problem = definition_problem(context.def); !problem.empty()) {
    std::vector<std::string> lines = folded(problem);
    lines.insert(lines.begin(), "The definition cannot be saved:");
    show_problem(toolkit, frame, std::move(lines), std::nullopt);
    return " ";
  }
  console.setcolor(form_color);
  console.scroll(12, 0, 12, platform::Screen::max_col);

  const std::string name = ask_name(runtime, toolkit, frame);
  if (name.empty()) return " ";
  const std::string file = name + ".RPC";
  if (platform::file_exists(file)) {
    blank_work_rows(console);
    // Arrows on: Left and Right move between the answers.
    runtime.keyboard().set_hotkey(platform::keys::left, {});
    runtime.keyboard().set_hotkey(platform::keys::right, {});
    const bool replace = toolkit.messyn("  File Already Exits - Replace?", 11, 22);
    if (!replace) {
      blank_work_rows(console);
      return " ";
    }
  }
  if (const platform::Status saved = write_definition(file, context.def); !saved) {
    std::vector<std::string> lines = folded(saved.message());
    lines.insert(lines.begin(), "The definition was not saved:");
    show_problem(toolkit, frame, std::move(lines), std::nullopt);
  }
  return " ";
}

platform::Status readdef(engine::ReportContext& context, std::string_view name) {
  platform::Console& console = context.console();
  console.setcursor(false);
  console.setcolor(loading_color);
  console.devpos(12, 0);
  console.devout(ui::center("L o a d i n g   D e f i n i t i o n", 79));
  platform::Status loaded = read_definition(name, context.def);
  if (!loaded)
    show_problem(context.toolkit, context.frame(), folded(loaded.message()), load_failure_seconds);
  return loaded;
}

void show_file_problem(engine::ReportContext& context, std::string_view message,
                       std::optional<double> seconds) {
  show_problem(context.toolkit, context.frame(), folded(message), seconds);
}

}  // namespace kaveld::definitions
