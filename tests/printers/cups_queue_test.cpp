// Printing through a print queue of a private print server: a report and a laser command
// sent to LPT1 = cups:QUEUE reach the queue's printer byte for byte as they reach a file,
// one job each; a stopped queue, one that refuses jobs and one that does not exist are
// not ready, and the readiness prompt says why.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "platform/output/port_status.h"
#include "printers/laserutil.h"
#include "printers/printer_setup.h"
#include "printers/prsetup.h"
#include "support/private_cupsd.h"

namespace kaveld::printers {
namespace {

using kaveld::testing::ByteListener;
using kaveld::testing::PrivateCupsd;
using testing::PrinterSetup;

constexpr const char* queue = "kaveld_raw";

class CupsQueue : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string why = PrivateCupsd::unavailable(); !why.empty()) GTEST_SKIP() << why;
    cupsd_ = std::make_unique<PrivateCupsd>();
    ASSERT_EQ(cupsd_->problem(), "");
    ASSERT_NE(printer_.port(), 0);
    ASSERT_EQ(cupsd_->add_raw_queue(queue, printer_.port()), "");
  }
  void TearDown() override { cupsd_.reset(); }

  ByteListener printer_;
  std::unique_ptr<PrivateCupsd> cupsd_;
};

void landscape(PrinterContext& c) {
  laserutil(c, 7, 25);
}

TEST_F(CupsQueue, AReportAndALaserCommandArriveAsTheyWouldInAFile) {
  std::string report_file, laser_file;
  {
    PrinterSetup file("{DOWN 4}{ENTER}{ESC}");
    file.prtname = "HP LaserJet Series IIP";
    ASSERT_TRUE(file.until_done(landscape));
    laser_file = file.printed();
    std::filesystem::remove(file.run.dir() / "lpt1.prn");
    file.print_report(true);
    report_file = file.printed();
  }
  ASSERT_EQ(laser_file, "\x1b&l1O");
  ASSERT_NE(report_file.find("BOLT"), std::string::npos);

  PrinterSetup queued("{DOWN 4}{ENTER}{ESC}");
  PrinterSetup::set_port("KAVELD_LPT1", std::string("cups:") + queue);
  queued.prtname = "HP LaserJet Series IIP";
  ASSERT_TRUE(queued.until_done(landscape));
  EXPECT_EQ(printer_.wait_for_jobs(1), laser_file);
  queued.print_report(true);
  EXPECT_EQ(printer_.wait_for_jobs(2), laser_file + report_file);
  EXPECT_EQ(queued.printed(), "(none)");
}

TEST_F(CupsQueue, StoppedRefusingAndMissingQueuesAreNotReady) {
  ::setenv("XDG_CONFIG_HOME", "/nonexistent", 1);
  const auto lpt1 = [](const std::string& target) {
    ::setenv("KAVELD_LPT1", target.c_str(), 1);
    return platform::port_status("LPT1");
  };
  const std::string target = std::string("cups:") + queue;
  EXPECT_TRUE(lpt1(target).ready) << lpt1(target).reason;

  const platform::PortStatus missing = lpt1("cups:nosuch");
  EXPECT_TRUE(missing.installed);
  EXPECT_FALSE(missing.ready);
  EXPECT_TRUE(missing.reason.starts_with("the queue nosuch does not exist on the print server"))
      << missing.reason;

  ASSERT_EQ(cupsd_->client({"cupsdisable", "-r", "paper jam", queue}), 0);
  const platform::PortStatus stopped = lpt1(target);
  EXPECT_FALSE(stopped.ready);
  EXPECT_EQ(stopped.reason, std::string("the queue ") + queue + " is stopped (paper jam)");

  ASSERT_EQ(cupsd_->client({"cupsenable", queue}), 0);
  ASSERT_EQ(cupsd_->client({"cupsreject", queue}), 0);
  const platform::PortStatus refusing = lpt1(target);
  EXPECT_FALSE(refusing.ready);
  EXPECT_TRUE(
      refusing.reason.starts_with(std::string("the queue ") + queue + " does not accept jobs"))
      << refusing.reason;
  ::unsetenv("KAVELD_LPT1");
  ::unsetenv("XDG_CONFIG_HOME");

  // The printer list's readiness prompt names the setting and the problem.
  PrinterSetup prompt;
  PrinterSetup::set_port("KAVELD_LPT1", "cups:nosuch");
  EXPECT_FALSE(prompt.until_done([](PrinterContext& c) { printer(c, 10, 27); }));
  EXPECT_EQ(prompt.text_at(9, 33, 13), "\xC4 LPT1 ERROR ");
  EXPECT_NE(prompt.row(14).find("KAVELD_LPT1: the queue nosuch does not exist"), std::string::npos)
      << prompt.row(14);
  EXPECT_EQ(printer_.received(), "");
}

}  // namespace
}  // namespace kaveld::printers
