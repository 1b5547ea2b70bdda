// Key scripts: the keys a headless run types, one entry after another.
//
//   "text"          each character a key (\" and \\ inside the quotes; UTF-8 text is
//                   typed as its code page 437 characters)
//   {ENTER} {F10}   a key by name; {DOWN 5} the key five times
//   {!ESC}          a key pressed while output runs: delivered to the next keyboard read
//                   of any kind, polls included (other keys only reach reads that wait)
//   {TIMEOUT}       the timed wait in progress ends with no key
//   {DUMP}          the screen is dumped when the program next asks for a key
//   # comment       to the end of the line; blanks and line ends between entries are ignored
//
// Key names (keep in step with key_names in key_script.cpp): ENTER ESC SPACE TAB BS DEL
// INS UP DOWN LEFT RIGHT PGUP PGDN HOME END, CTRL-PGUP CTRL-PGDN CTRL-HOME CTRL-END
// CTRL-LEFT CTRL-RIGHT CTRL-ENTER CTRL-BS SHIFT-TAB, CTRL-A .. CTRL-Z, F1 .. F12,
// SHIFT-F1 .. SHIFT-F10, CTRL-F1 .. CTRL-F10, ALT-F1 .. ALT-F10, ALT-A .. ALT-Z. Names are
// case-insensitive.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/file_error.h"

namespace kaveld::platform {

struct ScriptEntry {
  enum class Kind { key, timeout, dump };
  Kind kind = Kind::key;
  int code = 0;        // the key, for Kind::key
  int count = 1;       // how many times in a row
  bool early = false;  // written with "!": also reaches reads that do not wait
  int line = 0;        // where the entry was written
  friend bool operator==(const ScriptEntry&, const ScriptEntry&) = default;
};

struct KeyScript {
  std::string name;  // the file (or what stands for it) for messages
  std::vector<ScriptEntry> entries;
};

// A script that cannot be read: the file, the line and what is wrong there.
class KeyScriptError : public FileError {
 public:
  KeyScriptError(std::string file, int line, std::string problem)
      : FileError(std::move(file),
                  line > 0 ? "line " + std::to_string(line) + ": " + problem : std::move(problem)),
        line_(line) {}
  int line() const { return line_; }

 private:
  int line_;
};

// The largest repeat count of one entry ({DOWN 1000000}).
inline constexpr int max_repeat = 1000000;

// Parses script text; `name` is the file the messages name. Throws KeyScriptError.
KeyScript parse_key_script(std::string_view text, std::string_view name);
// Reads and parses a script file. Throws KeyScriptError (also when it cannot be read).
KeyScript read_key_script(const std::filesystem::path& path);

// The name a key has in scripts ("ENTER", "F10", "CTRL-W"), or "" for a key that has
// none (printable characters are written in quotes).
std::string key_name(int code);

}  // namespace kaveld::platform
