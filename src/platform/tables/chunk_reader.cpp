#include "platform/tables/chunk_reader.h"

#include <signal.h>

#include <system_error>
#include <utility>

namespace kaveld::platform {

ChunkReader::ChunkReader(TableFile& file, std::size_t buffer_bytes) : file_(file) {
  for (Buffer& b : ring_) b.bytes.resize(buffer_bytes);
}

ChunkReader::~ChunkReader() {
  stop();
}

bool ChunkReader::start(std::uint64_t offset, std::size_t length, std::uint64_t end) {
  stop();
  length_ = length;
  end_ = end;
  next_ = offset;
  planned_ = offset;
  head_ = 0;
  full_ = 0;
  for (Buffer& b : ring_) b.error = nullptr;
  // Signals stay with the program's own threads (the terminal's handlers, an interrupt):
  // the thread starts with every signal blocked, as it inherits the mask it starts with.
  sigset_t all;
  sigset_t old;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &old);
  bool started = true;
  try {
    thread_ = std::thread([this] { run(); });
  } catch (const std::system_error&) {
    started = false;
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  return started;
}

std::size_t ChunkReader::take(std::vector<char>& chunk) {
  const std::size_t n = length_of(next_);
  std::unique_lock lock(mutex_);
  if (full_ == 0 && !reading_) {
    // The thread has not begun this chunk (it waits for a processor): reading it here is
    // sooner, and the thread goes on after it.
    planned_ += n;
    lock.unlock();
    const std::uint64_t at = next_;
    next_ += n;
    return file_.read_at(at, chunk.data(), n);
  }
  done_.wait(lock, [this] { return full_ > 0; });
  Buffer& b = ring_[head_];
  head_ = (head_ + 1) % buffers;
  --full_;
  next_ += n;
  if (full_ == low_water) wake_.notify_one();
  if (b.error) {
    std::exception_ptr error = std::exchange(b.error, nullptr);
    lock.unlock();
    stop();
    std::rethrow_exception(error);
  }
  chunk.swap(b.bytes);
  return b.got;
}

void ChunkReader::stop() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  wake_.notify_one();
  thread_.join();
  quit_ = false;
}

void ChunkReader::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    // Rest at the end, and when every buffer is full until all but low_water are taken.
    if (planned_ >= end_ || full_ == buffers)
      wake_.wait(lock, [this] { return quit_ || (planned_ < end_ && full_ <= low_water); });
    if (quit_) return;
    Buffer& b = ring_[(head_ + full_) % buffers];
    const std::uint64_t offset = planned_;
    const std::size_t n = length_of(offset);
    planned_ += n;
    reading_ = true;
    lock.unlock();
    std::size_t got = 0;
    std::exception_ptr error;
    try {
      got = file_.read_at(offset, b.bytes.data(), n);
    } catch (...) {
      error = std::current_exception();
    }
    lock.lock();
    reading_ = false;
    b.got = got;
    b.error = std::move(error);
    ++full_;
    done_.notify_one();
    // After a failed read the walk stops the reader when it takes the error.
    if (b.error) planned_ = end_;
  }
}

}  // namespace kaveld::platform
