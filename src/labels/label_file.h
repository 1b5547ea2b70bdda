// Label files (".lbl"): one label layout, in the fixed layout other label programs share.
//
//   offset          length  content
//   0               1       not read (written as a blank)
//   1               60      remark, not read (blanks)
//   61, 63 ... 71   2 each  height, width, margin, lines between, spaces between, across:
//                           the value in the first byte (the only one read), 0 in the second
//   13 + 60 * k     60      content line k (k = 1 ... height), padded with blanks
//   1033            1       not read (a blank)
// A new file is 1034 bytes. Lines 17 to 24 of taller labels lie past offset 1033 and make
// the file longer.
//
// Reading opens the file for reading only, and takes nothing from a file that is too short
// for its height or whose dimensions are no label's. Saving writes the whole file beside
// the old one and renames it into place (platform/base/file_replacement.h): bytes it does
// not set keep what the old file held, and a failure leaves the old file as it was.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "labels/label_layout.h"
#include "platform/base/status.h"

namespace kaveld::labels {

inline constexpr std::size_t new_file_size = 1034;
inline constexpr std::size_t dimensions_offset = 61;

// Where content line k (from 1) starts.
constexpr std::size_t line_offset(int k) {
  return 13 + 60 * static_cast<std::size_t>(k);
}
// The bytes a file needs to hold a layout of `height` lines.
constexpr std::size_t size_needed(int height) {
  return line_offset(height) + line_length;
}

// Ok, or the file and the problem (message() names both).
struct LabelFileResult : platform::Status {
  bool missing = false;  // no such file
};

// READ_LBL: the dimensions and lines 1 ... height into `layout`, lines past the height
// blank. Nothing in `layout` changes when the result is not ok.
LabelFileResult read_lbl(const std::filesystem::path& file, LabelLayout& layout);
// The layout a file's bytes hold (for files already in memory: the fuzz target, tests).
LabelFileResult parse_lbl(std::string_view bytes, const std::string& shown, LabelLayout& layout);

// WRITE_LBL: the dimensions and lines 1 ... height of `layout` into an existing file, the
// other bytes as they were (blanks where the file was shorter). A missing file is left
// missing (`missing` set).
LabelFileResult write_lbl(const std::filesystem::path& file, const LabelLayout& layout);
// The bytes WRITE_LBL makes of `old` (the file's bytes as they were).
std::string overlay_lbl(std::string old, const LabelLayout& layout);

// MKLABEL: a new 1034-byte file with the dimensions of `layout` and blank lines; an
// existing file is left alone.
LabelFileResult mklabel(const std::filesystem::path& file, const LabelLayout& layout);
// The bytes of a new file with these dimensions.
std::string new_lbl(const Dimensions& dims);

// The label files of `folder` (extension ".lbl" in any letter case), sorted by name.
std::vector<std::string> label_files(const std::filesystem::path& folder = ".");

// Whether a name the operator typed names a file of the current folder: no "/", "\" or
// "..", and not empty.
bool plain_file_name(std::string_view name);

// The file a name of the current folder stands for: an existing file whose name differs
// only in letter case when there is one and the name itself is not there, else the name.
std::string existing_spelling(const std::string& name);

}  // namespace kaveld::labels
