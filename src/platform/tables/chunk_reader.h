// The chunks ahead of a long walk in natural order, read on a thread of its own while the
// walk works through the chunk it has, so that the copy out of the file overlaps the work
// on the records instead of adding to it.
//
// The table starts the reader at the chunk after its own (start), and the thread reads on
// from there, chunk after chunk, into a few buffers of its own, resting only when they
// are all full (until all but a couple are taken) or it has reached the end it was given.
// The walk takes each chunk when it steps past the one it has (take), handing back its
// own buffer in exchange. Anything else (a jump, a record count that changed, the table
// closing) ends the reader with stop(), which waits for a read under way. A read that
// fails throws its error from take(), on the walk's thread, as a read made there would
// have; a chunk the thread has not begun when the walk needs it the walk reads itself.
//
// The thread writes into a buffer only while it is free, and the walk touches a buffer
// only after the thread has said (under the mutex) that it is full, so the two never
// share bytes. Only files whose reads are safe beside others on the same file
// (TableFile::reads_in_parallel) are read this way.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/tables/table_file.h"

namespace kaveld::platform {

class ChunkReader {
 public:
  static constexpr std::size_t buffers = 8;
  // A thread resting on full buffers wakes when only this many are left: each wake costs a
  // system call or two, and the ones left cover the time it takes to start reading again.
  static constexpr std::size_t low_water = 2;

  // Reads from `file` into buffers of `buffer_bytes` each (the table's chunk buffer size).
  ChunkReader(TableFile& file, std::size_t buffer_bytes);
  ~ChunkReader();
  ChunkReader(const ChunkReader&) = delete;
  ChunkReader& operator=(const ChunkReader&) = delete;

  // Reads on from `offset` in chunks of `length` bytes (at most the buffer size) up to
  // `end`, the last chunk shorter; ends a walk read before. False when no thread can be
  // started (the table then reads for itself).
  bool start(std::uint64_t offset, std::size_t length, std::uint64_t end);
  // Whether the walk's next chunk is this one.
  bool next_is(std::uint64_t offset, std::size_t n) const {
    return running() && offset == next_ && offset < end_ && n == length_of(offset);
  }
  bool running() const { return thread_.joinable(); }
  // Whether the walk has taken every chunk up to the end it was given.
  bool exhausted() const { return next_ >= end_; }
  // The walk's next chunk: waits for it, swaps its buffer with `chunk` (of the buffer
  // size) and returns the bytes read, fewer at the end of the file; throws the read's
  // error (the reader has then stopped).
  std::size_t take(std::vector<char>& chunk);
  // Ends the reader, waiting for a read under way.
  void stop();

 private:
  struct Buffer {
    std::vector<char> bytes;
    std::size_t got = 0;
    std::exception_ptr error;
  };

  std::size_t length_of(std::uint64_t offset) const {
    return end_ - offset < length_ ? static_cast<std::size_t>(end_ - offset) : length_;
  }
  void run();

  TableFile& file_;
  Buffer ring_[buffers];
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_;  // the thread rests here
  std::condition_variable done_;  // the walk waits here for a chunk
  // Set by start() before the thread runs, then only read.
  std::size_t length_ = 0;
  std::uint64_t end_ = 0;
  std::uint64_t next_ = 0;  // the walk's own: the offset of the chunk it takes next
  // Under the mutex.
  std::uint64_t planned_ = 0;  // the offset the thread reads next
  std::size_t head_ = 0;       // the buffer the walk takes next
  std::size_t full_ = 0;       // buffers read and not taken, from head_ on
  bool reading_ = false;       // the thread is reading into buffer head_ + full_
  bool quit_ = false;
};

}  // namespace kaveld::platform
