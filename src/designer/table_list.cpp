/*
 * Finds tables by file name alone and lets the operator pick one from a boxed list. table_names
 * filters and sorts the directory entries; choose_table shows the names in the order given and
 * turns the picked row back into the name at that place.
 */
#include "designer/table_list.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "designer/design_screen.h"
#include "platform/base/text.h"
#include "platform/screen/achoice.h"
#include "ui/screen_frame.h"

namespace kaveld::designer {

namespace {

bool is_table_name(std::string_view name) {
  constexpr std::string_view extension = ".DBF";
  // A bare ".DBF" has nothing before its extension and is refused; the length test also keeps the
  // substr start below from wrapping under zero.
  if (name.size() <= extension.size() || name.front() == '.') return false;
  return platform::upper(name.substr(name.size() - extension.size())) == extension;
}

bool is_system_table(std::string_view name) {
  const std::string key = platform::upper(name);
  return key == "FORM.DBF" || key == "QUERIES.DBF" || key == "KAVELD.DBF";
}

}  // namespace

TableNames table_names(std::string_view folder) {
  TableNames tables;
  std::error_code ec;
  std::filesystem::directory_iterator it(std::filesystem::path(folder), ec);
  // A folder that cannot be opened gives an empty result; an error while stepping ends the list
  // with the names gathered so far.
  for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (!is_table_name(name)) continue;
    // A separate error code, so that one entry whose type cannot be read is passed over without
    // ending the loop.
    std::error_code type_ec;
    if (!it->is_regular_file(type_ec)) continue;
    // Counted before the system tables are dropped: a folder holding just FORM.DBF gives found 1
    // and no names, which proc_01b does not report as an empty directory.
    ++tables.found;
    if (!is_system_table(name)) tables.names.push_back(std::move(name));
  }
  // Sorting on keys made once: comparing upper-cased copies inside the sort would make
  // them again at every comparison.
  std::vector<std::pair<std::string, std::string>> keyed;
  keyed.reserve(tables.names.size());
  for (std::string& name : tables.names) keyed.emplace_back(platform::upper(name), std::move(name));
  std::sort(keyed.begin(), keyed.end());
  for (std::size_t i = 0; i < keyed.size(); ++i) tables.names[i] = std::move(keyed[i].second);
  return tables;
}

std::string choose_table(DesignSession& session, std::string_view title,
                         const std::vector<std::string>& names) {
  engine::ReportContext& ctx = session.ctx;
  platform::Console& console = ctx.console();
  ui::paint_title_rows(console, ctx.frame(), title);
  key_hint(ctx, "ENTER Selects File");
  const std::string outer = ctx.toolkit.makebox(5, 26, 19, 53, ctx.frame().c_back);
  const std::string inner = ctx.toolkit.makebox(6, 28, 17, 51, ctx.frame().c_base);
  console.devpos(6, 36);
  console.devout("[Select]");
  const int choice = platform::achoice(console, 7, 34, 16, 45, names, {}, {}, 1, -1, "PROC_01B");
  ctx.toolkit.unbox(inner);
  ctx.toolkit.unbox(outer);
  // Rows count from 1, so choice 3 is names[2]; 0 means nothing was picked.
  return choice == 0 ? std::string() : names[static_cast<std::size_t>(choice - 1)];
}

}  // namespace kaveld::designer
