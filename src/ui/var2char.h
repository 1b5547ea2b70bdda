// VAR2CHAR: the value of a variable, field or expression named by its text, as the text
// the report engine prints for it.
//
// Text is shown as it is, a date in the current date format, a logical as ".T." or
// ".F.", a memo field as "". A number goes through a picture of "9"s as long as its
// default text, with "." where that text has its point, so it keeps its own width and
// decimals. A text that does not name a value (TYPE() answers "U", "UE" or "UI") gives ""
// rather than stopping the run.
#pragma once

#include <string>
#include <string_view>

#include "platform/expr/expression.h"

namespace kaveld::ui {

std::string var2char(std::string_view var_name, platform::ExprContext& context);

// The picture VAR2CHAR gives a number whose default text is `default_text`.
std::string number_picture(std::string_view default_text);

}  // namespace kaveld::ui
