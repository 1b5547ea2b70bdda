// What the output tests share: a scratch folder that is the current directory while a
// test runs, settings and environment that say nothing about printer ports unless the
// test sets them, and a console on a backend that never waits.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "platform/output/output_router.h"
#include "platform/screen/console.h"
#include "support/test_support.h"

namespace kaveld::testing {

// A backend for output tests: nothing to present, no keys, no time.
class QuietBackend : public platform::Backend {
 public:
  void present(const platform::Screen&) override {}
  int read_key(platform::KeyWait, double) override { return 0; }
  void tone(double, double) override {}
  double now() override { return 0; }
  void pause(double) override {}
  bool animates() const override { return false; }
};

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
  QuietBackend backend_;
  platform::Console console_{backend_};
  platform::OutputRouter out_{console_};

 private:
  std::filesystem::path old_cwd_;
  std::map<std::string, std::optional<std::string>> saved_env_;
};

}  // namespace kaveld::testing
