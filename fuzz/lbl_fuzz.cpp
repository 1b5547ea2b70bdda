// Label file reader: any bytes either load, giving a layout a save writes back into the
// same bytes and the reader loads again unchanged, or are refused with a message naming
// the file and leave the layout as it was.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "labels/label_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kaveld::labels;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  LabelLayout before;
  before.line(1) = "UNCHANGED";
  LabelLayout layout = before;
  const LabelFileResult read = parse_lbl(bytes, "F.lbl", layout);
  if (!read) {
    if (!(layout == before) || read.message().rfind("F.lbl: ", 0) != 0) __builtin_trap();
    return 0;
  }
  if (!dimensions_problem(layout.dims).empty()) __builtin_trap();
  for (int k = layout.dims.height + 1; k <= max_label_lines; ++k)
    if (!is_blank(layout.line(k))) __builtin_trap();
  // Saved over its own bytes, the layout reads back the same.
  const std::string saved = overlay_lbl(std::string(bytes), layout);
  if (saved.size() != bytes.size() && saved.size() != size_needed(layout.dims.height))
    __builtin_trap();
  LabelLayout again;
  if (!parse_lbl(saved, "F.lbl", again) || !(again == layout)) __builtin_trap();
  return 0;
}
