// The picture of an input field (a GET): an optional function part, "@" and letters up to
// a blank, then the template.
//
// Functions: "!" letters upper case, "A" letters only, "K" the first typed character
// clears the old contents, "R" template literals are shown but not stored, "S<n>" the
// field shows n columns and scrolls the value inside them ("@KS65" is K and S65: the
// digits end at the next non-digit). Letters that only change how a value is shown when
// it is not being edited, and unknown ones ("@9"), are ignored.
//
// Template characters: 9 a digit (in a number also the sign), # a digit, sign or blank,
// A a letter, N a letter or digit, X any character, ! any character with letters upper
// case, L T F Y or N, Y Y or N; in a number "." is the decimal point and "," "$" "*" are
// shown as they are. Every other character is a literal the cursor passes over.
#pragma once

#include <string>
#include <string_view>

namespace kaveld::platform {

struct GetPicture {
  bool upper = false;         // @!
  bool letters_only = false;  // @A
  bool clear_first = false;   // @K
  bool literals_out = false;  // @R
  int scroll = 0;             // @S<n>: columns shown; 0 shows the whole field
  std::string mask;           // the template; empty: the value's own default

  static GetPicture parse(std::string_view picture);
};

enum class FieldKind { text, number, date, logical };

// Whether the template character at a position takes typed input in a field of the kind.
bool editable_position(char mask, FieldKind kind);

// The character to store when `typed` is typed at a position of the template, or 0 when
// the position does not take it. `upper` is the "!" function.
char accept_typed(char mask, char typed, FieldKind kind, bool upper, bool letters_only);

}  // namespace kaveld::platform
