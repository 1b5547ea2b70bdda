/*
 * Shows a menu of prompts and lets the operator pick one by moving a highlight or typing a first
 * letter. Calls of atprompt() draw and collect the prompts; menuto() then runs the key loop over
 * them and empties the list when a choice or Escape ends it. Positions count from 0 inside, while
 * callers pass and get numbers from 1, with 0 for no choice.
 */
#include "platform/screen/menu.h"

#include <algorithm>

#include "platform/base/text.h"
#include "platform/screen/get_picture.h"
#include "platform/screen/keys.h"

namespace kaveld::platform {

void LightBarMenu::atprompt(int row, int col, std::string_view prompt, std::string_view message) {
  prompts_.push_back({row, col, std::string(prompt), std::string(message)});
  const int end = console_.screen().write(row, col, prompt, console_.standard_attr());
  console_.setpos(row, end);
}

void LightBarMenu::draw(int index, bool highlighted, const MenuSettings& settings) {
  const Prompt& prompt = prompts_[static_cast<std::size_t>(index)];
  // Without intensity the current prompt looks like the others, and only the cursor placed below
  // marks it.
  const bool enhanced = highlighted && settings.intensity;
  console_.screen().write(prompt.row, prompt.col, prompt.text,
                          enhanced ? console_.enhanced_attr() : console_.standard_attr());
  if (highlighted) console_.setpos(prompt.row, prompt.col);
}

void LightBarMenu::show_message(int index, const MenuSettings& settings) {
  if (settings.message_row <= 0) return;
  const std::string& message = prompts_[static_cast<std::size_t>(index)].message;
  const int row = settings.message_row;
  const std::uint8_t attr = console_.standard_attr();
  // Cleared first, so that a shorter message leaves nothing of the one before it.
  console_.screen().fill(row, 0, row, Screen::max_col, ' ', attr);
  const int width = static_cast<int>(message.size());
  // With 80 columns a message of 11 starts at (80 - 11) / 2 = 34; one wider than the screen starts
  // at 0.
  const int col = settings.message_center ? std::max(0, (Screen::cols - width) / 2) : 0;
  console_.screen().write(row, col, message, attr);
}

int LightBarMenu::menuto(int initial, const MenuSettings& settings, std::string_view variable,
                         std::string_view procedure) {
  const int count = size();
  if (count == 0) return 0;
  // A start outside 1 to count falls back to the first prompt.
  int current = initial >= 1 && initial <= count ? initial - 1 : 0;
  int chosen = -1;

  // The old prompt is redrawn plain before the new one is highlighted.
  auto go = [&](int to) {
    if (to == current) return;
    draw(current, false, settings);
    current = to;
    draw(current, true, settings);
    show_message(current, settings);
  };

  draw(current, true, settings);
  show_message(current, settings);
  while (chosen < 0) {
    const int key = console_.keyboard().wait_key(procedure, variable);
    switch (key) {
      case keys::up:
      case keys::left:
        if (current > 0)
          go(current - 1);
        else if (settings.wrap)
          go(count - 1);
        break;
      case keys::down:
      case keys::right:
        if (current + 1 < count)
          go(current + 1);
        else if (settings.wrap)
          go(0);
        break;
      case keys::home:
        go(0);
        break;
      case keys::end:
        go(count - 1);
        break;
      case keys::enter:
      case keys::pgup:
      case keys::pgdn:
        chosen = current + 1;
        break;
      case keys::escape:
        chosen = 0;
        break;
      default:
        // Function keys are negative and Alt+letter codes lie above 255, where the cast to char
        // below would cut them to some other character.
        if (key < keys::space || key > 255) break;
        // The first match from the top wins: with "Save" and "Search", S always picks "Save". No
        // Enter is needed.
        for (int i = 0; i < count; ++i) {
          const std::string& text = prompts_[static_cast<std::size_t>(i)].text;
          if (!text.empty() &&
              platform::upper(text[0]) == platform::upper(static_cast<char>(key))) {
            go(i);
            chosen = i + 1;
            break;
          }
        }
        break;
    }
  }
  // The next menu starts from an empty list, so its prompts count from 1 again.
  prompts_.clear();
  return chosen;
}

}  // namespace kaveld::platform
