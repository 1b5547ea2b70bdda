// What presents the screen model and delivers keys: the terminal (ncursesw) or the
// headless backend that reads a key script and writes screen dumps.
//
// The keyboard asks the backend for keys in one of three ways; the backend also owns
// the clock, so that timed waits and animations cost real time in a terminal and none
// headless, and today's date (DATE()) follows the same clock.
#pragma once

#include <cstdint>

#include "platform/base/date.h"

namespace kaveld::platform {

class Screen;

enum class KeyWait {
  poll,     // answer at once: a key that waits, or 0
  forever,  // until a key comes
  timed,    // until a key comes or the given seconds pass (then 0)
};

// Thrown by the headless backend when the key script is used up and the program waits
// for a key (after the final dump); main ends with status 3. Deliberately not a
// std::exception, so that handlers for program faults do not catch it.
struct ScriptEnded {};

class Backend {
 public:
  virtual ~Backend() = default;

  // Brings the device up to date with the screen (only changed cells are sent).
  virtual void present(const Screen& screen) = 0;
  // The next key code, 0 when a poll finds none or a timed wait passes.
  virtual int read_key(KeyWait how, double seconds) = 0;
  // The error beep and other tones; frequency in Hz, duration in ticks of 1/18.2 s.
  virtual void tone(double frequency, double duration) = 0;
  // Seconds since some fixed moment, for timed waits.
  virtual double now() = 0;
  // Today's day number: the system's local date in a terminal, the virtual clock's date
  // headless.
  virtual std::int32_t today() { return local_today(); }
  // A pause in an animation; returns at once headless.
  virtual void pause(double seconds) = 0;
  // False headless: animations then draw their last frame only.
  virtual bool animates() const = 0;
  // Whether the display shows colours (ISCOLOR()): false on a terminal without colours
  // or when NO_COLOR asks for none. The headless display is a colour one.
  virtual bool is_color() const { return true; }
};

}  // namespace kaveld::platform
