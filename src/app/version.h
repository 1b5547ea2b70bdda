// The program's version, as `kaveld --version` prints it.
#pragma once

#include <string_view>

namespace kaveld::app {

inline constexpr std::string_view version = "0.1.0";

}  // namespace kaveld::app
