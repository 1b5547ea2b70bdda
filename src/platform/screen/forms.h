// Forms: READMODAL over a list of input fields (GETs), each a row and column, a variable
// reached through a getter and a setter, a picture (get_picture.h), and optional VALID
// and WHEN checks.
//
// The read is a wait state: hot keys run, told the routine, line 0 and the field's
// variable name; the field in hand is stored in its variable before the handler and
// shown again from it afterwards, and a handler that calls killread (__KILLREAD) ends
// the read at once, dropping the field in hand.
//
// Keys: typing (insert or overwrite, Ins switches, READINSERT), Left Right Home End
// Ctrl+Left Ctrl+Right, Backspace Del Ctrl+T Ctrl+Y, Ctrl+U (the field's value on
// entering it); Enter, Down and Tab to the next field, Up and Shift+Tab to the one
// before, Ctrl+Home to the first; Ctrl+W, PgUp and PgDn end the read keeping the field
// in hand; Escape ends it dropping the field in hand (fields already left keep what they
// were given). Enter on the last field ends the read, and so does typing into its last
// position unless typing past the end is set to stay (SET CONFIRM). Up on the first and
// Down on the last field do nothing unless READEXIT is on. LASTKEY() tells how the read
// ended.
//
// A field is stored in its variable when the cursor leaves it (only when it was edited),
// then VALID runs; VALID false keeps the cursor in the field. A date that does not exist
// cannot be left: the beep, and "Invalid date" on row 0 when the scoreboard is on. WHEN
// false skips the field in the direction of travel.
//
// Colours: the field being edited in the enhanced pair, the others in the unselected
// (fifth) pair, every field in the standard pair with intensity off.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/settings.h"
#include "platform/base/value.h"
#include "platform/screen/console.h"

namespace kaveld::platform {

struct Get {
  int row = 0;
  int col = 0;
  std::string picture;
  std::string name;  // the variable's name: READVAR(), and what a hot key is told
  std::function<Value()> get;
  std::function<void(const Value&)> set;
  std::function<bool()> valid;  // VALID: false keeps the cursor in the field
  std::function<bool()> when;   // WHEN: false skips the field
};

// GETs on C++ variables. A text keeps its length; an int is a number 10 wide without
// decimals unless the picture has a template (values are rounded when stored); a bool is
// a logical.
Get get_field(int row, int col, Value& variable, std::string_view picture = {},
              std::string_view name = {});
Get get_field(int row, int col, std::string& variable, std::string_view picture = {},
              std::string_view name = {});
Get get_field(int row, int col, int& variable, std::string_view picture = {},
              std::string_view name = {});
Get get_field(int row, int col, bool& variable, std::string_view picture = {},
              std::string_view name = {});

// What reads share with the rest of the runtime (the runtime context owns one): the
// numbered settings a read consults, and what it leaves behind. The defaults are those
// the system runs with (the status line off).
struct ReadState {
  bool bell = false;        // 26: a tone for refused characters and the last position
  bool confirm = false;     // 27: typing past the end stays in the field
  bool escape = true;       // 28: Escape ends a read
  bool insert = false;      // 29: insert mode; READINSERT()
  bool exit = false;        // 30: READEXIT(): Up on the first / Down on the last field end it
  bool intensity = true;    // 31: off shows every field in the standard colour
  bool scoreboard = false;  // 32: the status line: "Ins" and "Invalid date" on row 0

  bool kill = false;     // __KILLREAD asked the read in progress to end
  bool updated = false;  // UPDATED(): a field was edited in the last read
  std::string readvar;   // READVAR(): the variable of the field in hand ("" outside)
};

// READINSERT([new]): the insert mode before the call; with a value, sets it.
bool readinsert(ReadState& state, std::optional<bool> insert = std::nullopt);
// __KILLREAD: the read in progress ends as soon as control returns to it (from a hot key
// or a VALID), without keeping the field in hand.
void killread(ReadState& state);

// READMODAL(getList): shows the fields, reads them and returns UPDATED(). The list is
// left as it was (a caller that wants READ's clearing empties it).
bool readmodal(Console& console, const Settings& settings, ReadState& state, std::vector<Get>& gets,
               std::string_view procedure = "READMODAL");

// Shows a field as it looks when the form is not on it (what @ ... GET shows at once).
void display_get(Console& console, const Settings& settings, const ReadState& state,
                 const Get& get);

}  // namespace kaveld::platform
