#include "query/query_step.h"

#include <filesystem>
#include <system_error>

#include "engine/screen_frame.h"
#include "platform/tables/files.h"
#include "query/query_builder.h"

namespace kaveld::query {

namespace {

constexpr std::string_view plain = "W/N";
constexpr std::string_view prompt_colors = "W/N,N/W";

void blank_screen(platform::Runtime& runtime, std::string_view color) {
  runtime.console().setcolor(color);
  engine::clear_screen(runtime);
}

// A row blanked in the base colour with the text centred on it.
void bar(platform::Console& console, std::string_view color, int row, std::string_view text) {
  console.setcolor(color);
  console.scroll(row, 0, row, 79);
  console.devpos(row, 0);
  console.devout(engine::center(text, 79));
}

void remove_work_file() {
  if (!platform::file_exists("S_R_FL.999")) return;
  std::error_code ec;
  std::filesystem::remove(platform::resolve_name("S_R_FL.999"), ec);
}

}  // namespace

void do_query(QueryStep& step) {
  platform::Runtime& runtime = step.runtime;
  platform::Console& console = runtime.console();
  console.setcursor(false);
  engine::say(console, 0, 0, engine::center(step.plogo, 79), step.c_logo);
  bar(console, step.c_base, 1, "[  Establish Record Select / Omit Criteria for Primary File  ]");
  bar(console, step.c_base, 24, "Example: CITY = NEW YORK .AND. AMTDUE = 500.00");
  if (step.show_quit) step.show_quit();
  console.setcolor(prompt_colors);
  engine::arrow1(console.keyboard());
  const bool yes = step.toolkit.messyn("  Query Database", 11, 30);
  if (yes && step.redo) {
    blank_screen(runtime, prompt_colors);
    return;
  }
  if (yes) {
    console.setcursor(true);
    blank_screen(runtime, plain);
    QueryContext context{runtime, step.toolkit, step.savq};
    step.mquery = query(context, " ");
    remove_work_file();
    blank_screen(runtime, plain);
  } else {
    console.setcolor(plain);
    console.scroll(2, 0, 22, 79);
    console.devpos(2, 0);
  }
  engine::arrow0(console.keyboard());
}

}  // namespace kaveld::query
