// The shipped demo folder: its configuration table starts the program, its help text
// fits the help viewer, and the tags the help text names are there.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/configuration.h"
#include "platform/base/settings.h"
#include "platform/tables/work_areas.h"
#include "support/test_support.h"

namespace kaveld::app {
namespace {

const std::filesystem::path demo = std::filesystem::path(KAVELD_SOURCE_DIR) / "demo";

std::vector<std::string> help_lines() {
  const std::string doc = testing::read_file(demo / "KAVELD.DOC");
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = doc.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(doc.substr(start, end - start));
  EXPECT_EQ(start, doc.size()) << "the last line does not end with CR LF";
  return lines;
}

std::set<std::string> tags_of(const std::string& table) {
  std::ostringstream out, err;
  EXPECT_EQ(cmd_tags({(demo / table).string()}, out, err), 0) << err.str();
  std::set<std::string> names;
  std::istringstream lines(out.str());
  for (std::string line; std::getline(lines, line);) names.insert(line.substr(0, line.find('\t')));
  return names;
}

TEST(DemoFolder, ConfigurationStartsTheProgram) {
  platform::Settings settings;
  platform::WorkAreas areas(settings);
  ConfigurationRead r = read_configuration(areas, demo);
  ASSERT_TRUE(r.ok()) << r.message() << ": " << r.detail;
  EXPECT_TRUE(r.values.log_bldndx) << "the demo offers the index builder";
  EXPECT_TRUE(r.values.log_savqry) << "the demo lets queries be saved";
}

// The viewer shows 74 columns and splits lines at carriage returns.
TEST(DemoFolder, HelpTextFitsTheViewer) {
  const std::vector<std::string> lines = help_lines();
  ASSERT_GT(lines.size(), 16u);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE("line " + std::to_string(i + 1));
    EXPECT_LE(lines[i].size(), 74u);
    for (char c : lines[i]) EXPECT_TRUE(c >= ' ' && c <= '~') << int{c};
  }
}

// "Tags: A, B (KEY), C." under a table's line in the help text names tags of that table.
TEST(DemoFolder, TagsTheHelpTextNamesExist) {
  std::string table;
  int checked = 0;
  for (const std::string& line : help_lines()) {
    if (auto dbf = line.find(".DBF  "); dbf != std::string::npos && line.starts_with("  "))
      table = line.substr(2, dbf + 2);
    const auto at = line.find("Tags: ");
    if (at == std::string::npos) continue;
    SCOPED_TRACE(table);
    const std::set<std::string> tags = tags_of(table);
    std::istringstream names(line.substr(at + 6));
    for (std::string name; std::getline(names, name, ',');) {
      name = name.substr(name.find_first_not_of(' '));
      name = name.substr(0, name.find_first_of(" ."));
      EXPECT_TRUE(tags.count(name)) << name;
      ++checked;
    }
  }
  EXPECT_GE(checked, 2);
}

}  // namespace
}  // namespace kaveld::app
