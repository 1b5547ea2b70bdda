/*
 * Opens a table in work areas that belong to the object, with index support installed at
 * construction, before a table can be opened. Choosing a tag also needs a compound index, and a
 * refusal leaves its reason in the message.
 */
#include "app/tagged_table.h"

#include "platform/index/area_index.h"

namespace kaveld::app {

TaggedTable::TaggedTable() {
  platform::install_index_support(areas_, context_);
}

bool TaggedTable::open(const std::string& path, const std::string& tag, std::string& message) {
  if (!areas_.use(path, false, "", 1, true, &message)) return false;
  if (!areas_.current().index) {
    message = path + ": the table has no compound index";
    return false;
  }
  platform::Status r = platform::dbsetorder(areas_, tag);
  if (!r) {
    message = r.message();
    return false;
  }
  return true;
}

bool TaggedTable::open(const std::string& path, std::string& message) {
  return areas_.use(path, false, "", 1, true, &message);
}

}  // namespace kaveld::app
