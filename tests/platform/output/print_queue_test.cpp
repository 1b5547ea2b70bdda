// Print queues without a print server that answers: a server that is not there and one
// that never answers are not ready (the second after the time limit, never longer), a job
// for either fails naming the port; and the printer status byte of a device.
#include "platform/output/print_queue.h"

#include <arpa/inet.h>
#include <cups/cups.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "platform/output/output_error.h"
#include "platform/output/output_fixture.h"
#include "platform/output/port_status.h"
#include "platform/output/target_writer.h"

namespace kaveld::testing {
namespace {

using namespace std::chrono_literals;

// A TCP port on the loopback address that takes connections into its backlog and never
// answers them.
class SilentServer {
 public:
  SilentServer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), len) != 0 ||
        ::listen(fd_, 8) != 0 || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
      ADD_FAILURE() << "no listening socket";
    port_ = ntohs(addr.sin_port);
  }
  ~SilentServer() {
    if (fd_ >= 0) ::close(fd_);
  }
  SilentServer(const SilentServer&) = delete;
  SilentServer& operator=(const SilentServer&) = delete;
  std::string address() const { return "127.0.0.1:" + std::to_string(port_); }

 private:
  int fd_ = -1;
  int port_ = 0;
};

class PrintQueueTest : public OutputTest {
 protected:
  void use_server(const std::string& server) {
    set_env("CUPS_SERVER", server);
    cupsSetServer(nullptr);  // libcups reads the variable again
  }
  void TearDown() override {
    set_env("CUPS_SERVER", std::nullopt);
    cupsSetServer(nullptr);
  }
};

TEST_F(PrintQueueTest, AServerThatIsNotThereMakesTheQueueNotReady) {
  use_server("127.0.0.1:1");  // a port nothing listens on
  const auto start = std::chrono::steady_clock::now();
  const platform::QueueState state = platform::queue_state("laser");
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
  EXPECT_FALSE(state.ready);
  EXPECT_TRUE(state.reason.starts_with("the print server 127.0.0.1 cannot be reached"))
      << state.reason;

  set_env("KAVELD_LPT2", "cups:laser");
  const platform::PortStatus status = platform::port_status("LPT2");
  EXPECT_TRUE(status.installed);
  EXPECT_FALSE(status.ready);
  try {
    platform::TargetWriter::open(status.target);
    ADD_FAILURE() << "a job without a server";
  } catch (const platform::OutputError& e) {
    EXPECT_EQ(e.target(), "LPT2 (cups: laser)");
    EXPECT_TRUE(e.problem().starts_with("the print server 127.0.0.1 cannot be reached"))
        << e.problem();
  }
}

TEST_F(PrintQueueTest, AServerThatDoesNotAnswerIsGivenUpAfterTheLimit) {
  SilentServer silent;
  use_server(silent.address());
  struct Case {
    std::chrono::milliseconds limit;
    const char* said;
  };
  for (const Case& c : {Case{platform::queue_answer_limit, "did not answer within 2 s"},
                        Case{1500ms, "did not answer within 1500 ms"}}) {
    const auto start = std::chrono::steady_clock::now();
    const platform::QueueState state = platform::queue_state("laser", c.limit);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(state.ready);
    EXPECT_NE(state.reason.find(c.said), std::string::npos) << state.reason;
    EXPECT_GE(took, c.limit - 100ms);
    EXPECT_LT(took, c.limit + 300ms);
  }
  // A job for it is given up within the same limit, naming the port.
  set_env("KAVELD_LPT1", "cups:laser");
  const auto start = std::chrono::steady_clock::now();
  try {
    platform::TargetWriter::open(platform::resolve_port("LPT1"));
    ADD_FAILURE() << "a job on a server that does not answer";
  } catch (const platform::OutputError& e) {
    EXPECT_EQ(e.target(), "LPT1 (cups: laser)");
    EXPECT_EQ(e.problem(), "the print server 127.0.0.1 did not answer within 2 s");
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, platform::queue_answer_limit + 300ms);
}

TEST(PrinterStatusByte, TheKernelsStatusReadAsTheBiosReportsIt) {
  struct Case {
    int lp_status;  // as LPGETSTATUS gives it
    int bios;
    const char* problem;
  };
  for (const Case& c :
       {Case{0xD8, 0x90, ""}, Case{0xDF, 0x90, ""}, Case{0xF8, 0xB0, "is out of paper"},
        Case{0xD0, 0x98, "reports an error"}, Case{0xC8, 0x80, "is off line"},
        Case{0x58, 0x10, "is busy"}, Case{0x98, 0xD0, "is not ready (status D0h)"}}) {
    SCOPED_TRACE(c.lp_status);
    EXPECT_EQ(platform::bios_printer_status(c.lp_status), c.bios);
    EXPECT_EQ(platform::printer_status_problem(c.bios), c.problem);
  }
}

}  // namespace
}  // namespace kaveld::testing
