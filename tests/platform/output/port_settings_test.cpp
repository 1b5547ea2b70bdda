// Which target stands behind a printer port: the environment, the ports settings file,
// the defaults, and what a damaged settings file does.
#include <gtest/gtest.h>

#include <string>

#include "platform/output/output_fixture.h"
#include "platform/output/port_settings.h"

namespace kaveld::testing {
namespace {

using platform::canonical_port;
using platform::PortTarget;
using platform::resolve_port;
using platform::TargetKind;

// Settings go in through the fixture's write_ports and set_env, and the tests read the outcome
// back from resolve_port: kind and value for a usable target, origin for where it was set, problem
// for why it cannot be used.
class PortSettingsTest : public OutputTest {
 protected:
  // Origins and problems that stem from the settings file begin with this full path, so it has to
  // name the same place write_ports writes to.
  std::string settings_file() const { return (dir_ / "config" / "kaveld" / "ports").string(); }
};

// Blanks around the name and letter case are ignored and PRN is another name for LPT1. The whole
// name must match: LPT1X gives the empty string, as LPT4 does.
TEST(PortNames, CanonicalNames) {
  struct Case {
    const char* given;
    const char* canonical;
  };
  for (const Case& c : {Case{"LPT1", "LPT1"}, Case{"lpt2", "LPT2"}, Case{" Lpt3 ", "LPT3"},
                        Case{"com1", "COM1"}, Case{"PRN", "LPT1"}, Case{"prn", "LPT1"},
                        Case{"LPT4", ""}, Case{"COM2", ""}, Case{"", ""}, Case{"LPT1X", ""}})
    EXPECT_EQ(canonical_port(c.given), c.canonical) << '"' << c.given << '"';
}

// A port with no target has kind none and an empty problem, which tells it apart from a port whose
// setting is faulty: that one is not installed either but says why.
TEST_F(PortSettingsTest, DefaultsWithoutAnySetting) {
  const PortTarget lpt1 = resolve_port("LPT1");
  EXPECT_EQ(lpt1.kind, TargetKind::file);
  EXPECT_EQ(lpt1.value, "LPT1.PRN");
  EXPECT_EQ(lpt1.origin, "default");
  EXPECT_TRUE(lpt1.installed());
  for (const char* port : {"LPT2", "LPT3", "COM1"}) {
    const PortTarget t = resolve_port(port);
    EXPECT_EQ(t.kind, TargetKind::none) << port;
    EXPECT_FALSE(t.installed()) << port;
    EXPECT_EQ(t.problem, "") << port;
  }
}

TEST_F(PortSettingsTest, TheSettingsFileSetsEachPort) {
  set_env("HOME", "/home/tester");
  write_ports(
      "# printers here\n"
      "\n"
      "LPT1 = file:/tmp/out.prn\n"
      "  lpt2=device:/dev/usb/lp0\r\n"
      "LPT3 = Command: lp -d laser -o raw \n"
      "COM1 = file:~/serial.prn\n");
  struct Case {
    const char* port;
    TargetKind kind;
    const char* value;
    const char* line;
  };
  for (const Case& c : {Case{"LPT1", TargetKind::file, "/tmp/out.prn", " line 3"},
                        Case{"LPT2", TargetKind::device, "/dev/usb/lp0", " line 4"},
                        Case{"LPT3", TargetKind::command, "lp -d laser -o raw", " line 5"},
                        Case{"com1", TargetKind::file, "/home/tester/serial.prn", " line 6"}}) {
    const PortTarget t = resolve_port(c.port);
    EXPECT_EQ(t.kind, c.kind) << c.port;
    EXPECT_EQ(t.value, c.value) << c.port;
    EXPECT_EQ(t.origin, settings_file() + c.line) << c.port;
    EXPECT_TRUE(t.installed()) << c.port;
  }
  EXPECT_EQ(resolve_port("LPT3").describe(), "LPT3 (command: lp -d laser -o raw)");
}

// Writing none differs from leaving a port out: LPT1 = none switches off its default file, while a
// file that does not mention LPT1 leaves LPT1.PRN in force. The second write_ports takes effect at
// the next resolve_port.
TEST_F(PortSettingsTest, NoneUninstallsAPortAndOtherPortsKeepTheirDefaults) {
  write_ports("LPT1 = none\nLPT2 = file:two.prn\n");
  EXPECT_FALSE(resolve_port("LPT1").installed());
  EXPECT_EQ(resolve_port("LPT1").problem, "");
  EXPECT_TRUE(resolve_port("LPT2").installed());
  write_ports("LPT2 = file:two.prn\n");
  EXPECT_EQ(resolve_port("LPT1").value, "LPT1.PRN");  // not named: the default
  EXPECT_FALSE(resolve_port("COM1").installed());
}

TEST_F(PortSettingsTest, TheEnvironmentOverridesTheFile) {
  write_ports("LPT1 = file:from-file.prn\nLPT2 = file:two.prn\n");
  set_env("KAVELD_LPT1", "command:cat > x");
  // The variable is looked up under the canonical name, so asking for prn finds KAVELD_LPT1. The
  // origin is then the bare variable name, with no line number.
  const PortTarget t = resolve_port("prn");
  EXPECT_EQ(t.port, "LPT1");
  EXPECT_EQ(t.kind, TargetKind::command);
  EXPECT_EQ(t.value, "cat > x");
  EXPECT_EQ(t.origin, "KAVELD_LPT1");
  EXPECT_EQ(resolve_port("LPT2").value, "two.prn");
  set_env("KAVELD_LPT1", "");  // empty counts as unset
  EXPECT_EQ(resolve_port("LPT1").value, "from-file.prn");
  // A faulty override is reported and does not fall back to the file, although the file has a good
  // entry for LPT1.
  set_env("KAVELD_LPT1", "bogus");
  EXPECT_EQ(resolve_port("LPT1").problem,
            "KAVELD_LPT1: \"bogus\" is not a target (use file:PATH, device:PATH, command:TEXT, "
            "cups:QUEUE or none)");
}

TEST_F(PortSettingsTest, ACupsTargetNamesAQueue) {
  write_ports("LPT2 = cups:Office_Laser-2\n");
  const PortTarget file = resolve_port("LPT2");
  EXPECT_EQ(file.kind, TargetKind::queue);
  EXPECT_EQ(file.value, "Office_Laser-2");
  EXPECT_EQ(file.describe(), "LPT2 (cups: Office_Laser-2)");
  set_env("KAVELD_LPT1", " CUPS:  laser ");
  const PortTarget env = resolve_port("LPT1");
  EXPECT_EQ(env.kind, TargetKind::queue);
  EXPECT_EQ(env.value, "laser");
  EXPECT_EQ(env.origin, "KAVELD_LPT1");
  // One character over the limit of 127.
  set_env("KAVELD_LPT1", "cups:" + std::string(128, 'q'));
  EXPECT_EQ(resolve_port("LPT1").problem, "KAVELD_LPT1: a queue name has at most 127 characters");
}

TEST_F(PortSettingsTest, WhereTheSettingsFileIs) {
  set_env("HOME", "/home/tester");
  EXPECT_EQ(platform::ports_settings_path(), dir_ / "config" / "kaveld" / "ports");
  for (const char* xdg : {"", "relative/config"}) {  // not an absolute path: ignored
    set_env("XDG_CONFIG_HOME", xdg);
    EXPECT_EQ(platform::ports_settings_path(), "/home/tester/.config/kaveld/ports") << xdg;
  }
  // With neither variable there is no place to look: the path is empty, and resolving goes on to
  // the defaults without a problem.
  set_env("XDG_CONFIG_HOME", std::nullopt);
  set_env("HOME", std::nullopt);
  EXPECT_EQ(platform::ports_settings_path(), "");
  EXPECT_EQ(resolve_port("LPT1").value, "LPT1.PRN");
}

// The name comes back as it was given, and the problem is what separates a wrong name from a real
// port that has no target.
TEST_F(PortSettingsTest, AnUnknownPortNameIsNoPort) {
  const PortTarget t = resolve_port("LPT9");
  EXPECT_FALSE(t.installed());
  EXPECT_EQ(t.port, "LPT9");
  EXPECT_EQ(t.problem, "\"LPT9\" is not a printer port (LPT1, LPT2, LPT3, COM1 or PRN)");
}

// A fault anywhere in the file stops every port the file would set, naming file and line.
TEST_F(PortSettingsTest, AFaultyLineIsReportedForEveryPortOfTheFile) {
  struct Case {
    const char* text;
    const char* problem;  // after "<file> line N: "
  };
  for (const Case& c : {
           Case{"LPT1 = file:a\nLPT1 file:b\n",
                "line 2: expected PORT = TARGET, for example \"LPT1 = file:LPT1.PRN\""},
           Case{"LPT4 = file:a\n",
                "line 1: \"LPT4\" is not a printer port (LPT1, LPT2, LPT3, COM1 or PRN)"},
           Case{"LPT1 = file:a\nPRN = file:b\n", "line 2: LPT1 is already set in line 1"},
           Case{"LPT2 = socket:host:9100\n",
                "line 1: unknown target kind \"socket\" (use file:, device:, command:, cups: or "
                "none)"},
           Case{"LPT2 = cups:\n", "line 1: nothing after \"cups:\""},
           Case{"LPT2 = cups:laser/one\n",
                "line 1: \"laser/one\" is not a queue name (no blanks, control characters, / "
                "\\ ? ' \" or #)"},
           Case{"LPT2 = cups:two words\n",
                "line 1: \"two words\" is not a queue name (no blanks, control characters, / "
                "\\ ? ' \" or #)"},
           Case{"LPT2 = file:\n", "line 1: nothing after \"file:\""},
           Case{"LPT2 = command:   \n", "line 1: nothing after \"command:\""},
           Case{"LPT2 = /dev/lp0\n",
                "line 1: \"/dev/lp0\" is not a target (use file:PATH, device:PATH, command:TEXT, "
                "cups:QUEUE or none)"},
       }) {
    write_ports(c.text);
    // Ports the text never names are asked too. LPT1 loses even its default file when the fault is
    // in an LPT2 line.
    for (const char* port : {"LPT1", "LPT2", "LPT3", "COM1"}) {
      const PortTarget t = resolve_port(port);
      EXPECT_FALSE(t.installed()) << c.text << port;
      EXPECT_EQ(t.problem, settings_file() + " " + c.problem) << port;
    }
  }
  // The last faulty text is still in place here, so this port resolves in spite of it.
  set_env("KAVELD_LPT3", "file:env.prn");  // an override does not read the file
  EXPECT_TRUE(resolve_port("LPT3").installed());
}

TEST_F(PortSettingsTest, ANulByteOrAMissingHomeMakeATargetUnusable) {
  // The length is given because a plain literal would end at the NUL: 13 characters up to the a,
  // then the NUL, the b and the newline make 16.
  write_ports(std::string("LPT1 = file:a\0b\n", 16));
  EXPECT_EQ(resolve_port("LPT1").problem,
            settings_file() + " line 1: the target contains a NUL byte");
  set_env("HOME", std::nullopt);
  // LPT2 is set by variable, so the fault left in the file does not hide the one about HOME.
  set_env("KAVELD_LPT2", "file:~/x.prn");
  EXPECT_EQ(resolve_port("LPT2").problem,
            "KAVELD_LPT2: \"~/\" names the home folder, but HOME is not set");
}

TEST_F(PortSettingsTest, ASettingsFileThatIsNoFileIsReported) {
  // A folder stands where the file should be. It has to be removed before write_ports can put a
  // file under that name.
  std::filesystem::create_directories(dir_ / "config" / "kaveld" / "ports");
  EXPECT_EQ(resolve_port("LPT1").problem, settings_file() + ": not a regular file");
  std::filesystem::remove(dir_ / "config" / "kaveld" / "ports");
  // 70 KiB of # is a single comment line with nothing wrong in it but its size, so the limit alone
  // causes the report.
  write_ports(std::string(70 * 1024, '#'));
  EXPECT_EQ(resolve_port("LPT2").problem,
            settings_file() + ": larger than 64 KiB, so not a ports settings file");
}

}  // namespace
}  // namespace kaveld::testing
