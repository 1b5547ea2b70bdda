// The seam between work areas and the index layer: an order of a table's records other
// than the natural one. The index layer implements it for a tag of a compound index;
// the work area asks it where to go and then reads the record it names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kaveld::platform {

class RecordOrder {
 public:
  virtual ~RecordOrder() = default;
  // Each returns the record number the order is now positioned on, or 0 when it ran off
  // its end (no records, past the last, before the first).
  virtual std::uint32_t first() = 0;
  virtual std::uint32_t last() = 0;
  virtual std::uint32_t next() = 0;
  virtual std::uint32_t prior() = 0;
  // The work area moved to `recno` by other means (GOTO, a seek in another way): the
  // order positions itself on that record's entry, or on nothing when it holds none.
  virtual void position_at(std::uint32_t recno) = 0;
  // The record numbers of up to `max` entries after the current one, in order, into
  // `out`, without moving; how many. An order that cannot look ahead says 0.
  virtual std::size_t upcoming(std::uint32_t* out, std::size_t max) {
    (void)out;
    (void)max;
    return 0;
  }
};

// What a work area holds of its table's compound index: owned by the area, closed with
// it. `controlling()` is the order in force, or null for natural order.
class AttachedIndex {
 public:
  virtual ~AttachedIndex() = default;
  virtual RecordOrder* controlling() = 0;
};

}  // namespace kaveld::platform
