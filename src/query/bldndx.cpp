#include "query/bldndx.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>

#include "engine/restart.h"
#include "platform/base/text.h"
#include "platform/index/tag_builder.h"
#include "platform/screen/achoice.h"
#include "platform/screen/keys.h"
#include "query/query_builder.h"
#include "ui/one_read.h"
#include "ui/screen_frame.h"
#include "ui/system_services.h"
#include "ui/text_fit.h"

namespace kaveld::query {

namespace {

namespace keys = platform::keys;

// A build reads this many records between two showings of its progress: often enough to
// be seen moving, seldom enough to cost nothing beside the keying.
constexpr std::uint32_t progress_records = 10'000;
constexpr double warning_seconds = 5;
// Message lines are cut to this width, so that the widest box still fits the screen.
constexpr std::size_t message_width = 70;

// The table's exclusive hold ends however the dialogue ends: every table closed (the
// exclusive open with them) and the exclusive-open setting off, so that no later open of
// the session locks other workstations out.
class ExclusiveHold {
 public:
  explicit ExclusiveHold(platform::Runtime& runtime) : runtime_(runtime) {
    runtime_.settings().exclusive = true;
  }
  ~ExclusiveHold() {
    runtime_.areas().close_all();
    runtime_.settings().exclusive = false;
  }
  ExclusiveHold(const ExclusiveHold&) = delete;
  ExclusiveHold& operator=(const ExclusiveHold&) = delete;

 private:
  platform::Runtime& runtime_;
};

// F10 ends the field list as Escape does while the builder runs; the binding it found is
// put back on every way out.
class F10AsEscape {
 public:
  explicit F10AsEscape(platform::Keyboard& keyboard) : keyboard_(keyboard) {
    previous_ = keyboard_.set_hotkey(
        keys::f10,
        [&keyboard](std::string_view, int, std::string_view) { ui::kbd_escape(keyboard); });
  }
  ~F10AsEscape() { keyboard_.set_hotkey(keys::f10, std::move(previous_)); }
  F10AsEscape(const F10AsEscape&) = delete;
  F10AsEscape& operator=(const F10AsEscape&) = delete;

 private:
  platform::Keyboard& keyboard_;
  platform::Keyboard::HotKey previous_;
};

// A window opened with MAKEBOX and closed on every way out.
class Window {
 public:
  Window(ui::Toolkit& toolkit, int top, int left, int bottom, int right, std::string_view color)
      : toolkit_(toolkit), handle_(toolkit.makebox(top, left, bottom, right, color)) {}
  ~Window() { toolkit_.unbox(handle_); }
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

 private:
  ui::Toolkit& toolkit_;
  std::string handle_;
};

// The text cut into lines of at most `width` characters, at blanks where it has them.
std::vector<std::string> wrapped(std::string_view text, std::size_t width) {
  std::vector<std::string> lines;
  while (text.size() > width) {
    std::size_t cut = text.rfind(' ', width);
    if (cut == std::string_view::npos || cut == 0) cut = width;
    lines.emplace_back(text.substr(0, cut));
    text.remove_prefix(cut);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  }
  if (!text.empty()) lines.emplace_back(text);
  return lines;
}

class IndexBuilder {
 public:
  IndexBuilder(engine::ReportContext& context, std::vector<std::string> fields)
      : ctx_(context), fields_(std::move(fields)) {}

  std::string run();

 private:
  platform::Console& console() { return ctx_.console(); }
  platform::WorkAreas& areas() { return ctx_.runtime.areas(); }

  bool open_exclusively();
  void pick_fields();
  void show_key();
  void ask_scope();
  // The tag name typed ("" when none), asked again while it is not one a tag can have.
  std::string ask_name();
  bool build(const std::string& name);
  // A message after the error tone, in the warning colour: for `seconds`, or until a key.
  void warn(std::optional<double> seconds, std::span<const std::string_view> lines);
  void show_progress(std::uint32_t done, std::uint32_t total);

  engine::ReportContext& ctx_;
  std::vector<std::string> fields_;
  std::vector<platform::FieldInfo> structure_;
  std::string table_path_;
  std::string key_;
  std::string forscope_ = " ";
  bool badscope_ = true;
};

bool IndexBuilder::open_exclusively() {
  const std::string name(platform::trim(ctx_.def.dbf01));
  areas().close_all();
  std::string message;
  if (!areas().use(name, false, "", -1, false, &message)) {
    engine::fail(ctx_, name, message);
    return false;
  }
  table_path_ = areas().current().table->path();
  structure_ = areas().current().afields();
  return true;
}

void IndexBuilder::show_key() {
  const std::string_view key = key_;
  console().devpos(21, 8);
  console().devout(key.substr(0, std::min<std::size_t>(key.size(), 65)));
  if (key.size() > 65) {
    console().devpos(22, 8);
    console().devout(key.substr(65, 65));
  }
}

void IndexBuilder::pick_fields() {
  int highlight = 1;
  for (;;) {
    show_key();
    const int choice =
        platform::achoice(console(), 5, 21, 17, 59, fields_, {}, {}, highlight, -1, "BLDNDX");
    if (choice == 0) return;
    highlight = choice;
    const std::string picked =
        platform::upper(platform::trim(fields_[static_cast<std::size_t>(choice - 1)]));
    const auto field = std::find_if(structure_.begin(), structure_.end(),
                                    [&](const platform::FieldInfo& f) { return f.name == picked; });
    if (field == structure_.end()) continue;
    const std::string piece = key_piece(*field);
    if (!piece.empty()) key_ += piece + "+";
  }
}

void IndexBuilder::ask_scope() {
  if (!ctx_.toolkit.messyn(" Create Index Scope", 11, 28)) return;
  QueryContext builder{ctx_.runtime, ctx_.toolkit, ctx_.config.savq};
  const std::string condition = query(builder, forscope_);
  console().setcursor(false);
  badscope_ = platform::trim(condition).empty();
  forscope_ = badscope_ ? std::string(" ") : condition;
}

void IndexBuilder::warn(std::optional<double> seconds, std::span<const std::string_view> lines) {
  ui::ToolkitSettings& settings = ctx_.toolkit.settings();
  settings.c_popcol = ctx_.frame().c_back;
  console().error_tone();
  ctx_.toolkit.msg_lines(seconds, lines);
  settings.c_popcol = ctx_.frame().c_base;
  console().setcursor(false);
}

std::string IndexBuilder::ask_name() {
  std::string name(10, ' ');
  for (;;) {
    ui::one_read(ctx_.runtime, ctx_.toolkit, {{"Name of index: ", name, "@!"}});
    const std::string typed(platform::trim(name));
    if (typed.empty() || ctx_.keyboard().lastkey() == keys::escape) return {};
    std::string normal;
    if (platform::normal_tag_name(typed, normal)) return normal;
    const std::string first = "Index Name " + typed + " Cannot Be Used";
    const std::string_view lines[] = {first, "Use 1 to 10 Letters, Digits or _",
                                      "Beginning With a Letter"};
    warn(warning_seconds, lines);
  }
}

void IndexBuilder::show_progress(std::uint32_t done, std::uint32_t total) {
  const std::string text = std::to_string(done) + " of " + std::to_string(total);
  ui::say(console(), 11, 36, ui::addspace(text, 23), ctx_.toolkit.settings().c_popcol);
  console().present();
}

bool IndexBuilder::build(const std::string& name) {
  platform::TagOptions options;
  if (!badscope_) options.for_text = forscope_;
  options.progress_step = progress_records;
  options.progress = [this](std::uint32_t done, std::uint32_t total) {
    show_progress(done, total);
  };
  ctx_.toolkit.plswait(true);
  const platform::TagResult result =
      platform::dbcreatein(ctx_.runtime.expr(), areas().selected(), name, key_, options);
  ctx_.toolkit.plswait(false);
  if (result.ok()) return true;

  // The old index is untouched: the new one is renamed over it only once it is whole.
  const std::string file = platform::index_path_for(table_path_).filename().string();
  std::vector<std::string> texts{"Index " + name + " Not Built - " + file};
  for (std::string& line : wrapped(result.message(), message_width))
    texts.push_back(std::move(line));
  texts.resize(std::min<std::size_t>(texts.size(), 6));
  texts.emplace_back(file + " Is As It Was");
  const std::vector<std::string_view> lines(texts.begin(), texts.end());
  warn(std::nullopt, lines);
  return false;
}

std::string IndexBuilder::run() {
  if (!areas().current().used()) return {};
  ExclusiveHold hold(ctx_.runtime);
  if (!open_exclusively()) return {};
  console().setcursor(false);
  F10AsEscape f10(ctx_.keyboard());
  if (fields_.empty())
    for (const platform::FieldInfo& field : structure_) fields_.push_back(field.name);

  const std::string_view base = ctx_.frame().c_base;
  Window field_window(ctx_.toolkit, 4, 20, 18, 60, base);
  ui::say(console(), 4, 22, "[ Select field(s) to index on ]", base);
  ui::say(console(), 18, 22, "[ F10 when done            ]", base);
  Window key_window(ctx_.toolkit, 20, 5, 23, 76, base);
  ui::say(console(), 20, 8, "[ Index key expression        ]", base);
  console().setcolor(base);

  pick_fields();
  if (key_.empty()) return {};
  ask_scope();
  if (!ctx_.toolkit.messyn("Create this index now ? ", 10, 27)) return {};
  key_.pop_back();
  const std::string name = ask_name();
  if (name.empty() || !build(name)) return {};
  return name;
}

}  // namespace

std::string key_piece(const platform::FieldInfo& field) {
  switch (field.type) {
    case 'C':
      return field.name;
    case 'D':
      return "dtos(" + field.name + ")";
    case 'N':
      return "nbr2str(" + field.name + ")";
    case 'L':
      return "iif(" + field.name + ",\"T\",\"F\")";
    default:
      return {};
  }
}

std::string bldndx(engine::ReportContext& context, const std::vector<std::string>& fields) {
  return IndexBuilder(context, fields).run();
}

}  // namespace kaveld::query
