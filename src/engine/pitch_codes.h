// The pitch codes a printed report starts with, picked by the printer's stored name:
//
//   printer                          normal          compressed
//   "IBM/Epson & Emulators"          byte 18         byte 15
//   "Okidata Microline 92/93"        byte 30         byte 29
//   any name beginning with "H"      Escape "(s10H"  Escape "(s17H"   (HP LaserJet family)
//   any other name                   none            none
#pragma once

#include <string>
#include <string_view>

namespace kaveld::engine {

struct PitchCodes {
  std::string normal;
  std::string compressed;
};

PitchCodes pitch_codes(std::string_view prtname);

}  // namespace kaveld::engine
