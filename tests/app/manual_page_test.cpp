// The manual page keeps up with the program: it has a section for every command word and
// names every option of each, and its header carries the program's version.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "app/commands.h"
#include "app/version.h"
#include "support/test_support.h"

namespace kaveld::app {
namespace {

// The page's text with the formatter's escaped hyphens ("\-") made plain.
std::string manual_page() {
  const std::string raw =
      testing::read_file(std::filesystem::path(KAVELD_SOURCE_DIR) / "man" / "kaveld.1");
  std::string text;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\\' && i + 1 < raw.size() && raw[i + 1] == '-') continue;
    text += raw[i];
  }
  return text;
}

// The text of the page's subsections whose heading names the command word `name`.
std::string sections_of(const std::string& page, const std::string& name) {
  std::string text;
  for (std::size_t at = page.find("\n.SS "); at != std::string::npos;
       at = page.find("\n.SS ", at + 1)) {
    const std::size_t heading_end = page.find('\n', at + 1);
    const std::string heading = page.substr(at, heading_end - at);
    if (heading.find("kaveld " + name + " ") == std::string::npos &&
        heading.find("kaveld " + name + "\"") == std::string::npos &&
        heading.find("]] " + name) == std::string::npos)
      continue;
    const std::size_t end =
        std::min(page.find("\n.SS ", heading_end), page.find("\n.SH ", heading_end));
    text += page.substr(at, end - at);
  }
  return text;
}

TEST(ManualPage, DescribesEveryCommandAndOption) {
  const std::string page = manual_page();
  ASSERT_FALSE(page.empty());
  EXPECT_NE(page.find("\"kaveld " + std::string(version) + "\""), std::string::npos);
  for (const Command& c : commands()) {
    const std::string name(c.form.name);
    SCOPED_TRACE(name);
    const std::string sections = sections_of(page, name);
    EXPECT_FALSE(sections.empty());
    for (const OptionForm& o : c.form.options)
      EXPECT_NE(sections.find(std::string(o.name)), std::string::npos) << o.name;
  }
  for (const char* option : {"--dir", "--keys", "--dump", "--blink=", "--help", "--version"})
    EXPECT_NE(page.find(option), std::string::npos) << option;
}

}  // namespace
}  // namespace kaveld::app
