// Small tables for the dialogue tests, built in the current directory with the table
// layer, records appended, and index tags made with the index layer.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/index/area_index.h"
#include "platform/index/tag_builder.h"
#include "platform/runtime/runtime.h"
#include "platform/tables/create_table.h"

namespace kaveld::ui::testing {

// Creates `name` with the fields and records, opens it exclusively for reading and writing
// in the current work area, makes each (tag name, key text) tag, then stands on the top
// record in natural order.
inline void make_table(platform::Runtime& runtime, const std::string& name,
                       const std::vector<platform::FieldDesc>& fields,
                       const std::vector<std::vector<platform::Value>>& records,
                       const std::vector<std::pair<std::string, std::string>>& tags = {}) {
  ASSERT_TRUE(platform::create_table(name, fields).ok());
  std::string message;
  ASSERT_TRUE(runtime.areas().use(name, false, "", 0, false, &message)) << message;
  for (const std::vector<platform::Value>& record : records)
    runtime.areas().current().table->append(record);
  for (const auto& [tag, key] : tags) {
    const platform::TagResult made =
        platform::dbcreatein(runtime.expr(), runtime.areas().selected(), tag, key);
    ASSERT_TRUE(made.ok()) << made.message();
  }
  runtime.areas().current().go_top();
}

inline platform::Value text(const std::string& s) {
  return platform::Value::of_text(s);
}
inline platform::Value number(double n, int width = 5) {
  return platform::Value::of_number(n, width, 0);
}

}  // namespace kaveld::ui::testing
