/*
 * Runs the report writer inside the test process on a queue of keys instead of a terminal. The
 * backend records the screen at each wait that is not a poll, then hands out the next key; an
 * empty queue throws ScriptEnded, which run() turns into status 3. Scratch folders and a
 * configuration table written into the current directory supply the surroundings, so the folder
 * must be entered before the table is written.
 */
#include "app/report_writer_run.h"

#include <stdexcept>

#include "app/startup.h"
#include "platform/base/value.h"
#include "platform/screen/cp437.h"
#include "platform/tables/create_table.h"
#include "platform/tables/table.h"

namespace kaveld::app::testing {

int WaitingBackend::read_key(platform::KeyWait how, double seconds) {
  // A poll neither uses up a key nor counts as a wait.
  if (how == platform::KeyWait::poll) return 0;
  waits.push_back({shown_, how, seconds});
  for (;;) {
    if (keys.empty()) throw platform::ScriptEnded{};
    const int key = keys.front();
    keys.pop_front();
    // A queued `timeout` ends a timed wait with 0 and moves the clock on without sleeping; in an
    // unlimited wait it is dropped and the next key is taken.
    if (key != timeout) return key;
    if (how == platform::KeyWait::timed) {
      clock_ += seconds;
      return 0;
    }
  }
}

InFolder::InFolder() : previous_(std::filesystem::current_path()) {
  std::filesystem::current_path(dir_.path());
}

// Leaves the folder before `dir_` is destroyed, as members go only after this body.
InFolder::~InFolder() {
  std::filesystem::current_path(previous_);
}

void InFolder::copy_demo() const {
  std::filesystem::copy(std::filesystem::path(KAVELD_SOURCE_DIR) / "demo", dir_.path(),
                        std::filesystem::copy_options::recursive);
}

void write_configuration(const std::optional<ConfigurationRecord>& record) {
  using platform::FieldDesc;
  const auto field = [](const char* name, char type, int width) {
    FieldDesc f;
    f.name = name;
    f.type = type;
    f.width = static_cast<std::uint16_t>(width);
    return f;
  };
  // The order must match the values appended below.
  const std::vector<FieldDesc> fields = {
      field("STR_TITLE", 'C', 80), field("COL_BASE", 'C', 20),  field("COL_BACK", 'C', 20),
      field("COL_TITLE", 'C', 20), field("COL_LASER", 'C', 20), field("COL_ERROR", 'C', 20),
      field("LOG_TEST", 'L', 1),   field("LOG_BLDNDX", 'L', 1), field("LOG_SAVQRY", 'L', 1),
  };
  const platform::Status made = platform::create_table("KAVELD.DBF", fields);
  if (!made.ok()) throw std::runtime_error(made.message());
  // Without a record the table exists but has no rows.
  if (!record) return;
  platform::OpenResult opened = platform::Table::open("KAVELD.DBF", false, false);
  if (!opened.table) throw std::runtime_error(opened.message());
  using platform::Value;
  const ConfigurationRecord& r = *record;
  opened.table->append({Value::of_text(r.title), Value::of_text(r.base), Value::of_text(r.back),
                        Value::of_text(r.logo), Value::of_text(r.laser), Value::of_text(r.error),
                        Value::of_logical(r.test), Value::of_logical(r.allow),
                        Value::of_logical(r.savq)});
}

ReportWriterRun::ReportWriterRun(std::deque<int> keys) {
  auto made = std::make_unique<WaitingBackend>();
  // Kept before the move; the runtime owns the backend, so this pointer is good only as long as
  // the runtime lives.
  backend = made.get();
  backend->keys = std::move(keys);
  runtime.emplace(std::move(made));
}

int ReportWriterRun::run(const Dialogues& dialogues) {
  try {
    return dmain(*runtime, dialogues, err);
  } catch (const platform::ScriptEnded&) {
    keys_ran_out = true;
    return 3;
  }
}

std::string text_at(const platform::Screen& screen, int row, int col, int width) {
  return screen.row_text(row).substr(static_cast<std::size_t>(col),
                                     static_cast<std::size_t>(width));
}

std::string cp437(const std::string& utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // Keeps the payload bits of the lead byte. For "│", E2 94 82, the length is 3 and the mask
    // 0x0F, giving 2, then 0x94, then 0x2502. A character that code page 437 lacks becomes "?".
    char32_t c = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (int k = 1; k < length; ++k)
      c = (c << 6) | (static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]) & 0x3F);
    i += static_cast<std::size_t>(length);
    out += static_cast<char>(platform::unicode_to_cp437(c).value_or('?'));
  }
  return out;
}

}  // namespace kaveld::app::testing
