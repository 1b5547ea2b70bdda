// Print queues of the print server, through libcups: whether a queue can take a job now,
// and a raw job that streams a port's bytes to it.
//
// The server is the one libcups finds: the CUPS_SERVER variable, then the client settings
// (client.conf), then the local server. Every question to it has a time limit, so that a
// server or a queue that does not answer never freezes the screen: readiness gives up
// after queue_answer_limit and counts as not ready.
//
// A queue is ready when it exists, is not stopped and accepts jobs. A stopped queue would
// hold a job without printing it, which is not what an operator told "ready" expects.
//
// A job is sent raw (application/vnd.cups-raw), so printer codes reach the printer
// untouched; its bytes stream to the server as they are written, so a report of any
// length uses the same memory. Finishing the job submits it; a job that failed or was
// abandoned is cancelled.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

namespace kaveld::platform {

inline constexpr std::chrono::milliseconds queue_answer_limit{2000};

struct QueueState {
  bool ready = false;
  std::string reason;  // why the queue is not ready (empty when it is)
};

// The queue's state as the print server tells it now, within `limit`.
QueueState queue_state(const std::string& queue,
                       std::chrono::milliseconds limit = queue_answer_limit);

// Whether `name` can name a queue (what the print server accepts in a queue's name); the
// problem when it cannot, empty when it can.
std::string queue_name_problem(std::string_view name);

class QueueJob {
 public:
  // Connects and creates the job titled `title`; raises OutputError (named `name`) when
  // the server cannot be reached or refuses the job.
  QueueJob(std::string queue, std::string name, const std::string& title);
  // Cancels a job that was not finished.
  ~QueueJob();
  QueueJob(const QueueJob&) = delete;
  QueueJob& operator=(const QueueJob&) = delete;

  // Streams the bytes; OutputError when the server stops taking them.
  void write(std::string_view bytes);
  // Ends the document and submits the job; the problem when the server refused it.
  std::string finish();
  // Gives the job up: the server drops it.
  void cancel();

 private:
  struct Connection;
  std::unique_ptr<Connection> http_;
  std::string queue_;
  std::string name_;
  int job_id_ = 0;
  bool document_open_ = false;
};

}  // namespace kaveld::platform
