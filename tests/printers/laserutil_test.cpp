// The laser set-up menu: every command byte for byte into a file target, the copies and
// lines-per-inch entries with their changing texts, Escape sending nothing, and a printer
// that is not ready.
#include "printers/laserutil.h"

#include <gtest/gtest.h>

#include <string>

#include "printers/printer_setup.h"

namespace kaveld::printers {
namespace {

using testing::PrinterSetup;

// The keys that bring the highlight from "HP Reset" to an entry: the entries that cannot be
// chosen are skipped.
std::string downs_to(int entry) {
  static constexpr int selectable[] = {1,  2,  3,  7,  8,  12, 13, 14, 18, 19, 20, 21, 22, 23,
                                       27, 28, 29, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43};
  int n = 0;
  while (selectable[n] != entry) ++n;
  return n == 0 ? "" : "{DOWN " + std::to_string(n) + "}";
}

void laser(PrinterContext& c) {
  laserutil(c, 7, 25);
}

TEST(LaserUtil, EveryEntrySendsItsCommandAtOnce) {
  struct Case {
    int entry;
    const char* printer;
    std::string sent;
  };
  const Case cases[] = {
      {1, "HP LaserJet Series II",
       "\x1b"
       "E"},
      {2, "HP LaserJet Series II", "\f"},
      {7, "HP LaserJet Series II", "\x1b&l0O"},
      {8, "HP LaserJet Series II", "\x1b&l1O"},
      {12, "HP LaserJet Series II", "\x1b&l0S"},
      {13, "HP LaserJet Series II", "\x1b&l1S"},
      {14, "HP LaserJet Series II", "\x1b&l2S"},
      {18, "HP LaserJet Series II", "\x1b&l1H"},
      {19, "HP LaserJet Series II", "\x1b&l4H"},
      {20, "HP LaserJet Series II", "\x1b&l0H"},
      {21, "HP LaserJet Series II", "\x1b&l2H"},
      {22, "HP LaserJet Series II", "\x1b&l3H"},
      {23, "HP LaserJet Series II", "\x1b&l6H"},
      {27, "HP LaserJet Series II", "\x1b(s10H"},
      {28, "HP LaserJet Series IIID", "\x1b(s12H"},
      {28, "HP LaserJet Series III", "\x1b(s12H"},
      {28, "HP LaserJet Series IIP", "\x1b(s10H\x1b&k10H"},
      {28, "HP LaserJet Series IID", "\x1b(s10H\x1b&k10H"},
      {28, "IBM/Epson & Emulators", "\x1b(s10H\x1b&k10H"},
      {29, "HP LaserJet Series II", "\x1b(s17H"},
      {33, "HP LaserJet Series II", "\x1b&l1D"},
      {34, "HP LaserJet Series II", "\x1b&l2D"},
      {35, "HP LaserJet Series II", "\x1b&l3D"},
      {36, "HP LaserJet Series II", "\x1b&l4D"},
      {37, "HP LaserJet Series II", "\x1b&l9.6C"},
      {38, "HP LaserJet Series II", "\x1b&l6D"},
      {39, "HP LaserJet Series II", "\x1b&l8D"},
      {40, "HP LaserJet Series II", "\x1b&l12D"},
      {41, "HP LaserJet Series II", "\x1b&l16D"},
      {42, "HP LaserJet Series II", "\x1b&l24D"},
      {43, "HP LaserJet Series II", "\x1b&l48D"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.entry) + " " + c.printer);
    // The command is in the file while the menu stays open on the entry chosen.
    PrinterSetup open(downs_to(c.entry) + "{ENTER}");
    open.prtname = c.printer;
    EXPECT_FALSE(open.until_done(laser));
    EXPECT_EQ(open.printed(), c.sent);
    // Escape then leaves without sending anything more.
    PrinterSetup left(downs_to(c.entry) + "{ENTER}{ESC}");
    left.prtname = c.printer;
    EXPECT_TRUE(left.until_done(laser));
    EXPECT_EQ(left.printed(), c.sent);
    EXPECT_FALSE(left.context.getout);
  }
}

TEST(LaserUtil, EscapeSendsNothing) {
  for (const char* script : {"{ESC}", "{DOWN 7}{ESC}", "{DOWN 2}{ENTER}{ESC}{ESC}"}) {
    SCOPED_TRACE(script);
    PrinterSetup s(script);
    EXPECT_TRUE(s.until_done(laser));
    EXPECT_EQ(s.printed(), "(none)");
    EXPECT_FALSE(s.context.getout);
  }
}

TEST(LaserUtil, TheMenuScreen) {
  PrinterSetup s;
  EXPECT_FALSE(s.until_done(laser));
  EXPECT_EQ(s.text_at(3, 23, 33), "\xDA" + std::string(31, '\xC4') + "\xBF");
  EXPECT_EQ(s.text_at(4, 28, 22), "HP LASER PRINTER SETUP");
  EXPECT_EQ(s.text_at(20, 23, 33),
            "\xC0" + std::string(10, '\xC4') + "ESC to Exit" + std::string(10, '\xC4') + "\xD9");
  EXPECT_EQ(s.text_at(7, 25, 29), "          HP Reset           ");
  EXPECT_EQ(s.text_at(14, 25, 29), "          Landscape          ");
  // The highlight and the window: entries 1 to 12 in rows 7 to 18, in c_laser's colours.
  EXPECT_EQ(s.screen().cell(7, 25).attr, 0x70);
  EXPECT_EQ(s.screen().cell(8, 25).attr, 0x1F);
  EXPECT_EQ(s.screen().cell(19, 30).ch, ' ');
}

TEST(LaserUtil, CopiesAreAskedForAndShownUntilHpReset) {
  struct Case {
    const char* typed;
    std::string sent;
    const char* shown;
  };
  for (const Case& c : {Case{"\"3\"{ENTER}", "\x1b&l3X", "      Number of copies -> 3  "},
                        Case{"\"12\"", "\x1b&l12X", "      Number of copies -> 12 "},
                        Case{"\"0\"{ENTER}", "\x1b&l0X", "      Number of copies -> 0  "},
                        Case{"{ENTER}", "\x1b&l1X", "      Number of copies -> 1  "},
                        Case{"\"5\"{ESC}", "(none)", "      Number of copies       "}}) {
    SCOPED_TRACE(c.typed);
    PrinterSetup asked("{DOWN 2}{ENTER}");
    EXPECT_FALSE(asked.until_done(laser));
    EXPECT_EQ(asked.text_at(22, 30, 18), "Number of copies? ");
    EXPECT_EQ(asked.printed(), "(none)");

    PrinterSetup s(std::string("{DOWN 2}{ENTER}") + c.typed);
    EXPECT_FALSE(s.until_done(laser));
    EXPECT_EQ(s.printed(), c.sent);
    EXPECT_EQ(s.text_at(9, 25, 29), c.shown);
    EXPECT_EQ(s.text_at(22, 30, 18), std::string(18, ' '));  // the question's rows put back
  }
  PrinterSetup reset("{DOWN 2}{ENTER}\"3\"{ENTER}{UP 2}{ENTER}");
  EXPECT_FALSE(reset.until_done(laser));
  EXPECT_EQ(reset.printed(),
            "\x1b&l3X\x1b"
            "E");
  EXPECT_EQ(reset.text_at(9, 25, 29), "      Number of copies       ");
}

TEST(LaserUtil, LinesPerInchShowInTheHeadingUntilHpReset) {
  // The list scrolls: the heading (entry 31) is on the window's row as the list shows it.
  PrinterSetup five(downs_to(37) + "{ENTER}");
  EXPECT_FALSE(five.until_done(laser));
  EXPECT_EQ(five.printed(), "\x1b&l9.6C");
  bool found = false;
  for (int r = 7; r <= 18; ++r)
    if (five.text_at(r, 25, 29) == "       LINES PER INCH -> 5   ") found = true;
  EXPECT_TRUE(found);

  PrinterSetup reset(downs_to(34) + "{ENTER}{CTRL-PGUP}{ENTER}" + downs_to(33) + "{UP}");
  EXPECT_FALSE(reset.until_done(laser));
  EXPECT_EQ(reset.printed(),
            "\x1b&l2D\x1b"
            "E");
  found = false;
  for (int r = 7; r <= 18; ++r)
    if (reset.text_at(r, 25, 29) == "       LINES PER INCH        ") found = true;
  EXPECT_TRUE(found);
}

TEST(LaserUtil, APrinterNotReadyEndsTheMenuWithNothingSent) {
  // LPT1 prints into a folder that does not exist: the prompt, then Abort.
  PrinterSetup s("{DOWN}{ENTER}");
  PrinterSetup::set_port("KAVELD_LPT1", "file:" + (s.run.dir() / "gone" / "x.prn").string());
  EXPECT_TRUE(s.until_done(laser));
  EXPECT_TRUE(s.context.getout);
  EXPECT_EQ(s.text_at(5, 27, 24), "      Printer Error     ");
  EXPECT_EQ(s.screen().cell(5, 27).attr, 0x84);
  EXPECT_FALSE(std::filesystem::exists(s.run.dir() / "gone"));
}

}  // namespace
}  // namespace kaveld::printers
