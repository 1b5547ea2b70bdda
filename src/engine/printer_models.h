// The printer models the printer set-up offers and the pitch codes each takes: one table,
// read by the printer list (which shows the entries and stores the name) and by the
// report run (which sends a printed report's pitch codes by the stored name). It lives
// here, below the printer dialogues, because the run needs it.
//
//   entry shown                  stored name                normal          compressed
//   " IBM/Epson and Emulators"   "IBM/Epson & Emulators"    byte 18         byte 15
//   " Okidata Microline 92/93"   "Okidata Microline 92/93"  byte 30         byte 29
//   " HP LaserJet Series II  "   "HP LaserJet Series II"    Escape "(s10H"  Escape "(s17H"
//   ... Series IID, IIP, III and IIID alike.
//
// The run picks the codes by name: a name equal to one of the first two, or any name
// beginning with "H" (the HP LaserJet family); any other name gets no codes.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace kaveld::engine {

struct PrinterModel {
  std::string_view entry;  // the printer list's text, 24 characters
  std::string_view name;   // PRTNAME after the choice
  std::string_view normal;
  std::string_view compressed;
};

inline constexpr std::string_view hp_normal_pitch = "\x1b(s10H";
inline constexpr std::string_view hp_compressed_pitch = "\x1b(s17H";

inline constexpr std::array<PrinterModel, 7> printer_models = {{
    {" IBM/Epson and Emulators", "IBM/Epson & Emulators", "\x12", "\x0f"},
    {" Okidata Microline 92/93", "Okidata Microline 92/93", "\x1e", "\x1d"},
    {" HP LaserJet Series II  ", "HP LaserJet Series II", hp_normal_pitch, hp_compressed_pitch},
    {" HP LaserJet Series IID ", "HP LaserJet Series IID", hp_normal_pitch, hp_compressed_pitch},
    {" HP LaserJet Series IIP ", "HP LaserJet Series IIP", hp_normal_pitch, hp_compressed_pitch},
    {" HP LaserJet Series III ", "HP LaserJet Series III", hp_normal_pitch, hp_compressed_pitch},
    {" HP LaserJet Series IIID", "HP LaserJet Series IIID", hp_normal_pitch, hp_compressed_pitch},
}};

struct PitchCodes {
  std::string normal;
  std::string compressed;
};

PitchCodes pitch_codes(std::string_view prtname);

}  // namespace kaveld::engine
