// The keyboard: the type-ahead buffer of keys the program queues, the last key, hot-key
// bindings, and the reads of INKEY() / INKEY(0) / INKEY(n) and of wait states.
//
// Keys queued with stuff()/push() are read before the backend is asked. Hot keys run
// only in wait states (forms, menus, pick lists, the browser, the "Press any key" wait),
// never in an INKEY read, so a timed message box simply takes the key. Before a read
// waits, the screen is presented.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/screen/backend.h"

namespace kaveld::platform {

class Screen;

class Keyboard {
 public:
  // What a hot key's handler is told: the routine and the variable of the wait state it
  // interrupted, and a line number (0 where there is none).
  using HotKey =
      std::function<void(std::string_view procedure, int line, std::string_view variable)>;

  Keyboard(Backend& backend, Screen& screen);

  // INKEY(): the next key or 0; never waits.
  int inkey();
  // INKEY(0): waits for a key.
  int inkey_wait();
  // INKEY(n): waits up to n seconds, then 0. n <= 0 waits forever, as INKEY(0).
  int inkey(double seconds);
  // NEXTKEY(): the next key without taking it (0 if none); LASTKEY() is unchanged.
  int nextkey();
  int lastkey() const { return lastkey_; }
  void set_lastkey(int code) { lastkey_ = code; }

  // A wait state's read: waits for a key; a key with a hot key bound runs it and is
  // consumed (the read goes on waiting); any other key is returned.
  int wait_key(std::string_view procedure = {}, std::string_view variable = {});

  // __KEYBOARD(text): empties the buffer, then queues the text's bytes (';' as Enter).
  void stuff(std::string_view text);
  // The same with every byte queued as it is, for a value to be typed whole.
  void type(std::string_view text);
  // Queues one key code (any code, F-keys included) after those waiting.
  void push(int code);
  void clear() { queued_.clear(); }

  // Setting 14: the buffer's size, 0..4096; setting it empties the buffer. 0 suspends
  // polling: INKEY() and NEXTKEY() then see only keys the program queued. Keys typed
  // ahead wait in the backend (the terminal's input), so none is dropped for want of room.
  void set_typeahead(int size);
  int typeahead() const { return typeahead_; }

  // SETKEY(code, handler): binds (an empty handler unbinds) and returns the previous.
  HotKey set_hotkey(int code, HotKey handler);
  const HotKey* hotkey(int code) const;

  // Caps Lock: while on, typed letters arrive in upper case.
  void set_caps_lock(bool on) { caps_lock_ = on; }
  bool caps_lock() const { return caps_lock_; }

  Backend& backend() { return backend_; }

 private:
  int take(KeyWait how, double seconds);

  Backend& backend_;
  Screen& screen_;
  std::deque<int> queued_;
  std::map<int, HotKey> hotkeys_;
  int typeahead_ = 15;
  int lastkey_ = 0;
  bool caps_lock_ = false;
};

}  // namespace kaveld::platform
