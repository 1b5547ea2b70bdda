// The runtime context: the one object main creates that owns the process-wide runtime
// state, passed by reference to every dialogue and command.
//
// It owns, in the order they are built (and destroyed in reverse, so the backend, which
// restores the terminal, goes last):
//   the backend (terminal or headless), the console (screen model, colours, keyboard),
//   the output router, the forms' read state, the settings, the work areas, the memory
//   variables, the expression context over those three with the runtime's evaluation
//   error handler, the backend's clock for DATE() and the tag test IS_IT_TAG asks (empty
//   until the label workbench installs one).
// Each table opened in the work areas gets its compound index attached.
//
// The screen layer's numbered settings live with what they govern: type-ahead (14) in
// keyboard(); console (17), alternate (18, 19), device (20), printer echo (23) and port
// (24) in output(); insert (29) and the status line (32) in read_state().
#pragma once

#include <memory>

#include "platform/base/settings.h"
#include "platform/expr/error_handler.h"
#include "platform/expr/expression.h"
#include "platform/expr/memory_variables.h"
#include "platform/output/output_router.h"
#include "platform/screen/backend.h"
#include "platform/screen/console.h"
#include "platform/screen/forms.h"
#include "platform/tables/work_areas.h"

namespace kaveld::platform {

class Runtime {
 public:
  // Takes the backend over; throws std::invalid_argument for none.
  explicit Runtime(std::unique_ptr<Backend> backend);
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  Backend& backend() { return *backend_; }
  Console& console() { return console_; }
  Screen& screen() { return console_.screen(); }
  Keyboard& keyboard() { return console_.keyboard(); }
  OutputRouter& output() { return output_; }
  // What READMODAL reads and leaves: insert mode, READEXIT(), UPDATED(), ...
  ReadState& read_state() { return read_state_; }
  Settings& settings() { return settings_; }
  WorkAreas& areas() { return areas_; }
  MemoryVariables& variables() { return variables_; }
  // What expressions compile against: these work areas, variables and settings.
  ExprContext& expr() { return context_; }
  // Where failed evaluations go; install an action to run before the program ends.
  EvalErrorHandler& error_handler() { return error_handler_; }

 private:
  std::unique_ptr<Backend> backend_;
  Console console_;
  OutputRouter output_;
  ReadState read_state_;
  Settings settings_;
  WorkAreas areas_;
  MemoryVariables variables_;
  EvalErrorHandler error_handler_;
  ExprContext context_;
};

}  // namespace kaveld::platform
