// The guard that changes a setting for a stretch of work: the setting is back however the
// stretch ends, and guards nest.
#include "platform/base/scoped_setting.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/base/settings.h"

namespace kaveld::platform {
namespace {

TEST(ScopedSetting, PutsTheSettingBackAfterAFaultLeavesTheStretch) {
  Settings settings;
  settings.exact = true;
  try {
    const ScopedSetting<bool> inexact(settings.exact, false);
    EXPECT_FALSE(settings.exact);
    throw std::runtime_error("a record cut short");
  } catch (const std::runtime_error&) {
    EXPECT_TRUE(settings.exact);
  }
}

TEST(ScopedSetting, NestedGuardsUnwindInTurn) {
  std::string date_format = "american";
  {
    const ScopedSetting<std::string> outer(date_format, "ansi");
    {
      const ScopedSetting<std::string> inner(date_format, "german");
      EXPECT_EQ(date_format, "german");
    }
    EXPECT_EQ(date_format, "ansi");
  }
  EXPECT_EQ(date_format, "american");
}

// What the stretch itself set is undone too: the value before the guard comes back.
TEST(ScopedSetting, AChangeMadeInsideTheStretchIsUndone) {
  bool exact = false;
  {
    const ScopedSetting<bool> on(exact, true);
    exact = false;
  }
  EXPECT_FALSE(exact);
  {
    const ScopedSetting<bool> off(exact, false);
    exact = true;
  }
  EXPECT_FALSE(exact);
}

}  // namespace
}  // namespace kaveld::platform
