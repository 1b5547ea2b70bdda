// PLABEL: lays labels out and sends them, one line at a time, to the outputs switched on
// (the screen and, with printer echo on, the printer; a batch run routes them to a file).
//
// Labels: from the current record onwards, the records for which the condition holds,
// each `copies` times in a row, at most `count` records. Each content line's value has
// its blanks trimmed and runs of blanks made one (TRIM21); an empty content line gives a
// blank value. Unless blank lines are allowed, a blank value is left out and the lines
// under it move up. A label line is cut or padded to the width; the first label of a row
// is led by the margin, the others by the spaces between. A row is sent when it is full,
// when the last label has been placed, or when no further record matches (a partial row),
// each row followed by `lines between` empty lines. Every line is sent as QOUT sends it.
//
// Escape, polled once per record, stops after the row in progress has been sent.
//
// The test pattern: one row of labels across made of "X", then the empty lines.
#pragma once

#include <cstdint>
#include <string>

#include "labels/label_layout.h"
#include "platform/runtime/runtime.h"

namespace kaveld::labels {

struct PrintRequest {
  int copies = 1;
  bool allow_blank = false;          // blank label lines are sent, not squeezed out
  std::uint64_t count = UINT32_MAX;  // records at most
  std::string condition = {};        // expression text; empty: every record
};

struct PrintResult {
  std::uint64_t labels = 0;  // labels placed, every copy counted
  std::uint64_t rows = 0;    // rows sent
  bool escaped = false;      // Escape stopped the run
};

// PLABEL(.F., count, condition). A content line or the condition that does not compile,
// or that gives the wrong type on some record, throws platform::EvalError naming its
// text; output faults propagate (platform::OutputError). Printer echo is left as the
// caller set it.
PrintResult plabel(platform::Runtime& runtime, const LabelLayout& layout,
                   const PrintRequest& request);

// PLABEL(.T.): the test pattern for these dimensions.
void plabel_sample(platform::Runtime& runtime, const Dimensions& dims);

// The first content line among 1 ... height whose TYPE() is "U" or "UE" (0 when none):
// the layout does not fit the open table.
int unfit_line(platform::Runtime& runtime, const LabelLayout& layout);

}  // namespace kaveld::labels
