// Memory-variable files (.MEM): the saved variables that __MRESTORE brings back, such as
// the colour settings of "COLORS.MEM". The system reads them and never writes them.
//
// The layout is the classic one (all integers little-endian). The file is a sequence of
// entries, each a 32-byte header followed by its value, and ends with one byte 0x1A in
// the place of the next header:
//
//   OFFSET SIZE MEANING
//   0      11   name, NUL-padded: at most 10 characters and a NUL
//   11     1    type letter with bit 7 set: 0xC3 'C' text, 0xCE 'N' number,
//               0xC4 'D' date, 0xCC 'L' logical
//   12     4    unused (the writer's memory address)
//   16     1    C: length of the stored text, its terminating NUL included (low byte);
//               N: display width; D, L: unused
//   17     1    C: high byte of the length (long texts); N: decimals shown; D, L: unused
//   18     14   unused
//   32     ...  the value: C the text and its NUL, as many bytes as the length says;
//               N an 8-byte IEEE double; D an 8-byte IEEE double holding the Julian day
//               number (0 for the empty date); L one byte, 1 true and 0 false
//
// The layout is the widely documented one of the classic writers; no project note
// describes it further. What the reader distrusts: the header's lengths are checked
// against the bytes the file holds (a value running past the end is a cut-short file);
// a name must be a variable name; a number must be finite, a date a whole day number in
// the calendar's range, a logical 0 or 1 (or one of the letters T F Y N). The width and
// decimals of a number only shape how it shows, so strange ones are replaced by the
// default width of 10 rather than refused. Any other fault stops the read with a
// TableError naming the file: a restore never takes half a file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/value.h"

namespace kaveld::platform {

struct MemVariable {
  std::string name;  // upper case
  Value value;
};

// The variables in the bytes of a memory-variable file, in the order the file holds
// them; `file` names the file in messages. Throws TableError.
std::vector<MemVariable> parse_mem_file(std::string_view bytes, const std::string& file);

// Reads and parses the file at `path` (found in any letter case). A file that cannot be
// read throws TableError as a damaged one does: callers ask FILE() first.
std::vector<MemVariable> read_mem_file(const std::string& path);

}  // namespace kaveld::platform
