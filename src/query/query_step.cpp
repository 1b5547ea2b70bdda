/*
 * Paints the question screen, asks whether to query the database, and then either hands over to
 * query() or clears the middle rows. On a yes, def.mquery is replaced by whatever the builder
 * returns; on a no it is left alone.
 */
#include "query/query_step.h"

#include <filesystem>
#include <system_error>

#include "platform/files/files.h"
#include "query/query_builder.h"
#include "ui/screen_frame.h"

namespace kaveld::query {

namespace {

constexpr std::string_view plain = "W/N";
constexpr std::string_view prompt_colors = "W/N,N/W";

void blank_screen(platform::Runtime& runtime, std::string_view color) {
  runtime.console().setcolor(color);
  ui::clear_screen(runtime);
}

// A row blanked in the base colour with the text centred on it.
void bar(platform::Console& console, std::string_view color, int row, std::string_view text) {
  console.setcolor(color);
  console.scroll(row, 0, row, 79);
  console.devpos(row, 0);
  console.devout(ui::center(text, 79));
}

// Nothing here stops the step: an absent file returns early, and the error_code overload keeps a
// failed removal from throwing.
void remove_work_file() {
  if (!platform::file_exists("S_R_FL.999")) return;
  std::error_code ec;
  std::filesystem::remove(platform::resolve_name("S_R_FL.999"), ec);
}

}  // namespace

void do_query(engine::ReportContext& context, const std::function<void()>& show_quit) {
  platform::Runtime& runtime = context.runtime;
  platform::Console& console = runtime.console();
  const ui::FrameStyle& frame = context.frame();
  console.setcursor(false);
  ui::say(console, 0, 0, ui::center(frame.plogo, 79), frame.c_logo);
  bar(console, frame.c_base, 1, "[  Establish Record Select / Omit Criteria for Primary File  ]");
  bar(console, frame.c_base, 24, "Example: CITY = NEW YORK .AND. AMTDUE = 500.00");
  if (show_quit) show_quit();
  console.setcolor(prompt_colors);
  ui::arrow1(console.keyboard());
  const bool yes = context.toolkit.messyn("  Query Database", 11, 30);
  // With a restart pending a yes must not start the builder, so def.mquery keeps its value.
  if (yes && context.control.redo) {
    blank_screen(runtime, prompt_colors);
    return;
  }
  if (yes) {
    console.setcursor(true);
    blank_screen(runtime, plain);
    QueryContext builder{runtime, context.toolkit, context.config.savq};
    context.def.mquery = query(builder, " ");
    remove_work_file();
    blank_screen(runtime, plain);
  } else {
    console.setcolor(plain);
    // The title, the heading and the example line lie outside rows 2 to 22 and stay on screen.
    console.scroll(2, 0, 22, 79);
    console.devpos(2, 0);
  }
  ui::arrow0(console.keyboard());
}

}  // namespace kaveld::query
