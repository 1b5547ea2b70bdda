/*
 * Builds scratch folders and checks which of their files are listed as definitions, and that a
 * change to one of them shows in its stamp. definition_names is held to its filter, order, cap and
 * answer for a missing folder. stamp_of is compared before and after a file is replaced.
 */
#include "saved/definition_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace kaveld::saved {
namespace {

namespace fs = std::filesystem;
using kaveld::testing::ScratchDir;
using kaveld::testing::write_file;

TEST(DefinitionNames, AnyLetterCaseOfTheExtensionSortedWithoutCase) {
  ScratchDir dir;
  for (const char* name : {"b.rpc", "A.RPC", "c.Rpc", "notes.txt", "X.RPCX", "RPC", "a.rpc.bak"})
    write_file(dir / name, "1");
  // The name matches but it is a folder, so D.RPC is absent from the expected three.
  fs::create_directory(dir / "D.RPC");
  EXPECT_EQ(definition_names(dir.path().string()),
            (std::vector<std::string>{"A.RPC", "b.rpc", "c.Rpc"}));
}

TEST(DefinitionNames, AtMostTwoHundredListedAndSorted) {
  ScratchDir dir;
  // Numbers 1000 to 1249 have equal width, so plain string order is number order too.
  for (int i = 0; i < 250; ++i) write_file(dir / ("R" + std::to_string(1000 + i) + ".RPC"), "1");
  const std::vector<std::string> names = definition_names(dir.path().string());
  ASSERT_EQ(names.size(), max_definitions);
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
}

TEST(DefinitionNames, AFolderThatCannotBeReadListsNothing) {
  ScratchDir dir;
  EXPECT_TRUE(definition_names((dir / "none").string()).empty());
}

TEST(FileStamp, ReplacedOrRewrittenFilesDiffer) {
  ScratchDir dir;
  const std::string path = (dir / "A.RPC").string();
  EXPECT_FALSE(stamp_of(path).exists);
  write_file(path, "1 first");
  const FileStamp first = stamp_of(path);
  EXPECT_TRUE(first.exists);
  EXPECT_EQ(stamp_of(path), first);
  // Written beside and renamed into place, as the save dialogue does.
  write_file(dir / "A.tmp", "1 other");
  fs::rename(dir / "A.tmp", path);
  // Both contents are seven bytes long, so the size alone could not tell them apart.
  EXPECT_NE(stamp_of(path), first);
}

}  // namespace
}  // namespace kaveld::saved
