// The reader against the real files of other tools: every tag of every fixture index
// walked both ways and compared with the reference listings, byte for byte.
//
// The indexes lie in the shared folder (../shared/fixtures/interop/, whose README gives
// each file's origin and licence), not in this repository. Each set's expected/ folder
// holds listings made by a small reader written from the format description:
// <index>.tags.txt, one tag a line in creation order; <index>.<TAG>.txt, the keys in
// index order as KEY<TAB>RECNO between a "#" header and trailer line. For character and
// numeric tags they agree with an independent reader (Perl XBase::Index); for nullable
// tags they leave out the leading NULL-marker byte, which that reader keeps.
// What the indexes hold:
// - every tag is a single root leaf: multi-level trees, 8-byte numeric keys, date keys and
//   descending tags are the business of the tests that build their own indexes;
// - the Visual FoxPro files set bit 0x04 in the node attribute (value 7), which a reader
//   must tolerate; payments.cdx has directory options 0xE4;
// - rooms.cdx (directory options 0xE0) has ROOMNAME, FACILITY and three FOR tags on
//   roomname (AUDIO, MAIN, FILM: 13, 21 and 6 keys), an all-blank key stored as zero
//   bytes, keys with leading blanks, mixed case (`BAY 7` before `Bay  1`), duplicate
//   prefixes and tag-header offsets that need 16 bits;
// - calls.CDX has a candidate tag and one with duplicate keys (in record order);
//   contacts.CDX's TYPE_ID names the database's long field name contact_type_id;
// - employees.cdx and payments.cdx have nullable character and integer tags (one marker
//   byte before the key); foxref_ref.cdx a nullable logical tag (keys 80 46);
// - issue115.cdx is stale: each tag holds only record 1 of the table's 9.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <map>
#include <sstream>

#include "platform/base/file_error.h"
#include "platform/index/cdx_file.h"
#include "platform/index/key_encoding.h"
#include "platform/index/tag_cursor.h"
#include "support/test_support.h"

namespace kaveld::platform {
namespace {

using testing::interop_fixture;
using testing::read_file;

struct Fixture {
  const char* folder;
  const char* index;
  const char* stem;  // name of the listings in expected/
};

const Fixture fixtures[] = {
    {"fox-rooms", "rooms.cdx", "rooms"},           {"foxpro2-fpt", "issue115.cdx", "issue115"},
    {"vfp-foxprodb", "calls.CDX", "calls"},        {"vfp-foxprodb", "contacts.CDX", "contacts"},
    {"vfp-foxprodb", "setup.CDX", "setup"},        {"vfp-foxprodb", "types.CDX", "types"},
    {"vfp-xsource", "employees.cdx", "employees"}, {"vfp-xsource", "foxref_ref.cdx", "foxref_ref"},
    {"vfp-xsource", "payments.cdx", "payments"},
};

// Bit 0 is the first name, so 0x68 gives "0x68(for,compact,compound)". The text has to match the
// listings exactly, down to the upper-case hex digits and the commas without blanks.
std::string options_text(std::uint8_t options) {
  static const char* names[] = {"unique", "nullable", "candidate", "for",
                                "vector", "compact",  "compound",  "structural"};
  char hex[8];
  std::snprintf(hex, sizeof hex, "0x%02X", options);
  std::string out = std::string(hex) + "(";
  bool first = true;
  for (int bit = 0; bit < 8; ++bit) {
    if (!(options & (1 << bit))) continue;
    if (!first) out += ",";
    out += names[bit];
    first = false;
  }
  return out + ")";
}

// A letter without a case of its own, 'C' among them, is read as character.
KeyType type_from_letter(char letter) {
  switch (letter) {
    case 'N':
      return KeyType::numeric;
    case 'D':
      return KeyType::date;
    case 'L':
      return KeyType::logical;
    case 'I':
      return KeyType::integer;
  }
  return KeyType::character;
}

// A key as the listings show it: text without its trailing blanks, numbers in their
// shortest form, logicals as their letter; nullable keys without the marker byte.
std::string key_text(std::string_view key, KeyType type, bool nullable) {
  // The marker is dropped without being looked at, so a nil shows as whatever its remaining zero
  // bytes decode to: for an integer key, -2147483648.
  if (nullable) key.remove_prefix(1);
  if (type == KeyType::character || type == KeyType::logical) {
    // A key of blanks alone becomes an empty string.
    std::size_t n = key.size();
    while (n > 0 && key[n - 1] == ' ') --n;
    return std::string(key.substr(0, n));
  }
  Value v = decode_key(key, type);
  // Day numbers go through double as well, so one conversion serves all three types.
  double n = type == KeyType::date ? v.day : v.number;
  char buf[64];
  // Without a format or precision, to_chars writes the shortest digits that read back as the same
  // double. It adds no terminating zero, hence the string is built up to r.ptr.
  auto r = std::to_chars(buf, buf + sizeof buf, n);
  return std::string(buf, r.ptr);
}

// Both kinds of listing use this text: the key listing as it stands, the listing of tags with its
// blanks turned into tabs.
std::string header_line(const CdxTag& tag, char type) {
  std::ostringstream out;
  out << "key=" << tag.key_text << " for=" << tag.for_text << " keylen=" << tag.key_length
      << " type=" << type << " options=" << options_text(tag.options)
      << " order=" << (tag.descending ? "descending" : "ascending");
  return out.str();
}

// The type letter of each tag, as the listing of tags gives it (it comes from the table's
// fields, which the index does not record).
std::map<std::string, char> listed_types(const std::string& tags_listing) {
  std::map<std::string, char> out;
  std::istringstream in(tags_listing);
  std::string line;
  while (std::getline(in, line)) {
    auto name = line.substr(0, line.find('\t'));
    auto at = line.find("\ttype=");
    // The letter stands right after the six characters of "\ttype=", so each line of the listing
    // must have that field.
    out[name] = line[at + 6];
  }
  return out;
}

TEST(CdxReader, FixtureTagsAndKeysMatchTheReferenceListings) {
  for (const auto& f : fixtures) {
    SCOPED_TRACE(f.index);
    std::string folder = f.folder;
    auto file = CdxFile::open(interop_fixture(folder + "/" + f.index).string());
    std::string expected_tags =
        read_file(interop_fixture(folder + "/expected/" + f.stem + ".tags.txt"));
    auto types = listed_types(expected_tags);

    // The lines are joined in the order of the file's directory, so one comparison catches a
    // missing tag, an extra one and a changed order.
    std::string tags;
    for (const auto& tag : file->tags()) {
      // For a tag absent from the listing, types[] yields a zero letter, and the comparison after
      // the loop reports the difference.
      std::string line = tag.name + "\t" + header_line(tag, types[tag.name]) +
                         "\theader=" + std::to_string(tag.header) + "\n";
      // This also turns blanks inside key and FOR expressions into tabs, and the reference listing
      // must have them the same way.
      std::replace(line.begin(), line.end(), ' ', '\t');
      tags += line;
    }
    EXPECT_EQ(tags, expected_tags);

    for (int t = 0; t < static_cast<int>(file->tags().size()); ++t) {
      const CdxTag& tag = file->tags()[t];
      SCOPED_TRACE(tag.name);
      KeyType type = type_from_letter(types[tag.name]);
      TagCursor cursor(*file, t, type);
      std::vector<std::string> lines;
      // Record number 0 ends the walk; records count from 1. A tag without entries gives a listing
      // that ends in "# 0 keys".
      for (auto r = cursor.first(); r != 0; r = cursor.next())
        lines.push_back(key_text(cursor.key(), type, tag.nullable()) + "\t" + std::to_string(r));
      std::string listing = "# tag " + tag.name + " " + header_line(tag, types[tag.name]) + "\n";
      for (const auto& l : lines) listing += l + "\n";
      listing += "# " + std::to_string(lines.size()) + " keys\n";
      EXPECT_EQ(listing, read_file(interop_fixture(folder + "/expected/" + f.stem + "." + tag.name +
                                                   ".txt")));

      // The walk from the end must give the same entries reversed, including the order of records
      // with equal keys.
      std::vector<std::string> backwards;
      for (auto r = cursor.last(); r != 0; r = cursor.prior())
        backwards.push_back(key_text(cursor.key(), type, tag.nullable()) + "\t" +
                            std::to_string(r));
      std::reverse(backwards.begin(), backwards.end());
      EXPECT_EQ(backwards, lines);

      // The pad byte depends on the key type, which the index does not record, so it is passed in
      // from the listed type.
      EXPECT_NO_THROW(file->check(tag, CdxTag::pad_for(type)));
    }
  }
}

TEST(CdxReader, DirectoryFlagsAndTagLookup) {
  auto rooms = CdxFile::open(interop_fixture("fox-rooms/rooms.cdx").string());
  EXPECT_TRUE(rooms->structural());
  // The result is a position from 0, or -1. Letter case and trailing blanks do not matter, but the
  // name must be whole: ROOM does not find ROOMNAME.
  EXPECT_EQ(rooms->find_tag("film"), 4);
  EXPECT_EQ(rooms->find_tag("ROOMNAME  "), 0);
  EXPECT_EQ(rooms->find_tag("ROOM"), -1);
  const CdxTag& audio = rooms->tags()[2];
  EXPECT_TRUE(audio.has_for());
  EXPECT_FALSE(audio.unique());
  EXPECT_EQ(audio.root, 0x1600u);
}

TEST(CdxReader, FilesThatAreNotCompoundIndexes) {
  testing::ScratchDir dir;
  struct Case {
    const char* name;
    std::string bytes;
    const char* problem;
  };
  std::string not_compound = read_file(interop_fixture("fox-rooms/rooms.cdx"));
  // Byte 14 holds the directory's options; 0x20 keeps the compact bit and drops the compound one,
  // 0x40.
  not_compound[14] = 0x20;
  // The table is lengthened with zero bytes, and the problem expected is its options, not its
  // length.
  const Case cases[] = {
      {"empty.cdx", "", "file is 0 bytes, too short for a compound index (truncated?)"},
      {"table.cdx", read_file(interop_fixture("fox-rooms/rooms.dbf")) + std::string(1067, '\0'),
       "directory options 0x00 do not mark a compound index"},
      {"idx.cdx", not_compound, "directory options 0x20 do not mark a compound index"},
  };
  for (const auto& c : cases) {
    testing::write_file(dir / c.name, c.bytes);
    std::string path = (dir / c.name).string();
    // Only an IndexError counts as a refusal; an exception of another type leaves the test body
    // and fails it.
    try {
      CdxFile::open(path);
      ADD_FAILURE() << c.name << " opened";
    } catch (const IndexError& e) {
      EXPECT_EQ(e.file(), path);
      EXPECT_EQ(e.problem(), c.problem);
    }
  }
  try {
    CdxFile::open((dir / "missing.cdx").string());
    ADD_FAILURE() << "a missing file opened";
  } catch (const IndexError& e) {
    // The text after the colon is the system's own message for a file that does not exist.
    EXPECT_EQ(e.problem(), "cannot open: No such file or directory");
  }
}

}  // namespace
}  // namespace kaveld::platform
