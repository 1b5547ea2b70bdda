/*
 * Gives tests their files and folders, writes a ready-made table and runs the program under test.
 * Fixture paths are built from folders fixed at compile time, scratch folders live below the
 * system's temporary one, and run_kaveld goes through the shell. Failures to open a file throw, so
 * a test stops there instead of comparing empty contents.
 */
#include "support/test_support.h"

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace kaveld::testing {

std::filesystem::path fixture(const std::string& relative) {
  return std::filesystem::path(KAVELD_SOURCE_DIR) / "tests" / "fixtures" / relative;
}

std::filesystem::path shared_fixture(const std::string& relative) {
  std::filesystem::path path = std::filesystem::path(KAVELD_SHARED_FIXTURES) / relative;
  // These files are not part of the repository: a checkout without the shared folder beside
  // it must fail loudly with the place looked at, not pass by skipping or read nothing.
  if (!std::filesystem::exists(path))
    throw std::runtime_error("shared fixture not found: " + path.string() +
                             " (the shared folder is set by the CMake option KAVELD_SHARED_DIR)");
  return path;
}

std::filesystem::path interop_fixture(const std::string& relative) {
  return shared_fixture("interop/" + relative);
}

ScratchDir::ScratchDir() {
  static std::atomic<int> counter{0};
  auto base = std::filesystem::temp_directory_path();
  // The process id separates test programs running at once, the counter the folders within one.
  path_ = base / ("kaveld-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  // An earlier process with the same id may have left a folder behind.
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

ScratchDir::~ScratchDir() {
  // Taking an error code keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void write_file(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write " + path.string());
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void write_number_table(const std::filesystem::path& path, int n) {
  std::string dbf(32, '\0');
  dbf[0] = 0x03;
  dbf[1] = 124;
  dbf[2] = 1;
  dbf[3] = 1;
  // Stores a number lowest byte first: 300 in four bytes becomes 2C 01 00 00.
  const auto le = [&dbf](std::size_t at, std::uint32_t v, int bytes) {
    for (int k = 0; k < bytes; ++k) dbf[at + k] = static_cast<char>((v >> (8 * k)) & 0xFF);
  };
  le(4, static_cast<std::uint32_t>(n), 4);
  // The header's length, 65: 32 bytes of its own, 32 for the one field and the closing '\r'.
  le(8, 32 + 32 + 1, 2);
  // A record's length, 7: the deletion mark and six digits.
  le(10, 1 + 6, 2);
  std::string field(32, '\0');
  field[0] = 'N';
  field[11] = 'N';
  field[16] = 6;
  dbf += field;
  dbf += '\r';
  for (int v = n; v > 0; --v) {
    std::string digits = std::to_string(v);
    // The first blank marks the record as not deleted, then the number is right-aligned: 42
    // follows four more blanks. Above 999999 the subtraction wraps round and the string
    // constructor throws.
    dbf += ' ' + std::string(6 - digits.size(), ' ') + digits;
  }
  dbf += '\x1a';
  write_file(path, dbf);
}

int run_kaveld(const std::string& args, std::string& out, const std::filesystem::path& dir) {
  std::string cmd;
  // A failing cd ends the command there, so the program does not run in the wrong folder.
  if (!dir.empty()) cmd = "cd '" + dir.string() + "' && ";
  cmd += std::string("'") + KAVELD_BINARY + "' " + args;
  out.clear();
  FILE* pipe = ::popen(cmd.c_str(), "r");
  if (!pipe) return -1;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
  int status = ::pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace kaveld::testing
