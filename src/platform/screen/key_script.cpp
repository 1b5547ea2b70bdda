/*
 * Turns key script text into a flat list of entries and maps key names to codes and back.
 * read_key_script() loads a file and hands its text to parse_key_script(), which runs a Parser
 * over it once from start to end. The Parser moves pos_ through the text, appends an entry for
 * each quoted character or braced key, and throws at the first problem with the line it has
 * reached. One table of names, built on first use, serves both the parser's lookup and key_name().
 */
#include "platform/screen/key_script.h"

#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

#include "platform/base/text.h"
#include "platform/screen/cp437.h"
#include "platform/screen/keys.h"

namespace kaveld::platform {

namespace {

struct KeyName {
  std::string name;
  int code;
};

// Keep in step with the list of names in key_script.h. Where two names share a code the
// first is the one key_name() gives.
const std::vector<KeyName>& key_names() {
  // Built once, on the first call, and kept for the rest of the run. The fixed names come before
  // the generated ones, so code 13 is named ENTER and not CTRL-M, which is added later with the
  // same code.
  static const std::vector<KeyName> names = [] {
    std::vector<KeyName> n = {
        {"ENTER", keys::enter},
        {"ESC", keys::escape},
        {"SPACE", keys::space},
        {"TAB", keys::tab},
        {"BS", keys::backspace},
        {"DEL", keys::del},
        {"INS", keys::ins},
        {"UP", keys::up},
        {"DOWN", keys::down},
        {"LEFT", keys::left},
        {"RIGHT", keys::right},
        {"PGUP", keys::pgup},
        {"PGDN", keys::pgdn},
        {"HOME", keys::home},
        {"END", keys::end},
        {"CTRL-PGUP", keys::ctrl_pgup},
        {"CTRL-PGDN", keys::ctrl_pgdn},
        {"CTRL-W", keys::ctrl_w},
        {"CTRL-HOME", keys::ctrl_home},
        {"CTRL-END", keys::ctrl_end},
        {"CTRL-LEFT", keys::ctrl_left},
        {"CTRL-RIGHT", keys::ctrl_right},
        {"CTRL-ENTER", keys::ctrl_enter},
        {"CTRL-BS", keys::ctrl_backspace},
        {"SHIFT-TAB", keys::shift_tab},
    };
    for (int f = 1; f <= 12; ++f) n.push_back({"F" + std::to_string(f), keys::function_key(f)});
    for (int f = 1; f <= 10; ++f) {
      n.push_back({"SHIFT-F" + std::to_string(f), keys::shift_f(f)});
      n.push_back({"CTRL-F" + std::to_string(f), keys::ctrl_f(f)});
      n.push_back({"ALT-F" + std::to_string(f), keys::alt_f(f)});
    }
    // The code is the letter's place in the alphabet: CTRL-A is 1 and CTRL-Z is 26.
    for (char c = 'A'; c <= 'Z'; ++c) n.push_back({std::string("CTRL-") + c, c - 'A' + 1});
    // Indexed by letter from A, so the order must stay alphabetical: ALT-C takes element 2, which
    // is 302.
    static constexpr int alt_letters[26] = {286, 304, 302, 288, 274, 289, 290, 291, 279,
                                            292, 293, 294, 306, 305, 280, 281, 272, 275,
                                            287, 276, 278, 303, 273, 301, 277, 300};
    for (char c = 'A'; c <= 'Z'; ++c) n.push_back({std::string("ALT-") + c, alt_letters[c - 'A']});
    return n;
  }();
  return names;
}

// The table holds capitals only, so the caller must pass the name already in upper case.
std::optional<int> lookup_key(std::string_view upper) {
  for (const auto& k : key_names())
    if (k.name == upper) return k.code;
  return std::nullopt;
}

// A character as the message shows it: printable ASCII as itself, others as a code.
std::string shown(char32_t c) {
  if (c > 0x20 && c < 0x7F) return std::string("'") + static_cast<char>(c) + "'";
  std::ostringstream s;
  s << "U+" << std::hex << std::uppercase;
  // The width holds for the next output only, so it is set after "U+" is written; a tab then shows
  // as U+0009.
  s.width(4);
  s.fill('0');
  s << static_cast<unsigned long>(c);
  return s.str();
}

// Holds views of the text and the name, so both must outlive it. An entry cannot run over a line
// end, which leaves skip_blanks_and_comments() as the one place that counts lines.
class Parser {
 public:
  Parser(std::string_view text, std::string_view name) : text_(text), name_(name) {}

  KeyScript parse() {
    KeyScript script{std::string(name_), {}};
    while (skip_blanks_and_comments()) {
      const char c = text_[pos_];
      if (c == '"')
        text_entry(script.entries);
      else if (c == '{')
        braced_entry(script.entries);
      else
        fail("unexpected " + shown(peek_char()) +
             " (keys are written as \"text\" or {NAME}; # starts a comment)");
    }
    return script;
  }

 private:
  [[noreturn]] void fail(const std::string& problem) const {
    throw KeyScriptError(std::string(name_), line_, problem);
  }

  // Moves past blanks, line ends and comments; false at the end of the text.
  bool skip_blanks_and_comments() {
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c == '\n') {
        // A comment stops in front of its line end, so that this branch counts the line.
        ++line_;
        ++pos_;
      } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
        ++pos_;
      } else if (c == '#') {
        while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
      } else {
        return true;
      }
    }
    return false;
  }

  // The UTF-8 character at the position, without moving; a byte that starts no valid
  // sequence is an error.
  char32_t peek_char() const {
    std::size_t length = 0;
    return decode(length);
  }

  char32_t next_char() {
    std::size_t length = 0;
    const char32_t c = decode(length);
    pos_ += length;
    return c;
  }

  // Decodes the character at pos_ and sets length to its bytes; the caller must make sure that
  // pos_ is inside the text. The bytes C3 A9 give length 2 and c = 3, then (3 << 6) | 0x29 = 0xE9.
  char32_t decode(std::size_t& length) const {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text_[pos_ + i]); };
    const unsigned char b0 = byte(0);
    if (b0 < 0x80) {
      length = 1;
      return b0;
    }
    char32_t c;
    char32_t min;
    if ((b0 & 0xE0) == 0xC0) {
      length = 2, c = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
      length = 3, c = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
      length = 4, c = b0 & 0x07, min = 0x10000;
    } else {
      fail("the text is not UTF-8 (byte " + std::to_string(b0) + ")");
    }
    // Must come before the loop, which would otherwise read past the end of the text.
    if (pos_ + length > text_.size()) fail("the text is not UTF-8 (a character is cut off)");
    for (std::size_t i = 1; i < length; ++i) {
      if ((byte(i) & 0xC0) != 0x80) fail("the text is not UTF-8 (byte " + std::to_string(b0) + ")");
      c = (c << 6) | (byte(i) & 0x3F);
    }
    // min turns away characters written with more bytes than they need: C0 80 decodes to 0, below
    // 0x80. Surrogates and values above 10FFFF are no characters either.
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
      fail("the text is not UTF-8 (byte " + std::to_string(b0) + ")");
    return c;
  }

  // Adds one entry for each character up to the closing quote, so "" adds none. Every turn checks
  // for the end of the text or line before next_char() reads.
  void text_entry(std::vector<ScriptEntry>& out) {
    ++pos_;  // the opening quote
    for (;;) {
      if (pos_ >= text_.size() || text_[pos_] == '\n')
        fail("the text in quotes is not closed on its line");
      char32_t c = next_char();
      if (c == '"') return;
      if (c == '\\') {
        if (pos_ >= text_.size() || text_[pos_] == '\n')
          fail("the text in quotes is not closed on its line");
        c = next_char();
        // After this check an escaped quote goes on as an ordinary character, since the test for
        // the closing quote is already behind it.
        if (c != '"' && c != '\\')
          fail("unknown escape \\" +
               std::string(c < 0x80 ? std::string(1, static_cast<char>(c)) : shown(c)) +
               " in quotes (only \\\" and \\\\ are escapes)");
      }
      if (c < 0x20)
        fail(shown(c) + " cannot be typed as a character (write the key by its {NAME})");
      const auto byte = unicode_to_cp437(c);
      if (!byte) fail(shown(c) + " is not a code page 437 character");
      // Codes below 32 belong to keys such as Home (1) and Up (5), so a character that maps there
      // would arrive as one of those keys.
      if (*byte < 0x20)
        fail(shown(c) + " cannot be typed as a character (write the key by its {NAME})");
      out.push_back(ScriptEntry{ScriptEntry::Kind::key, *byte, 1, false, line_});
    }
  }

  void skip_inline_blanks() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
  }

  // Reads an optional "!", the name, an optional count and the closing brace, in that order. The
  // name is looked up only once the brace is found, so errors of form are reported before an
  // unknown name.
  void braced_entry(std::vector<ScriptEntry>& out) {
    ++pos_;  // the brace
    skip_inline_blanks();
    ScriptEntry entry;
    entry.line = line_;
    if (pos_ < text_.size() && text_[pos_] == '!') {
      entry.early = true;
      ++pos_;
    }
    std::string name;
    // Digits belong to the name, which keeps F10 whole; a count therefore needs a blank before it,
    // and {DOWN5} is looked up as the name DOWN5.
    while (pos_ < text_.size() && (is_letter_or_digit(text_[pos_]) || text_[pos_] == '-')) {
      name.push_back(upper(text_[pos_]));
      ++pos_;
    }
    skip_inline_blanks();
    bool has_count = false;
    if (pos_ < text_.size() && is_digit(text_[pos_])) {
      has_count = true;
      long long count = 0;
      while (pos_ < text_.size() && is_digit(text_[pos_])) {
        // Held at 1000001, one above the limit, so a number of any length cannot overflow and
        // still fails the range check below.
        count = std::min<long long>(count * 10 + (text_[pos_] - '0'), max_repeat + 1LL);
        ++pos_;
      }
      if (count < 1 || count > max_repeat)
        fail("the repeat count of {" + name + "} must be 1 to " + std::to_string(max_repeat));
      entry.count = static_cast<int>(count);
      skip_inline_blanks();
    }
    if (pos_ >= text_.size() || text_[pos_] == '\n') fail("'{' is not closed on its line");
    if (text_[pos_] != '}')
      fail("unexpected " + shown(peek_char()) + " in {" + name + (has_count ? " ..." : "") + "}");
    ++pos_;
    if (name.empty()) fail("a key name is missing in {}");
    if (name == "TIMEOUT" || name == "DUMP") {
      if (entry.early) fail("{!" + name + "}: only keys are written with \"!\"");
      if (name == "DUMP" && has_count) fail("{DUMP} takes no repeat count");
      entry.kind = name == "DUMP" ? ScriptEntry::Kind::dump : ScriptEntry::Kind::timeout;
    } else {
      const auto code = lookup_key(name);
      if (!code) fail("unknown key {" + name + "}");
      entry.code = *code;
    }
    // A repeated key stays a single entry with its count, where quoted text gets an entry for each
    // character.
    out.push_back(entry);
  }

  std::string_view text_;
  std::string_view name_;
  std::size_t pos_ = 0;
  int line_ = 1;
};

}  // namespace

// The script holds its own copy of the name and no view of the text, so it may outlive both
// arguments.
KeyScript parse_key_script(std::string_view text, std::string_view name) {
  return Parser(text, name).parse();
}

KeyScript read_key_script(const std::filesystem::path& path) {
  // Binary mode hands over the bytes as they are; the "\r" of a "\r\n" line end is skipped as a
  // blank.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    const std::error_code error(errno, std::generic_category());
    throw KeyScriptError(path.string(), 0, "cannot read the key script: " + error.message());
  }
  std::ostringstream text;
  text << in.rdbuf();
  // Only a read error counts here; an empty file gives an empty text and so a script without
  // entries.
  if (in.bad()) throw KeyScriptError(path.string(), 0, "cannot read the key script");
  return parse_key_script(text.str(), path.string());
}

std::string key_name(int code) {
  for (const auto& k : key_names())
    if (k.code == code) return k.name;
  return {};
}

}  // namespace kaveld::platform
