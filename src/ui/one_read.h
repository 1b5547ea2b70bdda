// ONE_READ: a small centred form of one to four input fields, each under its prompt, for
// the one-line questions the dialogues ask ("Report Name", "Name of index: ", the number
// of copies per label, ...).
//
// The variables are the caller's own, given by reference; each keeps its type (a text
// its length, a number its value, a logical its value). The form ends as the screen
// layer's read ends: Enter on the last field, Ctrl+W, PgUp or PgDn keep the edits;
// Escape drops the edit of the field in hand (fields already left keep what they were
// given). LASTKEY() afterwards tells the caller whether the form ended with Escape.
//
// Geometry, for n fields: depth D = min(2n + 2, 20); width W = the largest of 4, each
// prompt's length + 2 and each variable's current value as text (as VAR2CHAR shows it)
// + 2, at most 75. The window, in c_popcol, takes rows T = (24 - D) / 2 + 1 to T + D and
// columns L = (79 - W) / 2 + 1 to L + W + 1 (divisions truncated); field k's prompt
// stands at (T + 2k - 1, L + 2) and its input field on the row below it.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "platform/base/value.h"
#include "platform/runtime/runtime.h"
#include "ui/toolkit.h"

namespace kaveld::ui {

// A variable the form edits: a value of any type, a text, a whole number (shown 10 wide
// without decimals unless the picture has a template) or a logical. It refers to the
// caller's variable, which must outlive the call.
class ReadVariable {
 public:
  ReadVariable(platform::Value& variable) : target_(&variable) {}
  ReadVariable(std::string& variable) : target_(&variable) {}
  ReadVariable(int& variable) : target_(&variable) {}
  ReadVariable(bool& variable) : target_(&variable) {}

  // The current value as VAR2CHAR shows it.
  std::string text(const platform::Settings& settings) const;
  // An input field on the variable at (row, col).
  platform::Get get(int row, int col, std::string_view picture) const;

 private:
  std::variant<platform::Value*, std::string*, int*, bool*> target_;
};

struct OneReadField {
  std::string_view prompt;
  ReadVariable variable;
  std::string_view picture;  // empty: none
};

// The most fields the form shows; fields past them are left out.
inline constexpr std::size_t one_read_max_fields = 4;

// ONE_READ(prompt1, variable1, picture1 [, ... up to 4]). With no field it does nothing.
// The cursor is shown while the form reads and hidden afterwards. `toolkit` draws on
// `runtime`'s console.
void one_read(platform::Runtime& runtime, Toolkit& toolkit, std::span<const OneReadField> fields);
void one_read(platform::Runtime& runtime, Toolkit& toolkit,
              std::initializer_list<OneReadField> fields);

}  // namespace kaveld::ui
