// Creating tables: a new, empty .DBF in dBASE III form (version 0x03, or 0x83 with a
// dBASE III .DBT beside it when it has memo fields), and BLDDBF, which builds one from a
// structure text such as "DBF,C,12:DES,C,30:FQUERY,C,220".
//
// A table appears whole or not at all: each file is written under a temporary name
// beside its final one, flushed, and then linked to its name, which fails instead of
// replacing a file that exists. The memo file comes first, so a table never exists
// without the memo file it needs.
#pragma once

#include <string>
#include <vector>

#include "platform/base/status.h"
#include "platform/tables/table.h"

namespace kaveld::platform {

class WorkAreas;

// Creates the table `path` with `fields` (name, type C N F D L M, width, decimals; the
// offsets are computed). Fails, creating nothing, when a file of that name exists, a
// field is not one dBASE III can hold (name of 1 to 10 letters, digits and "_" starting
// with a letter, unique; C 1..254; N and F 1..20 wide with at most 15 decimals, leaving
// room for the point and a digit; D 8, L 1, M 10), or the operating system refuses.
Status create_table(const std::string& path, const std::vector<FieldDesc>& fields);

// BLDDBF(DBFNAME, IN_STRING): false when a table is open in the current work area or a
// file named `dbfname` or `dbfname` + ".dbf" exists (in any letter case). Otherwise the
// descriptions (separated by ":", each "name,type,width,decimals") up to the first empty
// one become the fields: name and type trimmed and upper case, width and decimals the
// number values of their parts; L is 1 wide, D 8 and M 10, those and C without decimals;
// descriptions without a name or with a type other than C N D L M are skipped. The table
// is created as `dbfname` (".dbf" added when it has no extension); true when it exists
// afterwards. No valid description, or a field create_table refuses: false, nothing
// created.
bool blddbf(WorkAreas& areas, const std::string& dbfname, const std::string& in_string);
// The same with the descriptions given one by one, as the array form of IN_STRING.
bool blddbf(WorkAreas& areas, const std::string& dbfname,
            const std::vector<std::string>& descriptions);

}  // namespace kaveld::platform
