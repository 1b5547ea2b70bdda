// The saved reports under test: the designer's step fixture (a headless runtime in a
// scratch folder over a backend that records every screen and can change the folder
// between two keys, the toolkit, a configuration, the definition and the flags), with
// what the saved reports need beside it: the main loop's reset, a look through every
// screen presented, and small definitions saved in the folder.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "definitions/definition_file.h"
#include "designer/design_fixture.h"

namespace kaveld::saved::testing {

using designer::testing::act;
using designer::testing::timeout;

class SavedTest : public designer::testing::DesignTest {
 protected:
  // What the main loop's reset does to the definition and the flags the round reads.
  void initglob() {
    runtime().areas().close_all();
    def = engine::ReportDefinition{};
    control.redo = false;
  }
  // The first screen presented whose rows hold `text`, or nullptr.
  const platform::Screen* shown_with(std::string_view text) {
    for (const platform::Screen& shown : backend().shown)
      for (int row = 0; row < platform::Screen::rows; ++row)
        if (shown.row_text(row).find(text) != std::string::npos) return &shown;
    return nullptr;
  }

  // A one-table definition on TABLE.DBF with the columns given, saved as `name`.
  static void save_definition(const std::string& name,
                              std::initializer_list<std::string_view> columns,
                              const std::string& description = "A REPORT") {
    engine::ReportDefinition d;
    d.rtype = "S1";
    d.db_count = 1;
    d.rdesc = description;
    d.dbf01 = "TABLE.DBF";
    engine::fill_slots(d.fldnam_01, columns);
    engine::fill_slots(d.fldesc_01, columns);
    const platform::Status saved = definitions::write_definition(name, d);
    ASSERT_TRUE(saved.ok()) << saved.message();
  }
};

}  // namespace kaveld::saved::testing
