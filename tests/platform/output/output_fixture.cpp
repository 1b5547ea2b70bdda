/*
 * Gives each test its scratch folder as current directory and an environment without printer port
 * settings, then puts both back. Changes to the environment go through set_env(), whose record of
 * old values the destructor replays.
 */
#include "platform/output/output_fixture.h"

#include <cstdlib>

namespace kaveld::testing {

OutputTest::OutputTest() : old_cwd_(std::filesystem::current_path()) {
  std::filesystem::current_path(dir_.path());
  std::filesystem::create_directories(dir_ / "config");
  set_env("XDG_CONFIG_HOME", (dir_ / "config").string());
  for (const char* port : {"LPT1", "LPT2", "LPT3", "COM1"})
    set_env(std::string("KAVELD_") + port, std::nullopt);
}

OutputTest::~OutputTest() {
  // Done first, since `dir_` is destroyed after this body and must not be the current directory
  // then.
  std::filesystem::current_path(old_cwd_);
  for (const auto& [name, value] : saved_env_) {
    if (value)
      ::setenv(name.c_str(), value->c_str(), 1);
    else
      ::unsetenv(name.c_str());
  }
}

void OutputTest::set_env(const std::string& name, std::optional<std::string> value) {
  // Only the first change saves the old value; a later one would save the test's own.
  if (!saved_env_.contains(name)) {
    const char* old = std::getenv(name.c_str());
    saved_env_[name] = old ? std::optional<std::string>(old) : std::nullopt;
  }
  if (value)
    ::setenv(name.c_str(), value->c_str(), 1);
  else
    ::unsetenv(name.c_str());
}

void OutputTest::write_ports(const std::string& text) {
  std::filesystem::create_directories(dir_ / "config" / "kaveld");
  write_file(dir_ / "config" / "kaveld" / "ports", text);
}

}  // namespace kaveld::testing
