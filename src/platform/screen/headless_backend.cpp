/*
 * Plays a parsed key script back as keyboard input, on a clock that moves only when this code
 * moves it. The constructors end in one of the two that take a KeyScript, and these settle whether
 * dumps go to no sink, a caller's stream or the object's own file. read_key() walks the entries by
 * next_, counts repeats of the current one in used_, and writes the dumps it passes from the
 * screen last given to present().
 */
#include "platform/screen/headless_backend.h"

#include <cerrno>
#include <cmath>
#include <ostream>
#include <system_error>

#include "platform/base/file_error.h"
#include "platform/screen/cp437.h"
#include "platform/screen/screen.h"

namespace kaveld::platform {

namespace {

constexpr const char* script_label = "key script";
constexpr double seconds_a_day = 86400;
// How far the clock moves when a {TIMEOUT} meets a wait without a time limit.
constexpr double untimed_wait_passes = 60;

}  // namespace

std::string screen_dump(const Screen& screen, int number) {
  std::string out = "--- screen " + std::to_string(number) + " ---\n";
  for (int row = 0; row < Screen::rows; ++row) {
    out += cp437_to_utf8(screen.row_text(row));
    out += '\n';
  }
  return out;
}

HeadlessBackend::HeadlessBackend(std::string_view script_text)
    : HeadlessBackend(parse_key_script(script_text, script_label), nullptr) {}

HeadlessBackend::HeadlessBackend(std::string_view script_text, std::ostream& dump)
    : HeadlessBackend(parse_key_script(script_text, script_label), &dump) {}

HeadlessBackend::HeadlessBackend(std::string_view script_text,
                                 const std::filesystem::path& dump_file)
    : HeadlessBackend(parse_key_script(script_text, script_label), dump_file) {}

HeadlessBackend::HeadlessBackend(KeyScript script, std::ostream* dump)
    : script_(std::move(script)), dump_(dump) {}

HeadlessBackend::HeadlessBackend(KeyScript script, const std::filesystem::path& dump_file)
    : script_(std::move(script)) {
  file_.open(dump_file, std::ios::binary | std::ios::trunc);
  if (!file_) {
    const std::error_code error(errno, std::generic_category());
    throw FileError(dump_file.string(), "cannot write the screen dump: " + error.message());
  }
  dump_ = &file_;
}

// Keeps only the address, so a later dump shows what the screen holds at that moment, and the
// screen must outlive the reads that may dump it.
void HeadlessBackend::present(const Screen& screen) {
  screen_ = &screen;
  ++presents_;
}

void HeadlessBackend::write_dump() {
  ++dumps_;
  if (!dump_) return;
  *dump_ << screen_dump(screen_ ? *screen_ : Screen{}, dumps_);
  dump_->flush();
}

std::size_t HeadlessBackend::next_non_dump() const {
  std::size_t i = next_;
  while (i < script_.entries.size() && script_.entries[i].kind == ScriptEntry::Kind::dump) ++i;
  return i;
}

int HeadlessBackend::read_key(KeyWait how, double seconds) {
  for (;;) {
    const std::size_t at = next_non_dump();
    const bool ended = at >= script_.entries.size();
    // Decided before a dump is written or an entry used, so a poll that gets no key leaves the
    // script as it was.
    if (how == KeyWait::poll &&
        (ended || script_.entries[at].kind != ScriptEntry::Kind::key || !script_.entries[at].early))
      return 0;
    const bool dumped = at > next_;
    for (; next_ < at; ++next_) write_dump();
    if (ended) {
      if (!dumped) write_dump();
      throw ScriptEnded{};
    }
    const ScriptEntry& entry = script_.entries[next_];
    // With {TIMEOUT 3} and one repeat already taken by a timed wait, an untimed wait adds 60 * (3
    // - 1) = 120 seconds.
    if (entry.kind == ScriptEntry::Kind::timeout && how != KeyWait::timed) {
      // The wait outlasts every repeat of the {TIMEOUT} at once.
      clock_ += untimed_wait_passes * (entry.count - used_);
      ++next_;
      used_ = 0;
      continue;
    }
    // {DOWN 2} gives its key with used_ at 1, then again at 2, when next_ moves on and used_
    // starts over for the next entry. The reference entry still names the one just taken.
    if (++used_ >= entry.count) {
      ++next_;
      used_ = 0;
    }
    if (entry.kind == ScriptEntry::Kind::key) return entry.code;
    clock_ += seconds;
    return 0;
  }
}

void HeadlessBackend::tone(double frequency, double duration) {
  tones_.emplace_back(frequency, duration);
}

void HeadlessBackend::pause(double seconds) {
  if (seconds > 0) clock_ += seconds;
}

std::int32_t HeadlessBackend::today() {
  if (day_ == 0) return 0;
  // Whole days only: with the day set at clock 50, 86449 still gives day_ and 86450 gives day_ +
  // 1.
  const double days = std::floor((clock_ - day_start_) / seconds_a_day);
  return day_ + static_cast<std::int32_t>(days);
}

void HeadlessBackend::set_today(std::int32_t day) {
  day_ = day;
  day_start_ = clock_;
}

}  // namespace kaveld::platform
