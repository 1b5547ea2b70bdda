// File names as SET ALTERNATE TO and SET PRINTER TO take them: a name whose last part has
// no extension gets the default one ("REPORT" -> "REPORT.TXT", "out/LIST" ->
// "out/LIST.TXT"); a name with an extension, even an empty one ("NOTES."), is kept.
#pragma once

#include <string>
#include <string_view>

namespace kaveld::platform {

inline std::string with_default_extension(std::string_view name, std::string_view extension) {
  const std::size_t slash = name.find_last_of('/');
  const std::string_view last = slash == std::string_view::npos ? name : name.substr(slash + 1);
  std::string out(name);
  if (!last.empty() && last.find('.') == std::string_view::npos) out.append(extension);
  return out;
}

}  // namespace kaveld::platform
