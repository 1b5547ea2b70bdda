// The machine services the dialogues use beside the screen: switching Caps Lock on
// (CAPSLOCK), changing the current directory (CDIR) and asking whether a printer port is
// ready (ISPRN).
#pragma once

#include <string_view>

#include "platform/screen/keyboard.h"

namespace kaveld::ui {

// CAPSLOCK: typed letters arrive in upper case from now on; nothing switches it off.
void capslock(platform::Keyboard& keyboard);

// CDIR(path): makes the path, cut at its first blank, the current directory (its folders
// found in any letter case); true when that worked.
bool cdir(std::string_view path);

// ISPRN(n): whether printer port n (0 LPT1, 1 LPT2, 2 LPT3) is installed, its target set
// or defaulted, and ready, that target writable now. Any other number is no port: false.
bool isprn(int n);

// KBD_ESCAPE: one Escape key into the keyboard buffer. Dialogues bind it to F10 with
// Keyboard::set_hotkey, so that F10 ends a form as Escape does.
void kbd_escape(platform::Keyboard& keyboard);

}  // namespace kaveld::ui
