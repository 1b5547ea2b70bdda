// Light-bar menus: __ATPROMPT paints prompts where they stand, __MENUTO then lets the
// operator move a highlight over them and choose one.
//
// Prompts are visited in the order they were painted. Up and Left go to the prompt
// before, Down and Right to the next (past either end only with wrap on, SET WRAP);
// Home and End go to the first and last; Enter, PgUp and PgDn choose the highlighted
// prompt; Escape answers 0; a character chooses at once the first prompt, counted from
// the top, that starts with it (letters compared in upper case). The read is a wait
// state: hot keys run, told the routine and the menu's variable.
//
// Prompts are in the standard colour, the highlighted one in the enhanced colour (with
// intensity off all standard). The chosen prompt stays highlighted. With a message row
// (SET MESSAGE), the highlighted prompt's message is shown on it, at column 0 or centred.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/screen/console.h"

namespace kaveld::platform {

// The settings menus read (the runtime context owns one).
struct MenuSettings {
  bool wrap = false;            // SET WRAP
  int message_row = 0;          // SET MESSAGE TO row: 0 shows no messages
  bool message_center = false;  // SET MESSAGE TO row CENTER
  bool intensity = true;        // SET INTENSITY
};

class LightBarMenu {
 public:
  explicit LightBarMenu(Console& console) : console_(console) {}

  // __ATPROMPT(row, col, prompt[, message]): paints the prompt in the standard colour
  // and adds it to the menu; the cursor ends one column after it.
  void atprompt(int row, int col, std::string_view prompt, std::string_view message = {});
  int size() const { return static_cast<int>(prompts_.size()); }

  // __MENUTO: the number of the chosen prompt (from 1), 0 on Escape or when no prompt
  // was painted. `initial` is the prompt highlighted first (1 when out of range). The
  // prompts are used up: the next menu starts empty.
  int menuto(int initial = 1, const MenuSettings& settings = {}, std::string_view variable = {},
             std::string_view procedure = "MENUTO");

 private:
  struct Prompt {
    int row;
    int col;
    std::string text;
    std::string message;
  };
  void draw(int index, bool highlighted, const MenuSettings& settings);
  void show_message(int index, const MenuSettings& settings);

  Console& console_;
  std::vector<Prompt> prompts_;
};

}  // namespace kaveld::platform
