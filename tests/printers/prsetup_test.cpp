// The port menu, the printer list and the set-up screen: the port chosen routes printer
// output (Escape keeps the one before), the model chosen gives a printed report its
// pitch codes, the readiness prompt while the printer is not ready, and a port whose
// setting cannot be used.
#include "printers/prsetup.h"

#include <gtest/gtest.h>

#include <string>

#include "printers/printer_setup.h"
#include "printers/prnport.h"

namespace kaveld::printers {
namespace {

using testing::PrinterSetup;

void list(PrinterContext& c) {
  printer(c, 10, 27);
}

// The bytes a printed report starts with, before its first header line (the date).
std::string printed_start(PrinterSetup& s, bool compress) {
  s.print_report(compress);
  const std::string bytes = s.printed();
  return bytes.substr(0, bytes.find("03/15/26"));
}

TEST(PrinterList, EachModelGivesAPrintedReportItsPitchCodes) {
  struct Case {
    int entry;
    const char* name;
    std::string normal, compressed;
  };
  const Case cases[] = {
      {1, "IBM/Epson & Emulators", "\r\n\x12", "\r\n\x12\r\n\x0f"},
      {2, "Okidata Microline 92/93", "\r\n\x1e", "\r\n\x1e\r\n\x1d"},
      {3, "HP LaserJet Series II", "\r\n\x1b(s10H", "\r\n\x1b(s10H\r\n\x1b(s17H"},
      {4, "HP LaserJet Series IID", "\r\n\x1b(s10H", "\r\n\x1b(s10H\r\n\x1b(s17H"},
      {5, "HP LaserJet Series IIP", "\r\n\x1b(s10H", "\r\n\x1b(s10H\r\n\x1b(s17H"},
      {6, "HP LaserJet Series III", "\r\n\x1b(s10H", "\r\n\x1b(s10H\r\n\x1b(s17H"},
      {7, "HP LaserJet Series IIID", "\r\n\x1b(s10H", "\r\n\x1b(s10H\r\n\x1b(s17H"},
  };
  for (const Case& c : cases) {
    for (const bool compress : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (compress ? " compressed" : ""));
      PrinterSetup s((c.entry > 1 ? "{DOWN " + std::to_string(c.entry - 1) + "}" : "") + "{ENTER}");
      s.prtname = "Daisywheel";
      ASSERT_TRUE(s.until_done(list));
      EXPECT_EQ(s.prtname, c.name);
      EXPECT_EQ(s.printed(), "(none)");  // choosing sends nothing
      // The header line follows on a line of its own.
      EXPECT_EQ(printed_start(s, compress), (compress ? c.compressed : c.normal) + "\r\n");
    }
  }
}

TEST(PrinterList, EscapeAndAPrinterNotReadyLeaveTheFirstModel) {
  PrinterSetup escaped("{DOWN 3}{ESC}");
  escaped.prtname = "HP LaserJet Series IIP";
  ASSERT_TRUE(escaped.until_done(list));
  EXPECT_EQ(escaped.prtname, "IBM/Epson & Emulators");

  // LPT1 prints into a folder that does not exist: the readiness prompt as soon as the
  // list opens, with the reason below it.
  PrinterSetup prompt;
  const std::string gone = (prompt.run.dir() / "gone" / "x.prn").string();
  PrinterSetup::set_port("KAVELD_LPT1", "file:" + gone);
  prompt.prtname = "HP LaserJet Series IIP";
  EXPECT_FALSE(prompt.until_done(list));
  EXPECT_EQ(prompt.text_at(9, 33, 13), "\xC4 LPT1 ERROR ");
  EXPECT_EQ(prompt.text_at(10, 32, 14), "Retry Printer ");
  const std::string reason = "KAVELD_LPT1: the folder " + (prompt.run.dir() / "gone").string() +
                             " cannot be written (No such file or directory)";
  EXPECT_NE(prompt.row(14).find(reason.substr(0, 78)), std::string::npos) << prompt.row(14);
  EXPECT_EQ(prompt.prtname, "IBM/Epson & Emulators");

  // Retry asks again; Abort ends the list without a choice, "Printer Error" above it.
  PrinterSetup aborted("{ENTER}{DOWN}{ENTER}");
  PrinterSetup::set_port("KAVELD_LPT1", "file:" + (aborted.run.dir() / "gone" / "x").string());
  ASSERT_TRUE(aborted.until_done(list));
  EXPECT_EQ(aborted.prtname, "IBM/Epson & Emulators");
  EXPECT_FALSE(std::filesystem::exists(aborted.run.dir() / "gone"));
}

TEST(PrinterList, TheListScreen) {
  PrinterSetup s("{DOWN 2}");
  EXPECT_FALSE(s.until_done(list));
  EXPECT_EQ(s.text_at(6, 25, 30), "\xDA" + std::string(28, '\xC4') + "\xBF");
  EXPECT_EQ(s.text_at(7, 28, 24), "   PRINTER SELECTIONS   ");
  EXPECT_EQ(s.text_at(8, 27, 24), std::string(24, ' '));  // blanked: the printer is ready
  EXPECT_EQ(s.text_at(10, 27, 25), " IBM/Epson and Emulators ");
  EXPECT_EQ(s.text_at(12, 27, 25), " HP LaserJet Series II   ");
  EXPECT_EQ(s.text_at(16, 27, 25), " HP LaserJet Series IIID ");
  EXPECT_EQ(s.text_at(18, 25, 30), "\xC0" + std::string(28, '\xC4') + "\xD9");
  EXPECT_EQ(s.screen().cell(12, 27).attr, 0x4F);  // the highlight in c_base's enhanced pair
  EXPECT_EQ(s.screen().cell(10, 27).attr, 0x1E);
  EXPECT_EQ(s.screen().cell(5, 23).attr, 0x47);  // the outer box in c_back
}

TEST(PrinterSetupScreen, TheQuestionLeadsToTheLaserMenu) {
  PrinterSetup s("{DOWN 4}{ENTER}\"Y\"");
  EXPECT_FALSE(s.until_done(prsetup));
  EXPECT_EQ(s.prtname, "HP LaserJet Series IIP");
  EXPECT_EQ(s.row(0).substr(0, 40), std::string(32, ' ') + "KAVELD R");
  EXPECT_EQ(s.row(1).find("[  Setup For Hewlett Packard Laser Printers  ]"), 16u);
  EXPECT_EQ(s.row(24).find("ENTER Selects Laser Setup"), 27u);
  EXPECT_EQ(s.text_at(4, 28, 22), "HP LASER PRINTER SETUP");

  PrinterSetup asked("{DOWN 4}{ENTER}");
  EXPECT_FALSE(asked.until_done(prsetup));
  EXPECT_NE(asked.row(12).find("Hewlett Packard Setup"), std::string::npos);
  EXPECT_EQ(asked.row(1), std::string(80, ' '));

  // "NO" is the first answer: Enter leaves the set-up on a blank screen.
  PrinterSetup declined("{ENTER}{ENTER}");
  EXPECT_TRUE(declined.until_done(prsetup));
  for (int r = 0; r <= 24; ++r) EXPECT_EQ(declined.row(r), std::string(80, ' ')) << r;

  PrinterSetup selection("");
  EXPECT_FALSE(selection.until_done(prsetup));
  EXPECT_EQ(selection.row(1).find("[  Printer Selection for Compressed Print 17cpi  ]"), 14u);
  EXPECT_EQ(selection.row(24).find("ENTER Selects Printer"), 29u);
}

TEST(PortMenu, AChoiceRoutesThePrinterAndEscapeKeepsTheOneBefore) {
  PrinterSetup s("{DOWN}{ENTER}{ESC}");
  platform::OutputRouter& output = s.run.runtime().output();
  EXPECT_TRUE(s.until_done([](PrinterContext& c) { EXPECT_EQ(prnport(c), "LPT2"); }));
  EXPECT_EQ(s.thedevice, "LPT2");
  EXPECT_EQ(output.printer_port(), "LPT2");
  EXPECT_TRUE(s.until_done([](PrinterContext& c) { EXPECT_EQ(prnport(c), "LPT2"); }));
  EXPECT_EQ(s.thedevice, "LPT2");
  EXPECT_EQ(output.printer_port(), "LPT2");
  output.set_printer_echo(true);
  output.set_console(false);
  output.qqout("to the port kept");
  output.set_printer_echo(false);
  EXPECT_EQ(s.printed("lpt2.prn"), "to the port kept");
  EXPECT_EQ(s.printed("lpt1.prn"), "(none)");
}

TEST(PortMenu, TheMenuScreen) {
  PrinterSetup s("{DOWN 2}");
  EXPECT_FALSE(s.until_done([](PrinterContext& c) { prnport(c); }));
  EXPECT_EQ(s.text_at(8, 30, 17), "\xDA\xC4[Printer Port]\xBF");
  EXPECT_EQ(s.text_at(9, 36, 4), "LPT1");
  EXPECT_EQ(s.text_at(10, 36, 4), "LPT2");
  EXPECT_EQ(s.text_at(11, 36, 4), "COM1");
  EXPECT_EQ(s.screen().cell(11, 36).attr, 0x70);  // COM1 highlighted in c_popcol
}

TEST(PortMenu, APortWhoseSettingCannotBeUsedIsReportedWhenChosen) {
  PrinterSetup s("{DOWN 2}{ENTER}");
  PrinterSetup::set_port("KAVELD_COM1", "socket:printer:9100");
  EXPECT_FALSE(s.until_done([](PrinterContext& c) { prnport(c); }));
  EXPECT_EQ(s.thedevice, "COM1");
  std::string shown;
  for (int r = 0; r <= 24; ++r) shown += s.row(r) + "\n";
  EXPECT_NE(shown.find("The printer port COM1 cannot be used:"), std::string::npos) << shown;
  EXPECT_NE(shown.find("KAVELD_COM1: unknown target kind \"socket\""), std::string::npos) << shown;
}

}  // namespace
}  // namespace kaveld::printers
