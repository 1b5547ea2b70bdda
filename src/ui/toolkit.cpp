// The toolkit's settings: created on first use, from "COLORS.MEM" when there is one.
#include "ui/toolkit.h"

#include <cmath>
#include <vector>

#include "platform/base/file_error.h"
#include "platform/files/files.h"
#include "platform/tables/mem_file.h"

namespace kaveld::ui {

namespace {

using platform::MemVariable;
using platform::Value;
using platform::ValueType;

constexpr std::string_view colors_file = "COLORS.MEM";
constexpr int typeahead_keys = 100;

// The colour roles a colours file may set, by variable name.
struct TextRole {
  const char* name;
  std::string ToolkitSettings::*member;
};
// Each entry ties a variable name to the member it sets, so a further text role needs only a row
// here.
constexpr TextRole text_roles[] = {
    {"C_NORMCOL", &ToolkitSettings::c_normcol}, {"C_NORMMENU", &ToolkitSettings::c_normmenu},
    {"C_POPCOL", &ToolkitSettings::c_popcol},   {"C_POPMENU", &ToolkitSettings::c_popmenu},
    {"C_FRAME", &ToolkitSettings::c_frame},
};
struct NumberRole {
  const char* name;
  int ToolkitSettings::*member;
};
constexpr NumberRole number_roles[] = {
    {"C_SHADATT", &ToolkitSettings::c_shadatt},
    {"C_SHADPOS", &ToolkitSettings::c_shadpos},
};

// Clamps before the cast, since converting a double outside int's range is undefined, and drops
// the fraction: 7.9 gives 7, -2.5 gives -2, 40000 gives 32767.
int whole_number(double n) {
  return static_cast<int>(std::trunc(std::fmax(-32768.0, std::fmin(32767.0, n))));
}

}  // namespace

bool Toolkit::initsup() {
  if (initialised_) return true;
  // Set before the file is read, so a damaged file is not tried again on later calls.
  initialised_ = true;
  if (platform::file_exists(colors_file)) restore_colors_file();
  console_.keyboard().set_typeahead(typeahead_keys);
  return true;
}

ToolkitSettings& Toolkit::settings() {
  // Loading comes first, so a caller's changes are not overwritten by a later initsup().
  initsup();
  return settings_;
}

// Fills a fresh settings object and installs it only at the end, so a FileError leaves settings_
// untouched.
void Toolkit::restore_colors_file() {
  std::vector<MemVariable> saved;
  try {
    saved = platform::read_mem_file(std::string(colors_file));
  } catch (const platform::FileError& error) {
    colors_file_problem_ = error.what();
    return;
  }
  // A colours file decides the animation: without C_XPLODE windows are drawn at once.
  ToolkitSettings restored;
  restored.c_xplode = false;
  for (const MemVariable& variable : saved) {
    const Value& value = variable.value;
    // Name and type must both match: a wrong type leaves the default, and of two matching
    // variables with one name the later wins.
    for (const TextRole& role : text_roles)
      if (variable.name == role.name && value.type == ValueType::character)
        restored.*role.member = value.text;
    for (const NumberRole& role : number_roles)
      if (variable.name == role.name && value.type == ValueType::number)
        restored.*role.member = whole_number(value.number);
    if (variable.name == "C_XPLODE" && value.type == ValueType::logical)
      restored.c_xplode = value.logical;
  }
  settings_ = std::move(restored);
}

}  // namespace kaveld::ui
