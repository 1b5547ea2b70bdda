/*
 * Asks for a directory in a window, has the operator confirm it, and changes to it. DialogueScope
 * brackets the whole exchange, so each return path restores the work area and the cursor. The
 * typed text stays in one padded buffer: the read fills it, the trim strips it, and the result
 * goes to the prompt and then to cdir.
 */
#include "ui/fulldir.h"

#include <string>
#include <vector>

#include "platform/base/text.h"
#include "platform/screen/keys.h"
#include "ui/system_services.h"

namespace kaveld::ui {

namespace {

constexpr std::size_t answer_length = 50;

// Shows the cursor and selects the remembered work area again on every way out.
class DialogueScope {
 public:
  // remembered_ has to be taken in the initialiser list, before select(0) in the body replaces the
  // selected area.
  DialogueScope(platform::Runtime& runtime)
      : runtime_(runtime), remembered_(runtime.areas().selected()) {
    runtime_.areas().select(0);
  }
  ~DialogueScope() {
    runtime_.console().setcursor(true);
    runtime_.areas().select(remembered_);
  }
  DialogueScope(const DialogueScope&) = delete;
  DialogueScope& operator=(const DialogueScope&) = delete;

 private:
  platform::Runtime& runtime_;
  int remembered_;
};

}  // namespace

bool fulldir(platform::Runtime& runtime, Toolkit& toolkit) {
  const DialogueScope scope(runtime);
  platform::Console& console = toolkit.console();
  toolkit.initsup();
  if (!toolkit.settings().c_base.empty()) console.setcolor(toolkit.settings().c_base);
  console.setcursor(true);

  const std::string box = toolkit.makebox(10, 10, 15, 70);
  console.devpos(11, 12);
  console.devout("Directory to change to :");
  console.devpos(14, 12);
  console.devout("[ Escape to cancel request ]");
  std::string answer(answer_length, ' ');
  std::vector<platform::Get> gets{platform::get_field(12, 12, answer)};
  platform::readmodal(console, runtime.settings(), runtime.read_state(), gets, "FULLDIR");
  // The window closes first because the prompt at (11, 24) falls inside its rows 10 to 15.
  toolkit.unbox(box);

  const std::string directory(platform::trim(answer));
  // Tested before messyn reads keys of its own; an untouched field is 50 blanks and trims to
  // nothing, which cancels too.
  if (console.keyboard().lastkey() == platform::keys::escape || directory.empty()) return false;
  if (!toolkit.messyn("Change directory to: " + directory, 11, 24)) return false;
  if (cdir(directory)) return true;
  toolkit.msg("Unable to change to " + directory);
  return false;
}

}  // namespace kaveld::ui
