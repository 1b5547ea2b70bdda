/*
 * Exercises DOS-style file functions on a POSIX file system: mask matching, listing, name lookup
 * in any letter case, the current folder, erasing, whole-file text reads and writes, and a
 * seekable handle. Tests that touch files build a fresh ScratchDir, and many then enter it through
 * InFolder so that relative names resolve there. InFolder is declared after the ScratchDir, so it
 * is destroyed first and the process has left the folder before the ScratchDir object goes.
 * Failures are checked as a DOS error code plus a message that starts with the name as the caller
 * spelled it, where a name was given.
 */
#include "platform/files/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace kaveld::platform {
namespace {

namespace fs = std::filesystem;
using kaveld::testing::read_file;
using kaveld::testing::ScratchDir;
using kaveld::testing::write_file;

// Runs a test inside a scratch folder and goes back to where the suite was afterwards.
class InFolder {
 public:
  explicit InFolder(const fs::path& dir) : old_(fs::current_path()) { fs::current_path(dir); }
  // Runs on an early return from a failed ASSERT too, so later tests start in the right folder.
  // Nested objects unwind in reverse, each to the folder it found.
  ~InFolder() { fs::current_path(old_); }

 private:
  fs::path old_;
};

// Sorted because directory_iterator gives no fixed order. Folders and dot files are included, so a
// leftover temporary file shows up in a comparison.
std::vector<std::string> everything_in(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The table fixes the dot rules: "*.*" and "KAVELD.*" accept a name without a dot, "*." accepts
// only such names, and "*.RPC" needs the dot itself, so plain "rpc" fails. A '?' stands for
// exactly one character.
TEST(WildcardMatch, DosMasks) {
  struct Case {
    const char* mask;
    const char* name;
    bool match;
  } cases[] = {
      {"*.RPC", "report.rpc", true},
      {"*.RPC", "REPORT.RPCX", false},
      {"*.RPC", "rpc", false},
      {"*.*", "README", true},
      {"*.*", "a.b.c", true},
      {"KAVELD.*", "kaveld", true},
      {"KAVELD.*", "kaveldx", false},
      {"*.", "README", true},
      {"*.", "A.TXT", false},
      {"A?C.DBF", "abc.dbf", true},
      {"A?C.DBF", "ac.dbf", false},
      {"*A*B*", "xxaYYbzz", true},
      {"*A*B", "xxaYYbzz", false},
      {"*", "x", true},
      {"", "x", false},
      // Many stars against a long near-miss: must end, and say no.
      {"*a*a*a*a*a*a*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(wildcard_match(c.mask, c.name), c.match) << c.mask << " / " << c.name;
}

TEST(Adir, ListsMatchingRegularFilesUpperCaseSorted) {
  ScratchDir dir;
  write_file(dir / "report.rpc", "x");
  write_file(dir / "OTHER.RPC", "x");
  write_file(dir / "b.Rpc", "x");
  write_file(dir / "x.dbf", "x");
  // This name and folder.rpc below both fit the mask "*.RPC"; they must be left out for being
  // hidden and for being a folder.
  write_file(dir / ".hidden.rpc", "x");
  fs::create_directory(dir / "folder.rpc");
  fs::create_directory(dir / "Sub");
  write_file(dir / "Sub" / "inner.rpc", "x");

  InFolder here(dir.path());
  // Order follows the upper-cased names. Sorting the stored spellings by byte would put OTHER.RPC
  // before b.Rpc, since capitals come first.
  EXPECT_EQ(adir("*.RPC"), (std::vector<std::string>{"B.RPC", "OTHER.RPC", "REPORT.RPC"}));
  EXPECT_EQ(adir("*.dbf"), (std::vector<std::string>{"X.DBF"}));
  // The mask's folder, in any letter case; names come without it.
  EXPECT_EQ(adir("SUB/*.RPC"), (std::vector<std::string>{"INNER.RPC"}));
  EXPECT_EQ(adir((dir.path() / "sub" / "*.rpc").string()), (std::vector<std::string>{"INNER.RPC"}));
  // No match, a missing folder and a path with no mask after its slash all give an empty list
  // rather than an error.
  EXPECT_TRUE(adir("*.NONE").empty());
  EXPECT_TRUE(adir("NOWHERE/*.*").empty());
  EXPECT_TRUE(adir("Sub/").empty());
}

TEST(FileExists, FindsFilesInAnyCaseButNotFolders) {
  ScratchDir dir;
  write_file(dir / "kaveld.doc", "x");
  fs::create_directory(dir / "DATA");
  InFolder here(dir.path());
  EXPECT_TRUE(file_exists("kaveld.doc"));
  EXPECT_TRUE(file_exists("KAVELD.DOC"));
  // The name may be a mask; one matching file is enough.
  EXPECT_TRUE(file_exists("*.DOC"));
  EXPECT_FALSE(file_exists("*.TXT"));
  EXPECT_FALSE(file_exists("DATA"));
  EXPECT_FALSE(file_exists("MISSING.DOC"));
  EXPECT_FALSE(file_exists(""));
}

TEST(ResolveName, MatchesEachPartInAnyCasePreferringTheExactSpelling) {
  ScratchDir dir;
  fs::create_directory(dir / "Data");
  write_file(dir / "Data" / "cust.dbf", "x");
  // The two spellings can exist side by side only on a case-sensitive file system; elsewhere the
  // second write would replace the first.
  write_file(dir / "a.txt", "lower");
  write_file(dir / "A.TXT", "upper");
  write_file(dir / "b.TXT", "x");
  // Made after b.TXT yet expected for "b.txt": 'B' is 0x42 and 'b' is 0x62, so byte order picks
  // B.txt whatever the order of creation.
  write_file(dir / "B.txt", "x");
  EXPECT_EQ(resolve_name((dir.path() / "DATA" / "CUST.DBF").string()), dir / "Data" / "cust.dbf");
  EXPECT_EQ(resolve_name((dir.path() / "a.txt").string()), dir / "a.txt");
  EXPECT_EQ(resolve_name((dir.path() / "A.TXT").string()), dir / "A.TXT");
  // Two other spellings and no exact one: the first in byte order.
  EXPECT_EQ(resolve_name((dir.path() / "b.txt").string()), dir / "B.txt");
  // Nothing matches: the name comes back as given.
  EXPECT_EQ(resolve_name((dir.path() / "DATA" / "NONE.DBF").string()),
            dir.path() / "DATA" / "NONE.DBF");
}

TEST(Curdir, IsTheCurrentDirectoryWithoutLeadingSlash) {
  ScratchDir dir;
  fs::create_directory(dir / "Reports");
  InFolder here(dir.path());
  ASSERT_TRUE(change_directory("REPORTS"));
  // The current directory is reported with symbolic links resolved, so the expected path must be
  // canonical too. substr(1) turns "/tmp/t/Reports" into "tmp/t/Reports".
  std::string expected = fs::canonical(dir / "Reports").string().substr(1);
  EXPECT_EQ(curdir(), expected);

  InFolder root("/");
  EXPECT_EQ(curdir(), "");
}

TEST(ChangeDirectory, RefusesWhatIsNotAFolder) {
  ScratchDir dir;
  write_file(dir / "plain.txt", "x");
  InFolder here(dir.path());
  // Taken from the process rather than from dir, whose spelling could differ if a symbolic link
  // leads to it.
  fs::path before = fs::current_path();
  struct Case {
    const char* path;
    int error;
    const char* reason;
  } cases[] = {
      {"NOWHERE", dos_error::path_not_found, "NOWHERE: no such folder"},
      {"plain.txt", dos_error::path_not_found, "plain.txt: a part of the path is not a folder"},
      {"", dos_error::path_not_found, "no folder given"},
  };
  for (const auto& c : cases) {
    FileResult r = change_directory(c.path);
    EXPECT_EQ(r.error, c.error) << c.path;
    EXPECT_EQ(r.message(), c.reason);
    EXPECT_EQ(fs::current_path(), before);
  }
}

TEST(Ferase, RemovesFilesInAnyCaseAndNeverFolders) {
  ScratchDir dir;
  write_file(dir / "s_r_fl.999", "x");
  fs::create_directory(dir / "KEEP");
  InFolder here(dir.path());
  EXPECT_TRUE(ferase("S_R_FL.999"));
  EXPECT_FALSE(fs::exists(dir / "s_r_fl.999"));

  FileResult missing = ferase("S_R_FL.999");
  EXPECT_EQ(missing.error, dos_error::file_not_found);
  EXPECT_EQ(missing.message(), "S_R_FL.999: no such file");

  // KEEP is empty, so a removal call that also accepts empty folders would succeed here; the
  // folder must be recognised and refused.
  FileResult folder = ferase("KEEP");
  EXPECT_EQ(folder.error, dos_error::access_denied);
  EXPECT_EQ(folder.message(), "KEEP: is a folder");
  EXPECT_TRUE(fs::is_directory(dir / "KEEP"));
}

TEST(Memoread, DropsOneFinalEndByte) {
  ScratchDir dir;
  struct Case {
    std::string stored;
    std::string read;
  } cases[] = {
      {"text\x1a", "text"},
      {"text", "text"},
      {"ab\x1a\x1a", "ab\x1a"},
      {"a\x1a"
       "b",
       "a\x1a"
       "b"},
      {"\x1a", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    write_file(dir / "def.rpc", c.stored);
    // Starts non-empty so that the cases expecting "" prove the old text was replaced.
    std::string text = "old";
    EXPECT_TRUE(memoread((dir.path() / "DEF.RPC").string(), text));
    EXPECT_EQ(text, c.read);
  }
}

TEST(Memoread, MissingFileIsAReasonAndEmptyText) {
  ScratchDir dir;
  std::string text = "old";
  std::string name = (dir.path() / "NONE.RPC").string();
  FileResult r = memoread(name, text);
  EXPECT_EQ(r.error, dos_error::file_not_found);
  EXPECT_EQ(r.message(), name + ": no such file");
  // A failed read still clears the caller's string, so stale text cannot pass for file contents.
  EXPECT_EQ(text, "");

  fs::create_directory(dir / "FOLDER.RPC");
  r = memoread((dir.path() / "FOLDER.RPC").string(), text);
  EXPECT_EQ(r.error, dos_error::access_denied);
}

TEST(Memowrit, WritesTextAndOneEndByteAndReadsBack) {
  ScratchDir dir;
  InFolder here(dir.path());
  // The explicit length 20 carries the text past its NUL: 8 bytes up to the line feed, 8 through
  // the '2', the NUL, then "end".
  std::string text = std::string("line 1\r\nline \x1a 2\0end", 20);
  ASSERT_TRUE(memowrit("NEW.RPC", text));
  // The end byte is added even though the text holds one inside; memoread drops just the final
  // one, which makes the round trip exact.
  EXPECT_EQ(read_file(dir / "NEW.RPC"), text + "\x1a");
  std::string back;
  ASSERT_TRUE(memoread("new.rpc", back));
  EXPECT_EQ(back, text);
  EXPECT_EQ(everything_in(dir.path()), (std::vector<std::string>{"NEW.RPC"}));
}

TEST(Memowrit, ReplacesTheExistingFileInAnyCaseKeepingItsMode) {
  ScratchDir dir;
  // Longer than the new text, so a write that failed to cut the file would leave a visible tail.
  write_file(dir / "report.rpc", "old contents that are longer");
  ASSERT_EQ(::chmod((dir / "report.rpc").c_str(), 0640), 0);
  InFolder here(dir.path());
  ASSERT_TRUE(memowrit("REPORT.RPC", "new"));
  EXPECT_EQ(read_file(dir / "report.rpc"), "new\x1a");
  EXPECT_EQ(everything_in(dir.path()), (std::vector<std::string>{"report.rpc"}));
  struct stat st {};
  ASSERT_EQ(::stat((dir / "report.rpc").c_str(), &st), 0);
  // The mask drops the file-type bits and keeps the permission, set-id and sticky bits.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(Memowrit, FailureLeavesTheOldFileAndNoTemporaryFile) {
  ScratchDir dir;
  InFolder here(dir.path());
  FileResult r = memowrit("NOWHERE/X.RPC", "x");
  // A missing folder in the path gives file_not_found here, whereas change_directory reports
  // path_not_found.
  EXPECT_EQ(r.error, dos_error::file_not_found);
  EXPECT_EQ(r.message(), "NOWHERE/X.RPC: no such file");

  fs::create_directory(dir / "FOLDER.RPC");
  r = memowrit("FOLDER.RPC", "x");
  EXPECT_EQ(r.message(), "FOLDER.RPC: is a folder");

  if (::geteuid() != 0) {  // the superuser writes through any permission
    write_file(dir / "locked.rpc", "old");
    // The folder stays writable, so renaming a new file over this one would be allowed by the
    // system; the file's own read-only mode must still cause a refusal.
    ASSERT_EQ(::chmod((dir / "locked.rpc").c_str(), 0444), 0);
    r = memowrit("LOCKED.RPC", "new");
    EXPECT_EQ(r.error, dos_error::access_denied);
    EXPECT_EQ(r.message(), "LOCKED.RPC: access denied");
    EXPECT_EQ(read_file(dir / "locked.rpc"), "old");

    fs::create_directory(dir / "shut");
    write_file(dir / "shut" / "a.rpc", "old");
    // The reverse case: the file is writable but its folder accepts no new entries. The write must
    // fail and leave the old contents.
    ASSERT_EQ(::chmod((dir / "shut").c_str(), 0555), 0);
    r = memowrit("SHUT/A.RPC", "new");
    EXPECT_EQ(r.error, dos_error::access_denied);
    EXPECT_EQ(read_file(dir / "shut" / "a.rpc"), "old");
    EXPECT_EQ(everything_in(dir / "shut"), (std::vector<std::string>{"a.rpc"}));
    ::chmod((dir / "shut").c_str(), 0755);
  }
  // The test creates no dot names at this level, so one found here would be a leftover.
  for (const auto& name : everything_in(dir.path())) EXPECT_NE(name[0], '.') << name;
}

TEST(FileHandle, CreateWriteSeekRead) {
  ScratchDir dir;
  InFolder here(dir.path());
  FileHandle out = FileHandle::fcreate("VIEW.TXT");
  ASSERT_TRUE(out.is_open()) << out.result().message();
  EXPECT_EQ(out.fwrite(std::string("abc\0defgh", 9)), 9u);
  EXPECT_EQ(out.ferror(), 0);
  EXPECT_EQ(out.fseek(0, FileHandle::Origin::end), 9);
  EXPECT_EQ(out.fseek(2), 2);
  char buf[4] = {};
  EXPECT_EQ(out.fread(buf, 3), 3u);
  EXPECT_EQ(std::string(buf, 3), std::string("c\0d", 3));
  // The read of 3 bytes from position 2 ended at 5, and one back is 4. fseek returns the new
  // position counted from the start.
  EXPECT_EQ(out.fseek(-1, FileHandle::Origin::current), 4);
  EXPECT_TRUE(out.fclose());

  FileHandle in = FileHandle::fopen("view.txt");
  ASSERT_TRUE(in.is_open());
  EXPECT_EQ(in.freadstr(100), "abc");  // ends before the NUL ...
  // Although 100 bytes were asked for, the position is just past the NUL: three characters plus
  // the terminator.
  EXPECT_EQ(in.fseek(0, FileHandle::Origin::current), 4);
  EXPECT_EQ(in.freadstr(2), "de");  // ... and goes on after it
  EXPECT_EQ(in.freadstr(100), "fgh");
  EXPECT_EQ(in.freadstr(100), "");
  // Reading at the end returns 0 with no error, so callers must use ferror to tell the end from a
  // failure.
  EXPECT_EQ(in.fread(buf, 4), 0u);
  EXPECT_EQ(in.ferror(), 0);

  // A seek before the start fails and leaves the position where it was.
  EXPECT_EQ(in.fseek(3), 3);
  // 3 - 10 would be -7. The -1 is a failure mark, and the next successful call resets ferror to 0.
  EXPECT_EQ(in.fseek(-10, FileHandle::Origin::current), -1);
  EXPECT_EQ(in.ferror(), dos_error::seek_error);
  EXPECT_EQ(in.fseek(0, FileHandle::Origin::current), 3);
  EXPECT_EQ(in.ferror(), 0);
}

TEST(FileHandle, FailuresAreCodesWithReasons) {
  ScratchDir dir;
  write_file(dir / "ro.txt", "data");
  InFolder here(dir.path());

  FileHandle missing = FileHandle::fopen("NONE.TXT");
  EXPECT_FALSE(missing.is_open());
  EXPECT_EQ(missing.ferror(), dos_error::file_not_found);
  EXPECT_EQ(missing.result().message(), "NONE.TXT: no such file");

  FileHandle reader = FileHandle::fopen("RO.TXT");
  ASSERT_TRUE(reader.is_open());
  // fopen without a mode gives a handle that cannot write. The code is only required to be
  // non-zero.
  EXPECT_EQ(reader.fwrite("x"), 0u);
  EXPECT_NE(reader.ferror(), 0);
  EXPECT_EQ(read_file(dir / "ro.txt"), "data");

  ASSERT_TRUE(reader.fclose());
  char buf[4];
  EXPECT_EQ(reader.fread(buf, 4), 0u);
  EXPECT_EQ(reader.ferror(), dos_error::invalid_handle);
  // The handle keeps the name it was opened with after closing, so later failures can still name
  // the file.
  EXPECT_EQ(reader.result().message(), "RO.TXT: the file is not open");
  EXPECT_FALSE(reader.fclose());

  FileHandle folder = FileHandle::fopen(".");
  EXPECT_FALSE(folder.is_open());
  EXPECT_EQ(folder.ferror(), dos_error::access_denied);
}

}  // namespace
}  // namespace kaveld::platform
