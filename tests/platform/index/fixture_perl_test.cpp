// Every tag of every fixture index walked by our reader and by the independent reader of
// libdbd-xbase-perl: the same record numbers in the same order, and the same keys where
// that reader decodes them (character and logical keys as stored, nullable ones with
// their marker byte, trailing blanks aside; integer keys as numbers, except nullable ones,
// which it misreads).
#include <gtest/gtest.h>

#include <sstream>

#include "platform/index/cdx_file.h"
#include "platform/index/tag_cursor.h"
#include "platform/index/writer_support.h"
#include "support/test_support.h"

namespace kaveld::platform {
namespace {

struct Fixture {
  const char* folder;
  const char* index;
  const char* stem;
};

const Fixture fixtures[] = {
    {"fox-rooms", "rooms.cdx", "rooms"},           {"foxpro2-fpt", "issue115.cdx", "issue115"},
    {"vfp-foxprodb", "calls.CDX", "calls"},        {"vfp-foxprodb", "contacts.CDX", "contacts"},
    {"vfp-foxprodb", "setup.CDX", "setup"},        {"vfp-foxprodb", "types.CDX", "types"},
    {"vfp-xsource", "employees.cdx", "employees"}, {"vfp-xsource", "foxref_ref.cdx", "foxref_ref"},
    {"vfp-xsource", "payments.cdx", "payments"},
};

// The type letter of a tag in the reference listing of tags (from the table's fields).
char listed_type(const std::string& tags_listing, const std::string& tag) {
  std::istringstream in(tags_listing);
  std::string line;
  while (std::getline(in, line))
    if (line.substr(0, line.find('\t')) == tag) return line[line.find("\ttype=") + 6];
  return '?';
}

std::string recno_of(const std::string& line) {
  return line.substr(line.rfind(' ') + 1);
}

// "KEY RECNO" with the key's trailing blanks dropped: the other reader keeps them for some
// tags and not for others.
std::string normal(const std::string& line) {
  std::string key = line.substr(0, line.rfind(' '));
  while (!key.empty() && key.back() == ' ') key.pop_back();
  return key + " " + recno_of(line);
}

TEST(CdxFixturesAgainstPerl, SameWalkAsTheIndependentReader) {
  for (const auto& f : fixtures) {
    std::string folder = f.folder;
    auto path = testing::interop_fixture(folder + "/" + f.index);
    std::string tags_listing =
        testing::read_file(testing::interop_fixture(folder + "/expected/" + f.stem + ".tags.txt"));
    auto file = CdxFile::open(path.string());
    for (int t = 0; t < static_cast<int>(file->tags().size()); ++t) {
      const CdxTag& tag = file->tags()[t];
      SCOPED_TRACE(std::string(f.index) + " " + tag.name);
      bool integer = listed_type(tags_listing, tag.name) == 'I';
      bool available = true;
      auto perl = testing::perl_dump(path, tag.name, integer ? "num" : "char", &available);
      if (!available) GTEST_SKIP() << "libdbd-xbase-perl is not installed";
      KeyType type = integer ? KeyType::integer : KeyType::character;
      TagCursor cursor(*file, t, type);
      std::vector<std::string> ours;
      for (auto r = cursor.first(); r != 0; r = cursor.next()) {
        std::string key(cursor.key());
        if (integer) {
          if (tag.nullable()) key.erase(0, 1);
          key = std::to_string(static_cast<long long>(decode_key(key, type).number));
        } else {
          while (!key.empty() && key.back() == ' ') key.pop_back();
        }
        ours.push_back(key + " " + std::to_string(r));
      }
      ASSERT_EQ(ours.size(), perl.size());
      for (std::size_t i = 0; i < ours.size(); ++i) {
        if (integer && tag.nullable())
          EXPECT_EQ(recno_of(ours[i]), recno_of(perl[i])) << i;
        else
          EXPECT_EQ(ours[i], normal(perl[i])) << i;
      }
    }
  }
}

}  // namespace
}  // namespace kaveld::platform
