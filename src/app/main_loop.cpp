#include "app/main_loop.h"

#include "app/main_menu.h"
#include "app/report_setup.h"
#include "app/startup.h"
#include "platform/base/file_error.h"
#include "platform/screen/keys.h"
#include "ui/screen_frame.h"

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
  c.console().setcolor(ui::plain_color);
  ui::clear_screen(c.runtime);
}

void index_builder(AppContext& c) {
  clear_in_plain(c);
  ui::arrow1(c.keyboard());
  ui::say(c.console(), 0, 0, ui::center("BUILD REPORT INDEX", 79), "+W/N");
  ui::say(c.console(), 2, 0,
          ui::center("For Subtotals - Select The Field Which Should Trigger Them", 81), "+GR/N");
  c.console().setcolor(ui::plain_color);
  c.dialogues.bldndx(c);
  clear_in_plain(c);
  set_color(c.toolkit, c.frame());
  ui::arrow0(c.keyboard());
  c.control.mtype = " ";
}

void label_flow(AppContext& c) {
  c.dialogues.do_query(c);
  ui::arrow1(c.keyboard());
  c.dialogues.clabel(c);
  set_color(c.toolkit, c.frame());
  ui::arrow0(c.keyboard());
}

// The menu stage; false when the operator left the system.
bool menu_stage(AppContext& c) {
  while (c.control.mmenu) {
    set_color(c.toolkit, c.frame());
    if (is(c.control.mtype, " ")) {
      get_menu(c);
      if (c.control.byebye) return false;
    } else if (is(c.control.mtype, "R") && c.dialogues.get_input) {
      c.dialogues.get_input(c);
    } else if (is(c.control.mtype, "X1") && c.keyboard().lastkey() == platform::keys::escape) {
      // Escape at the builder's table list shows the list again. A list that came back
      // without waiting (no table to offer) leads to the main menu, or it would never end.
      c.control.mmenu = false;
    } else {
      c.control.mtype = " ";  // a mode whose menu is not there: the main menu instead
    }
  }
  return true;
}

// Takes back a restart request; true when there was one.
bool restarted(engine::ReportControl& control) {
  if (!control.redo) return false;
  control.redo = false;
  return true;
}

// The task the operator chose at the menu, through to its end.
void run_task(AppContext& c) {
  const Dialogues& d = c.dialogues;
  d.proc_01b(c);
  if (restarted(c.control)) return;
  if (is(c.def.rtype, "M1")) {
    label_flow(c);
    return;
  }
  if (is(c.control.mtype, "X1")) {
    index_builder(c);
    return;
  }
  if (c.def.db_count > 1) {
    d.proc_02b(c);
    if (restarted(c.control)) return;
  }
  d.get_finfo(c);
  d.prnt_rpt(c);
  c.control.mtype = " ";
}

// A task stopped by a fault in the files it read (a damaged index, a memo block past the
// end) that its dialogues did not take themselves: the operator is told, and the main
// menu comes back with the task's tables closed and keys unbound. (A failed evaluation
// goes to the expression error handler, as everywhere.)
void task_stopped(AppContext& c, std::string_view problem) {
  unbind_run_keys(c.keyboard());
  ui::arrow0(c.keyboard());
  c.control.mtype = " ";
  clear_in_plain(c);
  set_color(c.toolkit, c.frame());
  c.toolkit.msg_wrapped(problem);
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
  reset_members(c.def, c.control);
}

void wipem(AppContext& c) {
  unbind_run_keys(c.keyboard());
  c.def = engine::ReportDefinition{};
  c.control = engine::ReportControl{};
}

void main_loop(AppContext& c) {
  for (;;) {
    initglob(c);
    clear_in_plain(c);
    set_color(c.toolkit, c.frame());
    if (!menu_stage(c)) {
      clear_in_plain(c);
      wipem(c);
      c.runtime.areas().close_all();
      return;
    }
    try {
      run_task(c);
    } catch (const platform::FileError& e) {
      task_stopped(c, e.what());
    }
  }
}

void d_rpt(platform::Runtime& runtime, const Configuration& configuration,
           const Dialogues& dialogues) {
  ui::Toolkit toolkit(runtime.console());
  const engine::ReportConfig config = create_report_config(configuration);
  engine::ReportDefinition def;
  engine::ReportControl control = create_report_control();
  AppContext context{{runtime, toolkit, config, def, control}, dialogues};
  RunKeys keys(runtime.keyboard());
  hsekeep(context);
  main_loop(context);
}

}  // namespace kaveld::app
