// INITSUP: the toolkit's defaults, the settings a "COLORS.MEM" brings, a damaged colours
// file, and the type-ahead buffer it sets.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>

#include "platform/screen/keys.h"
#include "support/test_support.h"
#include "ui/direct_video.h"
#include "ui/in_dir.h"
#include "ui/recording_backend.h"
#include "ui/toolkit.h"

namespace kaveld::ui {
namespace {

using kaveld::testing::write_file;

// Entries of a memory-variable file: a 32-byte header (name, type letter with bit 7,
// length or width and decimals) and the value.
std::string mem_entry(const std::string& name, char type, unsigned length, unsigned extra,
                      const std::string& value) {
  // The zero fill leaves a terminator after a short name. The name must stay within the first 11
  // bytes, since the type letter is written at offset 11 and would overwrite a longer one.
  std::string header(32, '\0');
  header.replace(0, name.size(), name);
  header[11] = static_cast<char>(static_cast<unsigned char>(type) | 0x80);
  header[16] = static_cast<char>(length & 0xFF);
  header[17] = static_cast<char>(extra);
  return header + value;
}
std::string mem_text(const std::string& name, const std::string& text) {
  // The stored length includes the closing zero byte, so "W+/R" has length 5 and its entry takes
  // 32 + 5 = 37 bytes. The high byte of the length travels in the field that numbers use for
  // decimals.
  const unsigned length = static_cast<unsigned>(text.size()) + 1;
  return mem_entry(name, 'C', length, length >> 8, text + std::string(1, '\0'));
}
std::string mem_number(const std::string& name, double n) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(n);
  std::string value(8, '\0');
  // Shifting writes the low-order byte first whatever the byte order of the machine running the
  // test.
  for (int i = 0; i < 8; ++i)
    value[static_cast<std::size_t>(i)] = static_cast<char>(bits >> (8 * i));
  return mem_entry(name, 'N', 10, 0, value);
}
std::string mem_logical(const std::string& name, bool b) {
  return mem_entry(name, 'L', 1, 0, std::string(1, b ? '\1' : '\0'));
}

// Members are built in this order, and the console needs the backend as the toolkit needs the
// console. The toolkit exists before a test body writes its colours file, so these tests rely on
// the file being read at first use and not in the constructor.
class Initsup : public ::testing::Test {
 protected:
  testing::InScratchDir dir_;
  testing::RecordingBackend backend_;
  platform::Console console_{backend_};
  Toolkit toolkit_{console_};
};

TEST_F(Initsup, WithoutAColoursFileTheColourDisplayDefaultsHold) {
  const ToolkitSettings& s = toolkit_.settings();
  EXPECT_EQ(s.c_normcol, "W/B,GR+/R,,,W/N");
  EXPECT_EQ(s.c_normmenu, "W/B,N/R,,,W/N");
  EXPECT_EQ(s.c_popcol, "N/BG,N/W,,,BG+/N");
  EXPECT_EQ(s.c_popmenu, "N/BG,W+/N,,,BG+/N");
  EXPECT_EQ(s.c_frame, "\xDA\xC4\xBF\xB3\xD9\xC4\xC0\xB3 ");
  EXPECT_EQ(s.c_shadatt, 7);
  EXPECT_EQ(s.c_shadpos, 1);
  EXPECT_TRUE(s.c_xplode);
  EXPECT_EQ(toolkit_.colors_file_problem(), "");
}

TEST_F(Initsup, FirstCallSetsAHundredKeyTypeAheadAndLaterCallsChangeNothing) {
  EXPECT_TRUE(toolkit_.initsup());
  EXPECT_EQ(console_.keyboard().typeahead(), 100);
  // A value that differs from the default of 1 shows whether the second call reloads the settings,
  // and the waiting key shows whether it clears the buffer.
  toolkit_.settings().c_shadpos = 3;
  console_.keyboard().push(platform::keys::enter);
  EXPECT_TRUE(toolkit_.initsup());
  EXPECT_EQ(toolkit_.settings().c_shadpos, 3);
  EXPECT_EQ(console_.keyboard().inkey(), platform::keys::enter);  // the buffer kept
}

TEST_F(Initsup, ColoursFileReplacesWhatItHoldsAndTheRestKeepTheirDefaults) {
  // The lower-case name must be found as well as the upper-case one used by the other tests. The
  // unknown C_OTHER entry must not spoil the load.
  write_file(dir_.path() / "colors.mem",
             mem_text("C_POPCOL", "W+/R,GR+/B") + mem_number("C_SHADATT", 8) +
                 mem_number("C_SHADPOS", 3) +
                 mem_text("C_FRAME", "\xC9\xCD\xBB\xBA\xBC\xCD\xC8\xBA ") +
                 mem_text("C_OTHER", "ignored") + "\x1a");
  const ToolkitSettings& s = toolkit_.settings();
  EXPECT_EQ(s.c_popcol, "W+/R,GR+/B");
  EXPECT_EQ(s.c_shadatt, 8);
  EXPECT_EQ(s.c_shadpos, 3);
  EXPECT_EQ(s.c_frame, "\xC9\xCD\xBB\xBA\xBC\xCD\xC8\xBA ");
  EXPECT_EQ(s.c_normcol, "W/B,GR+/R,,,W/N");
  EXPECT_EQ(s.c_popmenu, "N/BG,W+/N,,,BG+/N");
  // This setting is the exception to keeping defaults: it is true when there is no file, but a
  // readable file that lacks it turns it off.
  EXPECT_FALSE(s.c_xplode);  // not in the file
  EXPECT_EQ(console_.keyboard().typeahead(), 100);
}

TEST_F(Initsup, ValuesOfTheWrongTypeFallBack) {
  // Every entry but the last is well formed and has the wrong type. C_XPLODE has the right one,
  // and since a file without it would give false, the true below proves that reading went on past
  // the rejected values.
  write_file(dir_.path() / "COLORS.MEM", mem_number("C_FRAME", 1) + mem_text("C_SHADATT", "8") +
                                             mem_logical("C_SHADPOS", true) +
                                             mem_number("C_NORMCOL", 2) +
                                             mem_logical("C_XPLODE", true) + "\x1a");
  const ToolkitSettings& s = toolkit_.settings();
  EXPECT_EQ(s.c_frame, std::string(single_frame));
  EXPECT_EQ(s.c_shadatt, 7);
  EXPECT_EQ(s.c_shadpos, 1);
  EXPECT_EQ(s.c_normcol, "W/B,GR+/R,,,W/N");
  EXPECT_TRUE(s.c_xplode);
}

TEST_F(Initsup, DamagedColoursFileLeavesTheDefaultsAndSaysWhy) {
  // The whole entry is 37 bytes, so the cut at 36 loses just the closing zero. The text itself is
  // complete, yet the entry must be refused.
  write_file(dir_.path() / "COLORS.MEM", mem_text("C_POPCOL", "W+/R").substr(0, 36));
  const ToolkitSettings& s = toolkit_.settings();
  EXPECT_EQ(s.c_popcol, "N/BG,N/W,,,BG+/N");
  // A damaged file counts as no file at all, so this stays true, unlike after a readable file
  // without C_XPLODE.
  EXPECT_TRUE(s.c_xplode);
  EXPECT_NE(toolkit_.colors_file_problem().find("COLORS.MEM"), std::string::npos)
      << toolkit_.colors_file_problem();
  EXPECT_EQ(console_.keyboard().typeahead(), 100);
}

TEST_F(Initsup, WindowsUseTheFilesFrameShadowAndAnimationChoice) {
  write_file(dir_.path() / "COLORS.MEM", mem_text("C_FRAME", "+-+|+-+|:") +
                                             mem_number("C_SHADATT", 0x08) +
                                             mem_number("C_SHADPOS", 9) + "\x1a");
  // With animation enabled in the backend, the absence of pauses can only come from the setting.
  backend_.animating = true;
  // No settings call comes first, so makebox itself has to bring in the file. Columns 10 to 20
  // make the box 11 characters wide.
  const std::string box = toolkit_.makebox(5, 10, 8, 20, "W/B");
  EXPECT_EQ(backend_.pauses, 0);  // C_XPLODE false: drawn at once
  const platform::Screen& s = console_.screen();
  EXPECT_EQ(kaveld::ui::testing::text_at(s, 5, 10, 11), "+---------+");
  EXPECT_EQ(kaveld::ui::testing::text_at(s, 6, 10, 11), "|:::::::::|");
  EXPECT_EQ(s.cell(4, 11).attr, 0x08);  // upper right
  // These are four two-character numbers, 4, 10, 8 and 21: the area of the box widened by one row
  // above (5 to 4) and one column to the right (20 to 21) to take in the shadow.
  EXPECT_EQ(box.substr(30, 8), " 410 821");
}

}  // namespace
}  // namespace kaveld::ui
