// The text file viewer over any bytes: moving back from the end of the file meets every
// line start that reading on met, in reverse, and the viewer answers any keys without a
// fault. The first byte says how many of the next bytes are keys (Up, Down, PgUp, PgDn,
// Home, End, Right, Left by their value modulo 8); the rest is the file.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "platform/screen/console.h"
#include "platform/screen/keys.h"
#include "ui/fileread.h"
#include "ui/line_file.h"
#include "ui/toolkit.h"

namespace {

namespace keys = kaveld::platform::keys;
using kaveld::platform::KeyWait;

class KeysBackend : public kaveld::platform::Backend {
 public:
  std::deque<int> keys;
  void present(const kaveld::platform::Screen&) override {}
  int read_key(KeyWait how, double) override {
    if (how == KeyWait::poll) return 0;
    if (keys.empty()) __builtin_trap();  // the viewer asked past its Escape
    const int key = keys.front();
    keys.pop_front();
    return key;
  }
  void tone(double, double) override {}
  double now() override { return 0; }
  void pause(double) override {}
  bool animates() const override { return false; }
};

const std::string& scratch_file() {
  static const std::string path = [] {
    char name[] = "/tmp/kaveld-viewer-fuzz-XXXXXX";
    const int fd = ::mkstemp(name);
    if (fd < 0) std::abort();
    ::close(fd);
    static std::string made = name;
    std::atexit([] { ::unlink(made.c_str()); });
    return made;
  }();
  return path;
}

void write_file(const std::string& path, const std::uint8_t* data, std::size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
}

void check_retrace(const std::string& path) {
  kaveld::ui::LineFile file;
  if (!file.open(path)) std::abort();
  std::vector<std::int64_t> starts;
  for (std::int64_t pos = 0;;) {
    starts.push_back(pos);
    const kaveld::ui::LineFile::Line line = file.read_line(pos);
    if (line.last) break;
    if (line.next <= pos) __builtin_trap();
    pos = line.next;
  }
  std::size_t i = starts.size() - 1;
  if (i > 0 && starts[i] >= file.size()) --i;
  std::int64_t pos = file.line_start_before(file.size(), false);
  if (pos != starts[i]) __builtin_trap();
  while (i > 0) {
    pos = file.line_start_before(pos, i % 2 == 0);
    if (pos != starts[--i]) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static constexpr int key_set[] = {keys::up,   keys::down, keys::pgup,  keys::pgdn,
                                    keys::home, keys::end,  keys::right, keys::left};
  const std::size_t key_count = size == 0 ? 0 : std::min<std::size_t>(data[0] % 33, size - 1);
  const std::size_t file_start = size == 0 ? 0 : 1 + key_count;
  const std::string& path = scratch_file();
  write_file(path, data + file_start, size - file_start);
  check_retrace(path);

  KeysBackend backend;
  for (std::size_t k = 0; k < key_count; ++k) backend.keys.push_back(key_set[data[1 + k] % 8]);
  backend.keys.push_back(keys::escape);
  kaveld::platform::Console console(backend);
  kaveld::ui::Toolkit toolkit(console);
  if (kaveld::ui::fileread(toolkit, 2, 2, 9, 30, path) != kaveld::ui::FilereadResult::done)
    __builtin_trap();
  if (!backend.keys.empty()) __builtin_trap();
  return 0;
}
