#include "engine/pitch_codes.h"

namespace kaveld::engine {

PitchCodes pitch_codes(std::string_view prtname) {
  // Compared as exact comparison does: trailing blanks do not count.
  while (!prtname.empty() && prtname.back() == ' ') prtname.remove_suffix(1);
  if (prtname == "IBM/Epson & Emulators") return {"\x12", "\x0f"};
  if (prtname == "Okidata Microline 92/93") return {"\x1e", "\x1d"};
  if (!prtname.empty() && prtname.front() == 'H') return {"\x1b(s10H", "\x1b(s17H"};
  return {};
}

}  // namespace kaveld::engine
