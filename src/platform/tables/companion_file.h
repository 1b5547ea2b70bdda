// Files that belong to a table sit beside it with the same base name and their own
// extension (.DBT, .FPT memo files, the .CDX compound index). Tables copied from DOS
// come in any letter case, so the lookup ignores case in both the base name and the
// extension.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kaveld::platform {

// The path of the file beside `table_path` whose name is the table's base name followed
// by `extension` (".cdx", ".dbt", ...), compared without regard to case; nullopt when
// there is none. An exact-case match wins over others. The entry may be a folder or a
// named pipe, which the file's reader then refuses by name.
std::optional<std::string> find_companion_file(const std::string& table_path,
                                               std::string_view extension);

// The name a new companion file gets: the table's base name and `extension`, in upper
// case when the table's extension is (T.DBF: T.DBT; t.dbf: t.dbt).
std::string companion_path(const std::string& table_path, std::string_view extension);

}  // namespace kaveld::platform
