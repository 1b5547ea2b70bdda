// The text of a number cell, as fast as a report of a million records needs it.
//
// The result is always the default text of the number (platform::number_text): right-
// aligned in the value's width with the value's decimals, asterisks when it does not fit.
// Most numbers a report shows come from table fields and carry exactly the decimals
// they were stored with; for those the text is written straight from the double. Any
// other value (one that needs rounding, a zero, one too large for its decimals to be
// exact) goes through number_text.
#pragma once

#include <string>

#include "platform/base/settings.h"
#include "platform/base/value.h"

namespace kaveld::engine {

// Writes the default text of `number` into `out`.
void number_cell(const platform::Value& number, const platform::Settings& settings,
                 std::string& out);

}  // namespace kaveld::engine
