// The headless backend: keys come from a key script (key_script.h), screens go to a dump,
// and the clock is virtual, so a run never sleeps and always takes the same course.
//
// Delivery rules:
// - Reads that wait (INKEY(0), INKEY(n), wait states) take the script's next entry.
// - A poll (INKEY()) takes the next entry only when it is a key written with "!"; while
//   the next entry is any other, the poll sees no key and nothing is used up.
// - {TIMEOUT} ends a timed wait with no key, the clock moving on by the wait's time. A
//   wait without a time limit outlasts it: the {TIMEOUT} (all its repeats) is used up,
//   the clock moves on a minute for each, and the wait goes on with the entry after it.
//   (A wait without a limit cannot time out; the run goes on rather than stopping.)
// - {DUMP} entries are written (to the dump) by the read that takes the entry after
//   them, so the dump shows the screen the program stands on when it asks for that key.
// - The virtual clock's date (DATE()) is the system's date when the backend is made, or
//   the day set_today gives; it moves on a day for every 86400 seconds the clock moves on
//   after that.
// - When the script is used up and a read waits, the screen is dumped once more (unless
//   that read has just written a {DUMP}) and ScriptEnded is thrown; a poll sees no key.
//
// Dump format: "--- screen N ---" (N from 1), then 25 lines of exactly 80 characters,
// code page 437 shown as Unicode (UTF-8), trailing blanks kept; every line ends in "\n".
#pragma once

#include <filesystem>
#include <fstream>
#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/screen/backend.h"
#include "platform/screen/key_script.h"

namespace kaveld::platform {

// One screen in the dump format, headed "--- screen `number` ---".
std::string screen_dump(const Screen& screen, int number);

class HeadlessBackend : public Backend {
 public:
  // From script text (messages name it "key script"); throws KeyScriptError. Without a
  // sink the dumps are counted but not written.
  explicit HeadlessBackend(std::string_view script_text);
  HeadlessBackend(std::string_view script_text, std::ostream& dump);
  // The dump file is created (emptied when it exists) now; throws FileError when it
  // cannot be.
  HeadlessBackend(std::string_view script_text, const std::filesystem::path& dump_file);
  // From a parsed script; `dump` may be null.
  HeadlessBackend(KeyScript script, std::ostream* dump);
  HeadlessBackend(KeyScript script, const std::filesystem::path& dump_file);

  void present(const Screen& screen) override;
  int read_key(KeyWait how, double seconds) override;
  void tone(double frequency, double duration) override;
  double now() override { return clock_; }
  std::int32_t today() override;
  void pause(double seconds) override;
  bool animates() const override { return false; }

  // For tests: the dumps written so far, the tones sounded, the presents made, and
  // whether every entry of the script has been used.
  int dumps() const { return dumps_; }
  const std::vector<std::pair<double, double>>& tones() const { return tones_; }
  int presents() const { return presents_; }
  bool finished() const { return next_ >= script_.entries.size(); }
  // Makes `day` the virtual clock's date from now on (as though it were midnight).
  void set_today(std::int32_t day);

 private:
  void write_dump();
  // The index of the first entry at or after next_ that is not a {DUMP}.
  std::size_t next_non_dump() const;

  KeyScript script_;
  std::size_t next_ = 0;  // the entry to take next
  int used_ = 0;          // repeats of that entry already taken
  std::ofstream file_;
  std::ostream* dump_ = nullptr;
  const Screen* screen_ = nullptr;  // the screen last presented
  double clock_ = 0;
  std::int32_t day_ = local_today();  // the date at day_start_
  double day_start_ = 0;              // the clock's time when day_ began
  int dumps_ = 0;
  int presents_ = 0;
  std::vector<std::pair<double, double>> tones_;
};

}  // namespace kaveld::platform
