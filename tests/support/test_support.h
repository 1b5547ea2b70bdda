// Helpers shared by the test programs: fixture paths, scratch folders, file bytes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kaveld::testing {

// A file below tests/fixtures/ (or any path below the source tree when it starts with "/").
std::filesystem::path fixture(const std::string& relative);

// A file below the shared fixtures folder (tables, memos and indexes written by other
// programs, kept outside the repository); throws naming the path when it is missing.
std::filesystem::path shared_fixture(const std::string& relative);

// A file of the interoperability set, shared_fixture("interop/" + relative). Origins and
// licences of its files: README.md in that folder.
std::filesystem::path interop_fixture(const std::string& relative);

// A fresh, empty folder removed when the object goes out of scope.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& bytes);

// A table of one numeric field N(6) holding n, n - 1, ... 1, written as its bytes at once
// (appending that many records one by one would take a test most of its time).
void write_number_table(const std::filesystem::path& path, int n);

// Runs the kaveld program with the arguments (already quoted for sh), in dir when given;
// returns its exit status and fills out with its standard output.
int run_kaveld(const std::string& args, std::string& out, const std::filesystem::path& dir = {});

}  // namespace kaveld::testing
