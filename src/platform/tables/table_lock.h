// How opens of one table keep out of each other's way, between processes and inside one.
//
// Every lock is a one-byte open-file-description lock on the .DBF itself, far past any
// real file offset, so no lock ever stands in the way of reading or writing data:
//
//   OFFSET              LOCK  HELD BY
//   use_lock_offset     read  every shared open, for as long as it is open
//   use_lock_offset     write an exclusive open, for as long as it is open
//   append_lock_offset  write an append (record, end byte, header) while it runs
//
// States of one open and what moves it (Table::open, DbfTable::append, the destructor):
//
//            open(shared)     +---------+  close
//        +------------------> | SHARED  | ---------+
//        |  read lock on use  +---------+          |
//   +--------+   refused: OpenStatus::locked,   +--------+
//   | CLOSED | <---- the file closed, nothing --| CLOSED |
//   +--------+        written                   +--------+
//        |  open(exclusive)   +-----------+  close   |
//        +------------------> | EXCLUSIVE | ---------+
//           write lock on use +-----------+
//
//   SHARED or EXCLUSIVE, read-write:
//     append() --wait for the append lock--> APPENDING --header written--> unlock, back
//
// A shared open is refused while an exclusive one exists, and an exclusive open while any
// other open exists; append locks only order appenders (readers tolerate a record the
// header does not count yet). Closing the file releases its locks, also when the process
// dies. A write lock needs a file opened for writing, so an exclusive read-only open
// takes its lock through a second, read-write descriptor of the same file.
#pragma once

#include <cstdint>

namespace kaveld::platform {

constexpr std::uint64_t use_lock_offset = std::uint64_t{1} << 62;
constexpr std::uint64_t append_lock_offset = use_lock_offset + 1;

}  // namespace kaveld::platform
