#include "app/main_loop.h"

#include "app/main_menu.h"
#include "app/screen_frame.h"
#include "app/startup.h"
#include "platform/screen/keys.h"

namespace kaveld::app {

namespace {

// Texts compared as exact comparison does: equal apart from trailing blanks.
bool is(std::string_view value, std::string_view mode) {
  const auto end = [](std::string_view t) { return t.substr(0, t.find_last_not_of(' ') + 1); };
  return end(value) == end(mode);
}

// Unbinds the run's keys however the run ends (an error, or a key script used up), so
// that no handler outlives the state it refers to.
class RunKeys {
 public:
  explicit RunKeys(platform::Keyboard& keyboard) : keyboard_(keyboard) {}
  ~RunKeys() { unbind_run_keys(keyboard_); }
  RunKeys(const RunKeys&) = delete;
  RunKeys& operator=(const RunKeys&) = delete;

 private:
  platform::Keyboard& keyboard_;
};

void clear_in_plain(AppContext& c) {
  c.console().setcolor(plain_color);
  clear_screen(c.runtime);
}

void index_builder(AppContext& c) {
  clear_in_plain(c);
  arrow1(c.keyboard());
  say(c.console(), 0, 0, center("BUILD REPORT INDEX", 79), "+W/N");
  say(c.console(), 2, 0, center("For Subtotals - Select The Field Which Should Trigger Them", 81),
      "+GR/N");
  c.console().setcolor(plain_color);
  c.dialogues.bldndx(c);
  clear_in_plain(c);
  set_color(c.toolkit, c.state);
  arrow0(c.keyboard());
  c.state.mtype = " ";
}

void label_flow(AppContext& c) {
  c.dialogues.do_query(c);
  arrow1(c.keyboard());
  c.dialogues.clabel(c);
  set_color(c.toolkit, c.state);
  arrow0(c.keyboard());
}

// The menu stage; false when the operator left the system.
bool menu_stage(AppContext& c) {
  ReportState& s = c.state;
  while (s.mmenu) {
    set_color(c.toolkit, s);
    if (is(s.mtype, " ")) {
      get_menu(c);
      if (s.byebye) return false;
    } else if (is(s.mtype, "R") && c.dialogues.get_input) {
      c.dialogues.get_input(c);
    } else {
      s.mtype = " ";  // a mode whose menu is not there: the main menu instead
    }
  }
  return true;
}

// Takes back a restart request; true when there was one.
bool restarted(ReportState& s) {
  if (!s.redo) return false;
  s.redo = false;
  return true;
}

}  // namespace

void unbind_run_keys(platform::Keyboard& keyboard) {
  namespace keys = platform::keys;
  for (int key : {keys::f1, keys::f3, keys::f5, keys::left, keys::right})
    keyboard.set_hotkey(key, {});
}

void initglob(AppContext& c) {
  platform::Settings& settings = c.runtime.settings();
  settings.fixed = true;
  settings.decimals = 2;
  settings.softseek = false;
  settings.exact = true;
  c.runtime.areas().close_all();
  c.runtime.areas().select(1);
  reset_members(c.state);
}

void wipem(AppContext& c) {
  unbind_run_keys(c.keyboard());
  c.state = ReportState{};
}

void main_loop(AppContext& c) {
  ReportState& s = c.state;
  const Dialogues& d = c.dialogues;
  for (;;) {
    initglob(c);
    clear_in_plain(c);
    set_color(c.toolkit, s);
    if (!menu_stage(c)) {
      clear_in_plain(c);
      wipem(c);
      c.runtime.areas().close_all();
      return;
    }
    d.proc_01b(c);
    if (restarted(s)) continue;
    if (is(s.rtype, "M1")) {
      label_flow(c);
      continue;
    }
    if (is(s.mtype, "X1")) {
      index_builder(c);
      continue;
    }
    if (s.db_count > 1) {
      d.proc_02b(c);
      if (restarted(s)) continue;
    }
    d.get_finfo(c);
    d.prnt_rpt(c);
    s.mtype = " ";
  }
}

void d_rpt(platform::Runtime& runtime, const Configuration& configuration,
           const Dialogues& dialogues) {
  ui::Toolkit toolkit(runtime.console());
  ReportState state = create_report_state(configuration);
  AppContext context{runtime, toolkit, state, dialogues};
  RunKeys keys(runtime.keyboard());
  hsekeep(context);
  main_loop(context);
}

}  // namespace kaveld::app
