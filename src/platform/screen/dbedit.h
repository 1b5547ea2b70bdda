// The record browser DBEDIT: the records of the current work area as rows of a window,
// one column per expression text, with headings, a highlighted cell, and an optional
// user function that sees the browser's state and decides how it goes on.
//
// Layout: the heading lines at the top (a heading splits into lines at ";"), a rule of
// double lines crossed where the columns meet, then one record a row; columns are
// separated by a single vertical line with a blank on each side. As many whole columns
// as fit are shown, scrolled sideways to keep the current one in view. Values are shown
// through the column's picture (TRANSFORM), memo fields as "Memo"; number columns are
// right-aligned under right-aligned headings. The current cell is in the enhanced colour,
// the rest in the standard colour.
//
// The browse starts on the area's current record (on the first when the area stands at
// the end of the table) and leaves the area on the record it ends on.
//
// Keys: Up, Down, PgUp, PgDn move through the records in the area's order (deleted
// records included), Ctrl+PgUp and Ctrl+PgDn to the first and last; Left and Right move
// a column, Ctrl+Left and Ctrl+Right pan one column, Home and End go to the leftmost and
// rightmost column on screen, Ctrl+Home and Ctrl+End to the first and last column.
// Without a user function Enter and Escape end the browse and other keys are ignored;
// with one they, and every other key the browser does not handle, are exceptions passed
// to it (read the key with LASTKEY()).
//
// The user function gets the mode and the current column's number (from 1). Keys already
// waiting are handled first; whenever none is left the function is called once in idle
// mode (or empty, when the table has no records), then the browser waits for a key (hot
// keys run). Top and bottom tell of a move tried past the first or last record. Its
// answer: quit, go on, or refresh (the rows are read and drawn again, then the browse
// goes on), so a function that always answers refresh still lets keys come in.
//
// The browser looks its work area up again after every wait and every call of the user
// function, and ends when the table it began on is no longer open there.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/expr/expression.h"
#include "platform/screen/console.h"

namespace kaveld::platform {

enum class DbeditMode { idle = 0, top = 1, bottom = 2, empty = 3, exception = 4 };
enum class DbeditAnswer { quit = 0, go_on = 1, refresh = 2 };

using DbeditFunction = std::function<DbeditAnswer(DbeditMode mode, int column)>;

// DBEDIT(top, left, bottom, right, columns, userFunction, pictures, headings): browses
// the table of the current work area. No columns: every field, headed by its name;
// otherwise headings default to the column texts, pictures to none. False, showing
// nothing, when no table is open there or a column text does not compile (`message`
// says which and why); true when the browse has ended.
bool dbedit(Console& console, ExprContext& context, int top, int left, int bottom, int right,
            const std::vector<std::string>& columns = {}, const DbeditFunction& function = {},
            const std::vector<std::string>& pictures = {},
            const std::vector<std::string>& headings = {}, std::string* message = nullptr,
            std::string_view procedure = "DBEDIT");

}  // namespace kaveld::platform
