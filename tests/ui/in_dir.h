// A scratch folder made the current directory for the length of a test (INITSUP reads
// "COLORS.MEM" and CDIR moves from the current directory).
#pragma once

#include <filesystem>

#include "support/test_support.h"

namespace kaveld::ui::testing {

class InScratchDir {
 public:
  InScratchDir() : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir_.path());
  }
  ~InScratchDir() { std::filesystem::current_path(previous_); }
  InScratchDir(const InScratchDir&) = delete;
  InScratchDir& operator=(const InScratchDir&) = delete;
  const std::filesystem::path& path() const { return dir_.path(); }

 private:
  kaveld::testing::ScratchDir dir_;
  std::filesystem::path previous_;
};

}  // namespace kaveld::ui::testing
