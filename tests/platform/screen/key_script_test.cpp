// Key-script parsing: what each script types, and the message for each kind of mistake.
#include "platform/screen/key_script.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/screen/keys.h"
#include "support/test_support.h"

namespace kaveld::platform {
namespace {

// The entries as one line of words: 'a' for a character, names for other keys, "!" for
// keys pressed while output runs, "*n" for repeats.
std::string spelled(const KeyScript& script) {
  std::string out;
  for (const auto& e : script.entries) {
    // The blank goes in front of every entry but the first, so a script without entries spells as
    // an empty string and no line ends in a blank.
    if (!out.empty()) out += ' ';
    if (e.early) out += '!';
    if (e.kind == ScriptEntry::Kind::timeout) {
      out += "TIMEOUT";
    } else if (e.kind == ScriptEntry::Kind::dump) {
      out += "DUMP";
    } else if (e.code > 32 && e.code <= 255) {
      // Codes 33 to 255 print as themselves in quotes. A space (32), control codes such as ENTER
      // (13), negative codes such as F2 (-1) and codes above 255 such as ALT-M (306) fall through
      // to key_name().
      out += '\'';
      // The code is put out as one raw byte, not as UTF-8, so an expected string must hold the
      // code page 437 byte: '\x84' for a-umlaut.
      out += static_cast<char>(e.code);
      out += '\'';
    } else {
      out += key_name(e.code);
    }
    // A repeat is one entry with a count, not several entries: {DOWN 5} spells DOWN*5, while a
    // count of 1 is left out.
    if (e.count != 1) out += "*" + std::to_string(e.count);
  }
  return out;
}

struct ScriptCase {
  const char* script;
  const char* spelled;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of ScriptCase. Without it a failing case would be listed as raw bytes.
void PrintTo(const ScriptCase& c, std::ostream* os) {
  *os << c.script;
}

class ParseScript : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(ParseScript, Types) {
  // The name "t.keys" has no effect on the entries. A script refused by mistake throws out of the
  // test body, which GoogleTest reports as a failure.
  EXPECT_EQ(spelled(parse_key_script(GetParam().script, "t.keys")), GetParam().spelled)
      << GetParam().script;
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, ParseScript,
    ::testing::Values(
        ScriptCase{"", ""}, ScriptCase{"  \n\t\r\n # only a comment\n", ""},
        ScriptCase{"\"ab\"", "'a' 'b'"}, ScriptCase{"\"\"", ""},
        ScriptCase{R"("say \"hi\" \\")", R"('s' 'a' 'y' SPACE '"' 'h' 'i' '"' SPACE '\')"},
        ScriptCase{"\"!\" \"#\"  # a comment after", "'!' '#'"},
        ScriptCase{"{ENTER}{ESC} {SPACE}\n{TAB} {BS} {DEL} {INS}",
                   "ENTER ESC SPACE TAB BS DEL INS"},
        ScriptCase{"{UP}{DOWN}{LEFT}{RIGHT}{PGUP}{PGDN}{HOME}{END}",
                   "UP DOWN LEFT RIGHT PGUP PGDN HOME END"},
        ScriptCase{"{CTRL-PGUP} {CTRL-PGDN} {CTRL-W} {SHIFT-TAB} {CTRL-LEFT}",
                   "CTRL-PGUP CTRL-PGDN CTRL-W SHIFT-TAB CTRL-LEFT"},
        ScriptCase{"{F1} {F2} {F10} {F11} {F12} {ALT-F1} {CTRL-F10} {SHIFT-F3}",
                   "F1 F2 F10 F11 F12 ALT-F1 CTRL-F10 SHIFT-F3"},
        ScriptCase{"{ALT-A} {alt-z} {ctrl-t} {Enter}", "ALT-A ALT-Z CTRL-T ENTER"},
        ScriptCase{"{DOWN 5} { UP  2 } {!SPACE 3}", "DOWN*5 UP*2 !SPACE*3"},
        ScriptCase{"{!ESC} {!ENTER} {TIMEOUT} {TIMEOUT 4} {DUMP}",
                   "!ESC !ENTER TIMEOUT TIMEOUT*4 DUMP"},
        ScriptCase{"{CTRL-A}", "HOME"},  // one code, one key
        ScriptCase{"\"\xC3\xA4\xC3\x9F \xE2\x95\x94\"", "'\x84' '\xE1' SPACE '\xC9'"}));

// The spelled cases go from name to code and back to a name, so a code that is wrong in both
// directions would pass them. Here the numbers themselves are pinned. The function keys are not
// one run: F1 is 28, F2 to F10 go from -1 to -9, and F11 jumps to -40.
TEST(KeyScript, CodesOfNamedKeys) {
  const KeyScript s = parse_key_script("{F1}{F2}{F10}{F11}{CTRL-W}{PGUP}{ALT-M}{SHIFT-TAB}", "k");
  std::vector<int> codes;
  for (const auto& e : s.entries) codes.push_back(e.code);
  EXPECT_EQ(codes, (std::vector<int>{28, -1, -9, -40, 23, 18, 306, 271}));
}

TEST(KeyScript, EntriesRememberTheirLines) {
  const KeyScript s = parse_key_script("\"a\"\n\n  {ENTER} # x\n{DUMP}", "k");
  // ASSERT stops the test here on a wrong size, since the indexing below would run past the end of
  // the vector.
  ASSERT_EQ(s.entries.size(), 3u);
  EXPECT_EQ(s.entries[0].line, 1);
  EXPECT_EQ(s.entries[1].line, 3);
  EXPECT_EQ(s.entries[2].line, 4);
}

struct ErrorCase {
  const char* script;
  // The whole text of what(), with file name and line number, so a change of wording in the parser
  // has to be made here too.
  const char* message;
};

void PrintTo(const ErrorCase& c, std::ostream* os) {
  *os << c.script;
}

// A fixture has one parameter type, so the error cases need their own beside ParseScript.
class ScriptError : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ScriptError, NamesTheFileTheLineAndTheProblem) {
  try {
    parse_key_script(GetParam().script, "demo.keys");
    // FAIL() records the failure and returns from the test. It does not throw, so the handler
    // below cannot swallow it.
    FAIL() << "accepted: " << GetParam().script;
  } catch (const KeyScriptError& e) {
    EXPECT_EQ(std::string(e.what()), GetParam().message) << GetParam().script;
  }
}

// An unclosed brace or quote is reported on the line where it opens, even if the closing sign
// follows on the next. The 20-digit count does not fit in 64 bits and must still give the range
// message instead of wrapping to some valid number. U+20AC has no place in code page 437, while
// U+263A has one, but as a control code, hence the different message. C0 80 is an overlong form
// and ED A0 80 a surrogate, both refused at their first byte.
INSTANTIATE_TEST_SUITE_P(
    Errors, ScriptError,
    ::testing::Values(
        ErrorCase{"{ENTER}\n{ENTR}", "demo.keys: line 2: unknown key {ENTR}"},
        ErrorCase{"{DOWN5}", "demo.keys: line 1: unknown key {DOWN5}"},
        ErrorCase{"{}", "demo.keys: line 1: a key name is missing in {}"},
        ErrorCase{"{!}", "demo.keys: line 1: a key name is missing in {}"},
        ErrorCase{"\n{ENTER", "demo.keys: line 2: '{' is not closed on its line"},
        ErrorCase{"{ENTER\n}", "demo.keys: line 1: '{' is not closed on its line"},
        ErrorCase{"{DOWN 5 6}", "demo.keys: line 1: unexpected '6' in {DOWN ...}"},
        ErrorCase{"{ENTER,}", "demo.keys: line 1: unexpected ',' in {ENTER}"},
        ErrorCase{"{DOWN 0}", "demo.keys: line 1: the repeat count of {DOWN} must be 1 to 1000000"},
        ErrorCase{"{DOWN 99999999999999999999}",
                  "demo.keys: line 1: the repeat count of {DOWN} must be 1 to 1000000"},
        ErrorCase{"{DUMP 2}", "demo.keys: line 1: {DUMP} takes no repeat count"},
        ErrorCase{"{!TIMEOUT}", "demo.keys: line 1: {!TIMEOUT}: only keys are written with \"!\""},
        ErrorCase{"{!DUMP}", "demo.keys: line 1: {!DUMP}: only keys are written with \"!\""},
        ErrorCase{"\"abc", "demo.keys: line 1: the text in quotes is not closed on its line"},
        ErrorCase{"\"ab\ncd\"", "demo.keys: line 1: the text in quotes is not closed on its line"},
        ErrorCase{"\"ab\\", "demo.keys: line 1: the text in quotes is not closed on its line"},
        ErrorCase{
            "\"a\\n\"",
            "demo.keys: line 1: unknown escape \\n in quotes (only \\\" and \\\\ are escapes)"},
        ErrorCase{"\"\xE2\x82\xAC\"", "demo.keys: line 1: U+20AC is not a code page 437 character"},
        ErrorCase{"\"\xE2\x98\xBA\"",
                  "demo.keys: line 1: U+263A cannot be typed as a character (write the key by its "
                  "{NAME})"},
        ErrorCase{"\"a\tb\"",
                  "demo.keys: line 1: U+0009 cannot be typed as a character (write the key by its "
                  "{NAME})"},
        ErrorCase{"\"\xFF\"", "demo.keys: line 1: the text is not UTF-8 (byte 255)"},
        ErrorCase{"\"\xC3", "demo.keys: line 1: the text is not UTF-8 (a character is cut off)"},
        ErrorCase{"\"\xC0\x80\"", "demo.keys: line 1: the text is not UTF-8 (byte 192)"},
        ErrorCase{"\"\xED\xA0\x80\"", "demo.keys: line 1: the text is not UTF-8 (byte 237)"},
        ErrorCase{"ENTER",
                  "demo.keys: line 1: unexpected 'E' (keys are written as \"text\" or "
                  "{NAME}; # starts a comment)"},
        ErrorCase{"!{ESC}",
                  "demo.keys: line 1: unexpected '!' (keys are written as \"text\" or "
                  "{NAME}; # starts a comment)"},
        ErrorCase{"\n\n\xC3\xA4",
                  "demo.keys: line 3: unexpected U+00E4 (keys are written as "
                  "\"text\" or {NAME}; # starts a comment)"}));

TEST(KeyScript, AFileThatCannotBeReadIsNamed) {
  kaveld::testing::ScratchDir dir;
  try {
    read_key_script(dir / "missing.keys");
    FAIL();
  } catch (const KeyScriptError& e) {
    EXPECT_EQ(std::string(e.what()), (dir / "missing.keys").string() +
                                         ": cannot read the key script: No such file or directory");
    EXPECT_EQ(e.line(), 0);
  }
}

TEST(KeyScript, AFileIsReadAndItsNameGoesIntoMessages) {
  kaveld::testing::ScratchDir dir;
  kaveld::testing::write_file(dir / "a.keys", "{ENTER}\n{BAD}\n");
  try {
    read_key_script(dir / "a.keys");
    FAIL();
  } catch (const KeyScriptError& e) {
    // The path goes into the message as it was passed in, directory included, not just the file
    // name.
    EXPECT_EQ(std::string(e.what()), (dir / "a.keys").string() + ": line 2: unknown key {BAD}");
  }
  kaveld::testing::write_file(dir / "b.keys", "\"x\" {F10}");
  // Two entries: the character x and F10.
  EXPECT_EQ(read_key_script(dir / "b.keys").entries.size(), 2u);
}

}  // namespace
}  // namespace kaveld::platform
