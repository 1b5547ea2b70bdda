// What the output tests share: a scratch folder that is the current directory while a
// test runs, settings and environment that say nothing about printer ports unless the
// test sets them, and a console on the headless backend (the tests read no keys).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "platform/output/output_router.h"
#include "platform/screen/console.h"
#include "platform/screen/headless_backend.h"
#include "support/test_support.h"

namespace kaveld::testing {

class OutputTest : public ::testing::Test {
 protected:
  OutputTest();
  ~OutputTest() override;

  // Sets (or, with nullopt, removes) an environment variable until the test ends.
  void set_env(const std::string& name, std::optional<std::string> value);
  // Writes the ports settings file under the test's XDG_CONFIG_HOME.
  void write_ports(const std::string& text);
  std::filesystem::path path(const std::string& name) const { return dir_ / name; }
  std::string file(const std::string& name) const { return read_file(dir_ / name); }

  ScratchDir dir_;
  platform::HeadlessBackend backend_{""};
  platform::Console console_{backend_};
  platform::OutputRouter out_{console_};

 private:
  std::filesystem::path old_cwd_;
  std::map<std::string, std::optional<std::string>> saved_env_;
};

}  // namespace kaveld::testing
