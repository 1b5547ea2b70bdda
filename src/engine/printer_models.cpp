#include "engine/printer_models.h"

namespace kaveld::engine {

PitchCodes pitch_codes(std::string_view prtname) {
  // Compared as exact comparison does: trailing blanks do not count.
  while (!prtname.empty() && prtname.back() == ' ') prtname.remove_suffix(1);
  for (const PrinterModel& model : printer_models)
    if (prtname == model.name) return {std::string(model.normal), std::string(model.compressed)};
  if (!prtname.empty() && prtname.front() == 'H')
    return {std::string(hp_normal_pitch), std::string(hp_compressed_pitch)};
  return {};
}

}  // namespace kaveld::engine
