// The terminal backend's cost: a full screen of nested boxes drawn through the console
// and presented, every cell different from the frame before (the worst case), against
// presenting a screen with one cell changed and with nothing changed. The terminal is a
// pty of 80x25 (TERM=xterm-256color unless given) whose other end a thread reads and
// counts; CPU time is the drawing thread's own (user and system, the writes included).
// The full frames are also drawn with the output going to /dev/null.
// Prints the CPU time and the bytes sent per frame, and whether a full frame stays under
// the goal of a millisecond.
//
//   terminal_bench [FRAMES] [TERM]
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "platform/screen/console.h"
#include "platform/terminal/terminal_backend.h"

using namespace kaveld::platform;

namespace {

constexpr double goal_ms = 1.0;

double thread_cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Reads the pty's other end and counts what arrives. A marker written after a phase
// tells when all of the phase's bytes are in.
class Drain {
 public:
  static constexpr std::string_view marker = "\x01\x02kaveld-bench-mark\x02\x01";

  explicit Drain(int master) : master_(master), reader_([this] { run(); }) {}
  ~Drain() {
    stop_ = true;
    reader_.join();
  }
  // The bytes that arrived before the marker just written to the terminal.
  std::size_t bytes_until_marker(int slave) {
    std::unique_lock lock(mutex_);
    const std::size_t seen = markers_;
    lock.unlock();
    if (::write(slave, marker.data(), marker.size()) != static_cast<ssize_t>(marker.size()))
      std::abort();
    lock.lock();
    arrived_.wait(lock, [&] { return markers_ > seen; });
    const std::size_t bytes = counted_ - last_mark_;
    last_mark_ = counted_;
    return bytes;
  }

 private:
  void run() {
    std::string tail;
    char buffer[65536];
    while (!stop_) {
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      const ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n <= 0) continue;
      std::lock_guard lock(mutex_);
      for (ssize_t i = 0; i < n; ++i) {
        tail.push_back(buffer[i]);
        if (tail.size() > marker.size()) tail.erase(0, 1);
        ++counted_;
        if (tail == marker) {
          counted_ -= marker.size();
          ++markers_;
          arrived_.notify_all();
        }
      }
    }
  }

  int master_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::size_t counted_ = 0;
  std::size_t last_mark_ = 0;
  std::size_t markers_ = 0;
  std::thread reader_;
};

// Twelve boxes one inside the other, filling the screen; frame k differs from frame k-1
// in every cell (frame characters and colours alternate).
void draw_boxes(Console& console, int k) {
  static constexpr const char* frames[] = {
      "\xDA\xC4\xBF\xB3\xD9\xC4\xC0\xB3\xB0",  // single lines, light shade inside
      "\xC9\xCD\xBB\xBA\xBC\xCD\xC8\xBA\xB1",  // double lines, medium shade inside
  };
  static constexpr const char* colors[] = {"W+/B", "GR+/R"};
  for (int d = 0; d < 12; ++d)
    console.dispbox(d, 2 * d, Screen::max_row - d, Screen::max_col - 2 * d, frames[(k + d) % 2],
                    colors[(k + d) % 2]);
}

struct Figures {
  double cpu_ms;
  double bytes;
};

template <typename Step>
Figures measure(int frames, Drain& drain, int slave, Step step) {
  drain.bytes_until_marker(slave);
  const double start = thread_cpu_seconds();
  for (int k = 0; k < frames; ++k) step(k);
  const double cpu = thread_cpu_seconds() - start;
  const std::size_t bytes = drain.bytes_until_marker(slave);
  return {cpu * 1000.0 / frames, static_cast<double>(bytes) / frames};
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::atoi(argv[1]) : 2000;
  const std::string term = argc > 2 ? argv[2] : "xterm-256color";
  if (frames <= 0) {
    std::fprintf(stderr, "usage: terminal_bench [FRAMES] [TERM]\n");
    return 2;
  }
  ::setenv("LC_ALL", "C.UTF-8", 1);
  int master = -1, slave = -1;
  winsize size{};
  size.ws_row = Screen::rows;
  size.ws_col = Screen::cols;
  if (::openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
    std::perror("terminal_bench: openpty");
    return 1;
  }
  Figures full{}, one{}, none{}, draw_only{};
  {
    Drain drain(master);
    TerminalOptions options;
    options.input_fd = slave;
    options.output_fd = slave;
    options.term = term;
    options.handle_signals = false;
    std::unique_ptr<Backend> backend;
    try {
      backend = open_terminal(options);
    } catch (const TerminalError& e) {
      std::fprintf(stderr, "terminal_bench: %s\n", e.what());
      return 1;
    }
    Console console(*backend);
    console.setcursor(false);
    full = measure(frames, drain, slave, [&](int k) {
      draw_boxes(console, k);
      console.present();
    });
    draw_only = measure(frames, drain, slave, [&](int k) { draw_boxes(console, k); });
    console.present();
    one = measure(frames, drain, slave, [&](int k) {
      console.screen().put(12, 40, k % 2 ? 'X' : 'O', 0x1E);
      console.present();
    });
    none = measure(frames, drain, slave, [&](int) { console.present(); });
    backend.reset();
  }
  ::close(slave);
  ::close(master);

  // The same full frames with the output going to /dev/null: the backend's and ncurses'
  // share of the cost, without the pty's.
  double null_ms = 0;
  {
    ::setenv("LINES", "25", 1);
    ::setenv("COLUMNS", "80", 1);
    const int null_fd = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    TerminalOptions options;
    options.input_fd = null_fd;
    options.output_fd = null_fd;
    options.term = term;
    options.require_terminal = false;
    options.handle_signals = false;
    std::unique_ptr<Backend> backend = open_terminal(options);
    Console console(*backend);
    console.setcursor(false);
    const double start = thread_cpu_seconds();
    for (int k = 0; k < frames; ++k) {
      draw_boxes(console, k);
      console.present();
    }
    null_ms = (thread_cpu_seconds() - start) * 1000.0 / frames;
    backend.reset();
    ::close(null_fd);
  }

  std::printf("terminal_bench: TERM=%s, a pty of 80x25, %d frames each\n", term.c_str(), frames);
  std::printf(
      "full screen of nested boxes, every cell changed: %.4f ms CPU a frame "
      "(drawing alone %.4f ms), %.0f bytes sent\n",
      full.cpu_ms, draw_only.cpu_ms, full.bytes);
  std::printf("the same to /dev/null: %.4f ms CPU a frame\n", null_ms);
  std::printf("one cell changed: %.4f ms CPU, %.0f bytes sent\n", one.cpu_ms, one.bytes);
  std::printf("nothing changed: %.4f ms CPU, %.0f bytes sent\n", none.cpu_ms, none.bytes);
  std::printf("goal: a full frame under %.1f ms of CPU: %s\n", goal_ms,
              full.cpu_ms < goal_ms ? "met" : "MISSED");
  return 0;
}
