// Table::open: the file, its lock, the table, its memo file.
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/base/bytes.h"
#include "platform/base/file_error.h"
#include "platform/tables/companion_file.h"
#include "platform/tables/dbf_format.h"
#include "platform/tables/dbf_table.h"
#include "platform/tables/os_file.h"
#include "platform/tables/table_lock.h"

namespace kaveld::platform {

namespace {

// Builds the failure result of an open: the Status part takes the file and the problem text, and
// the separate status field tells the caller which kind of refusal it is.
OpenResult refused(OpenStatus status, const std::string& path, std::string problem) {
  OpenResult r;
  static_cast<Status&>(r) = Status::failure(path, std::move(problem));
  r.status = status;
  return r;
}

// The error comes in as an argument so that errno is read at the call, before a later library call
// can change it. A code without its own case, such as EACCES, becomes denied and carries the
// system's text.
OpenResult os_refusal(const std::string& path, int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return refused(OpenStatus::not_found, path, "no such file");
    case EISDIR:
      return refused(OpenStatus::bad_file, path, "is a folder, not a table");
    default:
      return refused(OpenStatus::denied, path,
                     std::string("cannot be opened: ") + std::strerror(error));
  }
}

struct MemoChoice {
  const char* extension;
  MemoKind kind;
  bool guess_kind;  // a .DBT beside a table whose version does not say which kind
};

// Which memo file a version uses; tables that do not say (0x03 with memo fields) try the
// FoxPro file first, then a .DBT.
std::vector<MemoChoice> memo_choices(std::uint8_t version) {
  switch (version) {
    case dbf::version_dbase3_memo:
      return {{".dbt", MemoKind::dbase3, false}};
    case dbf::version_dbase4_memo:
      return {{".dbt", MemoKind::dbase4, false}};
    case dbf::version_foxpro_memo:
    case dbf::version_vfp:
    case dbf::version_vfp_autoinc:
    case dbf::version_vfp_varchar:
      return {{".fpt", MemoKind::foxpro, false}};
    default:
      return {{".fpt", MemoKind::foxpro, false}, {".dbt", MemoKind::dbase3, true}};
  }
}

// A .DBT of unknown kind is dBASE IV's when its first memo block carries that kind's mark.
MemoKind guess_dbt_kind(TableFile& memo) {
  // A memo file shorter than 516 bytes yields fewer than 4 bytes here and counts as dBASE III; FF
  // FF 08 00 at offset 512 makes it dBASE IV.
  unsigned char mark[4] = {};
  if (memo.read_at(512, mark, 4) == 4 && mark[0] == 0xFF && mark[1] == 0xFF && mark[2] == 0x08 &&
      mark[3] == 0x00)
    return MemoKind::dbase4;
  return MemoKind::dbase3;
}

// The first companion file found decides: one that cannot be opened or is irregular ends the
// search, even when a later choice exists too. These problems go to memo_missing and do not refuse
// the table itself.
void open_memo(DbfTable& table, const std::string& path, OsFile::Access access) {
  auto choices = memo_choices(table.version());
  for (const MemoChoice& c : choices) {
    auto found = find_companion_file(path, c.extension);
    if (!found) continue;
    auto memo = OsFile::open(*found, access);
    if (!memo) {
      table.memo_missing(*found, errno == EISDIR ? std::string("the memo file is a folder")
                                                 : std::string("memo file cannot be opened: ") +
                                                       std::strerror(errno));
      return;
    }
    if (const std::string odd = memo->irregularity(); !odd.empty()) {
      table.memo_missing(*found, odd == "is a folder" ? "the memo file is a folder"
                                                      : "the memo file is not a regular file");
      return;
    }
    // The guess reads the file, so it must come before the move that gives the file to the table.
    MemoKind kind = c.guess_kind ? guess_dbt_kind(*memo) : c.kind;
    table.attach_memo(std::move(memo), kind);
    return;
  }
  // The message names the preferred extension, .fpt when both were tried. front() relies on
  // memo_choices giving at least one entry in every case.
  table.memo_missing(companion_path(path, choices.front().extension), "memo file not found");
}

}  // namespace

OpenResult Table::open(const std::string& path, bool shared, bool read_only) {
  const auto access = read_only ? OsFile::Access::read_only : OsFile::Access::read_write;
  auto file = OsFile::open(path, access);
  if (!file) return os_refusal(path, errno);
  if (const std::string odd = file->irregularity(); !odd.empty())
    return refused(OpenStatus::bad_file, path,
                   odd == "is a folder" ? "is a folder, not a table" : odd);

  // A write lock needs a descriptor open for writing.
  std::unique_ptr<OsFile> lock_file;
  // Only an exclusive read-only open needs the second descriptor: a shared open takes a read lock,
  // which a read-only descriptor allows, and an exclusive read-write open puts its write lock on
  // the file itself.
  if (!shared && read_only) {
    lock_file = OsFile::open(path, OsFile::Access::read_write);
    if (!lock_file)
      return refused(OpenStatus::denied, path,
                     "cannot be opened exclusively without write permission (" +
                         std::string(std::strerror(errno)) + ")");
  }
  try {
    OsFile& holder = lock_file ? *lock_file : *file;
    if (!holder.try_lock(use_lock_offset, shared ? LockMode::read : LockMode::write))
      return refused(OpenStatus::locked, path,
                     shared ? "the table is in exclusive use elsewhere"
                            : "the table is in use elsewhere; it cannot be opened exclusively");
    // Both descriptors move into the table, so the use lock lives on with it. The table is built
    // only once the lock is held; a refused open gets neither table nor memo.
    auto table =
        std::make_unique<DbfTable>(std::move(file), std::move(lock_file), shared, read_only);
    if (table->has_memo_fields()) open_memo(*table, path, access);
    OpenResult r;
    r.table = std::move(table);
    return r;
  } catch (const FileError& e) {
    // A FileError raised anywhere in the try block ends as bad_file under the file name the error
    // carries, which need not be the path asked for.
    return refused(OpenStatus::bad_file, e.file(), e.problem());
  }
}

}  // namespace kaveld::platform
