// Runs the case files in tests/platform/expr/cases/: one expression a line with the
// answer TYPE() gives and the value or the reason.
//
//   EXPRESSION => LETTERS "SHOWN"     a value: C and M as the text, N as the default number
//                                     text, D as DTOC, L as .T./.F.
//   EXPRESSION => LETTERS REASON      "U", "UE", "UI" and the reason, word for word
//   # comment
//   @exact on|off  @fixed on|off  @decimals N  @century on|off   settings from here on
//   @table          PEOPLE in area 1 on record 1, CUST in area 2 (small_tables.h)
//   @record N       area 1 moves to record N
//   @select N       selects area N
//   @let NAME = EXPRESSION   a memory variable takes the expression's value
//
// Every file starts with the settings the system runs with and no variables or tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/expr/expression.h"
#include "platform/expr/memory_variables.h"
#include "platform/expr/small_tables.h"
#include "platform/expr/value_text.h"
#include "support/test_support.h"

namespace kaveld::platform {
namespace {

std::filesystem::path cases_dir() {
  return std::filesystem::path(KAVELD_SOURCE_DIR) / "tests/platform/expr/cases";
}

std::vector<std::string> case_files() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(cases_dir()))
    if (entry.path().extension() == ".txt") names.push_back(entry.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string trim(const std::string& s) {
  std::size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

std::string shown(const Value& v, const Settings& settings) {
  switch (v.type) {
    case ValueType::number:
      return number_text(v, settings);
    case ValueType::date:
      return dtoc(v.day, settings);
    case ValueType::logical:
      return v.logical ? ".T." : ".F.";
    default:
      return v.text;
  }
}

class Runner {
 public:
  Runner() : areas_(settings_), context_{areas_, variables_, settings_} {}

  // Applies a directive; an unknown one fails the test.
  void directive(const std::string& line, const std::string& where) {
    std::string word = line.substr(1, line.find(' ') - 1);
    std::string rest = trim(line.substr(word.size() + 1));
    if (word == "exact") {
      settings_.exact = rest == "on";
    } else if (word == "fixed") {
      settings_.fixed = rest == "on";
    } else if (word == "century") {
      settings_.century = rest == "on";
    } else if (word == "decimals") {
      settings_.decimals = std::stoi(rest);
    } else if (word == "table") {
      testing::write_small_tables(dir_.path());
      ASSERT_TRUE(areas_.use((dir_ / "PEOPLE.DBF").string(), false, "", 1, true)) << where;
      ASSERT_TRUE(areas_.use((dir_ / "CUST.DBF").string(), true, "", 1, true)) << where;
      areas_.select(1);
    } else if (word == "record") {
      areas_.area(1).go_to(static_cast<std::uint32_t>(std::stoul(rest)));
    } else if (word == "select") {
      areas_.select(std::stoi(rest));
    } else if (word == "let") {
      std::size_t eq = rest.find(" = ");
      ASSERT_NE(eq, std::string::npos) << where;
      TypeAnswer answer = type_answer(rest.substr(eq + 3), context_);
      ASSERT_EQ(answer.reason, "") << where;
      variables_.set(rest.substr(0, eq), answer.value);
    } else {
      ADD_FAILURE() << where << ": unknown directive " << word;
    }
  }

  void check(const std::string& line, const std::string& where) {
    std::size_t arrow = line.find(" => ");
    ASSERT_NE(arrow, std::string::npos) << where << ": no \" => \" in the line";
    std::string text = trim(line.substr(0, arrow));
    std::string expected = line.substr(arrow + 4);
    std::string letters = expected.substr(0, expected.find(' '));
    std::string rest = letters.size() < expected.size() ? expected.substr(letters.size() + 1) : "";
    TypeAnswer answer = type_answer(text, context_);
    EXPECT_EQ(answer.letters, letters) << where << ": " << text << " (" << answer.reason << ")";
    if (answer.letters != letters) return;
    if (letters[0] == 'U') {
      EXPECT_EQ(answer.reason, rest) << where << ": " << text;
      return;
    }
    ASSERT_TRUE(rest.size() >= 2 && rest.front() == '"' && rest.back() == '"')
        << where << ": the value must be in double quotes";
    EXPECT_EQ(shown(answer.value, settings_), rest.substr(1, rest.size() - 2))
        << where << ": " << text;
  }

 private:
  Settings settings_;
  WorkAreas areas_;
  MemoryVariables variables_;
  ExprContext context_;
  testing::ScratchDir dir_;
};

class CaseFile : public ::testing::TestWithParam<std::string> {};

TEST_P(CaseFile, EveryCaseGivesItsAnswer) {
  std::filesystem::path path = cases_dir() / (GetParam() + ".txt");
  std::ifstream in(path);
  ASSERT_TRUE(in) << path;
  Runner runner;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    std::string where = GetParam() + ".txt:" + std::to_string(number);
    if (trim(line).empty() || line[0] == '#') continue;
    if (line[0] == '@')
      runner.directive(line, where);
    else
      runner.check(line, where);
  }
}

INSTANTIATE_TEST_SUITE_P(Expressions, CaseFile, ::testing::ValuesIn(case_files()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           return info.param;
                         });

}  // namespace
}  // namespace kaveld::platform
