#include "platform/output/print_queue.h"

#include <string>

#include "platform/output/cups_library.h"
#include "platform/output/output_error.h"

namespace kaveld::platform {

namespace {

using Clock = std::chrono::steady_clock;

// The library's functions; callers past queue_state's and QueueJob's checks only.
const CupsLibrary& lib() {
  return cups_library();
}

// A job is streamed with waits of up to this long each: a server that takes nothing for
// so long has stopped, and the report says so rather than hanging.
constexpr double job_wait_seconds = 30;
// libcups's own wait for a server's "continue", and the shortest wait given to an answer.
constexpr double continue_wait = 1.0;
constexpr double min_wait = 0.05;

// Asked for a password, libcups would prompt on the terminal under the screen: the
// program never logs in to a print server, so a server that wants it refuses the job.
const char* no_password(const char*, http_t*, const char*, const char*, void*) {
  return nullptr;
}

std::string server_name() {
  const char* server = lib().cupsServer();
  return server != nullptr && *server != '\0' ? server : "localhost";
}

std::string last_error() {
  const char* text = lib().cupsLastErrorString();
  return text != nullptr && *text != '\0' ? text : "no answer";
}

// Ends every wait for the server once it has taken longer than the limit.
struct Deadline {
  bool passed = false;
  static int give_up(http_t*, void* self) {
    static_cast<Deadline*>(self)->passed = true;
    return 0;
  }
};

http_t* connect(int msec) {
  lib().cupsSetPasswordCB2(no_password, nullptr);
  return lib().httpConnect2(server_name().c_str(), lib().ippPort(), nullptr, AF_UNSPEC,
                            lib().cupsEncryption(), 1, msec, nullptr);
}

// A connection to the server, closed with it.
struct Link {
  http_t* http = nullptr;
  Deadline deadline;
  Link() = default;
  Link(const Link&) = delete;
  Link& operator=(const Link&) = delete;
  ~Link() {
    if (http != nullptr) lib().httpClose(http);
  }
};

struct Response {
  ipp_t* ipp = nullptr;
  ~Response() { lib().ippDelete(ipp); }
};

// A request for the queue, named as libcups names it in its own requests.
ipp_t* queue_request(ipp_op_t operation, const std::string& queue) {
  char uri[HTTP_MAX_URI];
  lib().httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost",
                         lib().ippPort(), "/printers/%s", queue.c_str());
  ipp_t* request = lib().ippNewRequest(operation);
  lib().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  return request;
}

// Create-Job, asked as one request (libcups's own call looks the queue up first, with
// waits of its own that no time limit reaches); the job's id, 0 when none was made.
int create_job(http_t* http, const std::string& queue, const std::string& title) {
  ipp_t* request = queue_request(IPP_OP_CREATE_JOB, queue);
  lib().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                     lib().cupsUser());
  lib().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title.c_str());
  const Response response{lib().cupsDoRequest(http, request, ("/printers/" + queue).c_str())};
  if (response.ipp == nullptr || lib().cupsLastError() > IPP_STATUS_OK_CONFLICTING) return 0;
  ipp_attribute_t* id = lib().ippFindAttribute(response.ipp, "job-id", IPP_TAG_INTEGER);
  return id != nullptr ? lib().ippGetInteger(id, 0) : 0;
}

}  // namespace

struct QueueJob::Connection : Link {};

std::string queue_name_problem(std::string_view name) {
  if (name.empty()) return "no queue name";
  if (name.size() > 127) return "a queue name has at most 127 characters";
  for (const char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= ' ' || u == 0x7F || c == '/' || c == '\\' || c == '?' || c == '\'' || c == '"' ||
        c == '#')
      return "\"" + std::string(name) +
             "\" is not a queue name (no blanks, control characters, / \\ ? ' \" or #)";
  }
  return {};
}

QueueState queue_state(const std::string& queue, std::chrono::milliseconds limit) {
  QueueState state;
  if (!lib().problem.empty()) {
    state.reason = lib().problem;
    return state;
  }
  const std::string server = server_name();
  const Clock::time_point start = Clock::now();
  const int msec = static_cast<int>(limit.count());
  const auto too_slow = [&] {
    state.reason =
        "the print server " + server + " did not answer within " +
        (msec % 1000 == 0 ? std::to_string(msec / 1000) + " s" : std::to_string(msec) + " ms");
    return state;
  };
  Link link;
  link.http = connect(msec);
  if (link.http == nullptr) {
    if (Clock::now() - start >= limit) return too_slow();
    state.reason = "the print server " + server + " cannot be reached (" + last_error() + ")";
    return state;
  }
  // Before it sends a request's body libcups waits up to a second of its own for the
  // server's "continue"; what is left after it is the limit for the answer.
  const double left =
      std::chrono::duration<double>(limit - (Clock::now() - start)).count() - continue_wait;
  lib().httpSetTimeout(link.http, left > min_wait ? left : min_wait, Deadline::give_up,
                       &link.deadline);

  ipp_t* request = queue_request(IPP_OP_GET_PRINTER_ATTRIBUTES, queue);
  static const char* const wanted[] = {"printer-state", "printer-is-accepting-jobs",
                                       "printer-state-message"};
  lib().ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                      static_cast<int>(std::size(wanted)), nullptr, wanted);
  Response response{lib().cupsDoRequest(link.http, request, "/")};
  if (link.deadline.passed) return too_slow();
  const ipp_status_t status = lib().cupsLastError();
  if (status == IPP_STATUS_ERROR_NOT_FOUND) {
    state.reason = "the queue " + queue + " does not exist on the print server " + server;
    return state;
  }
  if (response.ipp == nullptr || status > IPP_STATUS_OK_CONFLICTING) {
    state.reason = "the print server " + server + " cannot tell the state of the queue " + queue +
                   " (" + last_error() + ")";
    return state;
  }
  ipp_attribute_t* printer_state =
      lib().ippFindAttribute(response.ipp, "printer-state", IPP_TAG_ENUM);
  ipp_attribute_t* accepting =
      lib().ippFindAttribute(response.ipp, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
  ipp_attribute_t* message =
      lib().ippFindAttribute(response.ipp, "printer-state-message", IPP_TAG_TEXT);
  const std::string said = message != nullptr &&
                                   lib().ippGetString(message, 0, nullptr) != nullptr &&
                                   *lib().ippGetString(message, 0, nullptr) != '\0'
                               ? std::string(" (") + lib().ippGetString(message, 0, nullptr) + ")"
                               : std::string();
  if (printer_state != nullptr && lib().ippGetInteger(printer_state, 0) == IPP_PSTATE_STOPPED) {
    state.reason = "the queue " + queue + " is stopped" + said;
    return state;
  }
  if (accepting != nullptr && !lib().ippGetBoolean(accepting, 0)) {
    state.reason = "the queue " + queue + " does not accept jobs" + said;
    return state;
  }
  state.ready = true;
  return state;
}

QueueJob::QueueJob(std::string queue, std::string name, const std::string& title)
    : http_(std::make_unique<Connection>()), queue_(std::move(queue)), name_(std::move(name)) {
  if (!lib().problem.empty()) throw OutputError(name_, lib().problem);
  const std::string server = server_name();
  http_->http = connect(static_cast<int>(queue_answer_limit.count()));
  if (http_->http == nullptr)
    throw OutputError(name_,
                      "the print server " + server + " cannot be reached (" + last_error() + ")");
  // The job is asked for within the readiness limit: a server that stopped answering since
  // the port was tested holds the screen no longer than the test would have.
  lib().httpSetTimeout(http_->http, queue_answer_limit.count() / 1000.0 - continue_wait,
                       Deadline::give_up, &http_->deadline);
  job_id_ = create_job(http_->http, queue_, title);
  if (job_id_ == 0)
    throw OutputError(name_,
                      http_->deadline.passed
                          ? "the print server " + server + " did not answer within 2 s"
                          : "the queue " + queue_ + " refused the job (" + last_error() + ")");
  lib().httpSetTimeout(http_->http, job_wait_seconds, Deadline::give_up, &http_->deadline);
  if (lib().cupsStartDocument(http_->http, queue_.c_str(), job_id_, title.c_str(), CUPS_FORMAT_RAW,
                              1) != HTTP_STATUS_CONTINUE) {
    const std::string problem =
        "the queue " + queue_ + " refused the job's document (" + last_error() + ")";
    cancel();
    throw OutputError(name_, problem);
  }
  document_open_ = true;
}

QueueJob::~QueueJob() {
  if (job_id_ != 0) cancel();
}

void QueueJob::write(std::string_view bytes) {
  if (lib().cupsWriteRequestData(http_->http, bytes.data(), bytes.size()) != HTTP_STATUS_CONTINUE) {
    const std::string problem =
        http_->deadline.passed
            ? "the print server stopped taking the job's bytes"
            : "sending the job to the queue " + queue_ + " failed (" + last_error() + ")";
    cancel();
    throw OutputError(name_, problem);
  }
}

std::string QueueJob::finish() {
  if (job_id_ == 0) return {};
  document_open_ = false;
  const ipp_status_t status = lib().cupsFinishDocument(http_->http, queue_.c_str());
  if (status > IPP_STATUS_OK_CONFLICTING) {
    const std::string problem =
        "the queue " + queue_ + " did not take the job (" + last_error() + ")";
    cancel();
    return problem;
  }
  job_id_ = 0;
  return {};
}

void QueueJob::cancel() {
  if (job_id_ == 0) return;
  const int id = job_id_;
  job_id_ = 0;
  // A document half sent leaves the connection in the middle of a request: the job is
  // cancelled over a new one.
  if (document_open_) {
    document_open_ = false;
    http_ = std::make_unique<Connection>();
    http_->http = connect(static_cast<int>(queue_answer_limit.count()));
    if (http_->http == nullptr) return;
    lib().httpSetTimeout(http_->http, queue_answer_limit.count() / 1000.0, Deadline::give_up,
                         &http_->deadline);
  }
  lib().cupsCancelJob2(http_->http, queue_.c_str(), id, 0);
}

}  // namespace kaveld::platform
