// Printer ports: how long the readiness test takes for each kind of target when the target
// answers (what the printer lists ask before every key they wait for), and a report of
// 1,000,000 lines streamed to a print queue, whose memory must not grow with the report.
//
// The queue is a raw queue of a private print server started here (cupsd, as the print
// queue tests start it) printing to a socket:// listener on the loopback address that
// counts the bytes; the report's lines go through the output router as a printed report's
// do, printer echo on and the console off.
// Prints per kind the median and slowest readiness in ms and whether every answer stayed
// under 5 ms; for the report its lines per second, the bytes the printer received against
// those sent, the peak RSS after 100,000 and after 1,000,000 lines and whether the growth
// stayed under 1 MiB.
//
//   printer_bench
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/output/output_router.h"
#include "platform/output/port_status.h"
#include "platform/screen/console.h"
#include "platform/screen/headless_backend.h"
#include "support/private_cupsd.h"

using Clock = std::chrono::steady_clock;
using kaveld::testing::ByteListener;
using kaveld::testing::PrivateCupsd;

namespace {

constexpr double goal_ms = 5.0;
constexpr int tests_per_kind = 200;
constexpr long report_lines = 1000000;
constexpr long early_lines = 100000;
constexpr long flat_kib = 1024;

long peak_rss_kib() {
  std::ifstream status("/proc/self/status");
  std::string word;
  while (status >> word)
    if (word == "VmHWM:") {
      long kib = 0;
      status >> kib;
      return kib;
    }
  return -1;
}

bool readiness(const char* kind, const std::string& target) {
  ::setenv("KAVELD_LPT2", target.c_str(), 1);
  std::vector<double> ms;
  bool ready = true;
  for (int i = 0; i < tests_per_kind; ++i) {
    const auto start = Clock::now();
    ready = kaveld::platform::port_status("LPT2").ready && ready;
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  std::sort(ms.begin(), ms.end());
  const bool met = ready && ms.back() < goal_ms;
  std::printf("readiness %-8s median %.3f ms  slowest %.3f ms  %s%s\n", kind, ms[ms.size() / 2],
              ms.back(), met ? "met" : "MISSED", ready ? "" : " (not ready)");
  return met;
}

}  // namespace

int main() {
  if (const std::string why = PrivateCupsd::unavailable(); !why.empty()) {
    std::fprintf(stderr, "printer_bench: %s\n", why.c_str());
    return 1;
  }
  ByteListener printer(/*keep=*/false);
  PrivateCupsd cupsd;
  if (!cupsd.problem().empty() || printer.port() == 0) {
    std::fprintf(stderr, "printer_bench: %s\n", cupsd.problem().c_str());
    return 1;
  }
  if (const std::string problem = cupsd.add_raw_queue("bench", printer.port()); !problem.empty()) {
    std::fprintf(stderr, "printer_bench: %s\n", problem.c_str());
    return 1;
  }
  ::setenv("XDG_CONFIG_HOME", "/nonexistent", 1);
  bool met = readiness("file", "file:/tmp/kaveld-printer-bench.prn");
  met = readiness("device", "device:/dev/null") && met;
  met = readiness("command", "command:cat > /dev/null") && met;
  met = readiness("cups", "cups:bench") && met;

  ::setenv("KAVELD_LPT1", "cups:bench", 1);
  kaveld::platform::HeadlessBackend backend("");
  kaveld::platform::Console console(backend);
  kaveld::platform::OutputRouter output(console);
  output.set_printer_port("LPT1");
  output.set_console(false);
  output.set_printer_echo(true);
  const std::string line =
      "  012345  20260315  Brown & Sons Hardware         1234.56    12  T   Springfield";
  const auto start = Clock::now();
  long early_rss = 0;
  for (long n = 1; n <= report_lines; ++n) {
    output.qout(line);
    if (n == early_lines) early_rss = peak_rss_kib();
  }
  output.eject();
  output.set_printer_echo(false);
  output.close_all();
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  const long late_rss = peak_rss_kib();
  const std::size_t sent = static_cast<std::size_t>(report_lines) * (line.size() + 2) + 1;
  printer.wait_for_jobs(1, std::chrono::seconds(120));
  const bool flat = late_rss - early_rss < flat_kib;
  const bool all = printer.count() == sent;
  std::printf("report to a queue: %ld lines in %.2f s (%.0f lines/s); received %zu of %zu bytes\n",
              report_lines, seconds, report_lines / seconds, printer.count(), sent);
  std::printf("peak RSS %ld KiB after %ld lines, %ld KiB after %ld lines: %s\n", early_rss,
              early_lines, late_rss, report_lines, flat && all ? "met" : "MISSED");
  return met && flat && all ? 0 : 1;
}
