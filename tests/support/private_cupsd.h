// A print server of the test's (or benchmark's) own: cupsd in the foreground with its
// configuration, spool, logs and socket in a scratch folder, started and stopped with the
// object; and a socket:// listener on the loopback address that a raw queue prints to,
// keeping every byte it is sent (or only counting them). Clients of the process find the
// server through CUPS_SERVER.
#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kaveld::testing {

// Accepts connections one after another and keeps what they send, until it is destroyed.
class ByteListener {
 public:
  // `keep` false: the bytes are counted, not kept.
  explicit ByteListener(bool keep = true);
  ~ByteListener();
  ByteListener(const ByteListener&) = delete;
  ByteListener& operator=(const ByteListener&) = delete;

  // The port; 0 when no socket could be had.
  int port() const { return port_; }
  // The bytes received so far, and how many.
  std::string received() const;
  std::size_t count() const;
  // Waits (at most `limit`) until `count` connections have ended; the bytes then (those
  // that came when fewer did).
  std::string wait_for_jobs(int count, std::chrono::seconds limit = std::chrono::seconds(20));

 private:
  void serve();
  int fd_ = -1;
  int port_ = 0;
  bool keep_ = true;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::string bytes_;
  std::size_t count_ = 0;
  int jobs_ = 0;
  std::thread thread_;
};

class PrivateCupsd {
 public:
  // Starts the server; `problem()` says why when it did not start.
  PrivateCupsd();
  ~PrivateCupsd();
  PrivateCupsd(const PrivateCupsd&) = delete;
  PrivateCupsd& operator=(const PrivateCupsd&) = delete;

  // Empty when the server runs.
  const std::string& problem() const { return problem_; }
  // Why the machine cannot run one (no cupsd, not root); empty when it can.
  static std::string unavailable();

  // Runs one of the client programs (lpadmin, cupsdisable, ...) against the server; its
  // exit status, with what it said in `said`.
  int client(const std::vector<std::string>& argv, std::string* said = nullptr) const;
  // Adds the raw queue `name` printing to socket://127.0.0.1:port, enabled and accepting;
  // what lpadmin said when it failed, empty when it worked.
  std::string add_raw_queue(const std::string& name, int port) const;

 private:
  std::filesystem::path dir_;
  std::string socket_;
  int pid_ = -1;
  std::string problem_;
};

}  // namespace kaveld::testing
