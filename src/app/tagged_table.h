// A table opened for a batch command in a work area of its own, in natural order or with
// one tag of its compound index as its order, so the tag's key and FOR texts, and a
// condition the command is given, compile against the table's fields as they do in the
// program, under the settings the program runs with.
#pragma once

#include <string>

#include "platform/base/settings.h"
#include "platform/expr/expression.h"
#include "platform/expr/memory_variables.h"
#include "platform/tables/record_order.h"
#include "platform/tables/table.h"
#include "platform/tables/work_areas.h"

namespace kaveld::app {

class TaggedTable {
 public:
  TaggedTable();
  TaggedTable(const TaggedTable&) = delete;
  TaggedTable& operator=(const TaggedTable&) = delete;

  // Opens the table shared and read-only with its compound index and makes `tag` the
  // order; false with `message` naming the file and the problem.
  bool open(const std::string& path, const std::string& tag, std::string& message);
  // Opens the table shared and read-only in natural order.
  bool open(const std::string& path, std::string& message);
  platform::Table& table() { return *areas_.current().table; }
  platform::RecordOrder& order() { return *areas_.current().order(); }
  platform::WorkArea& area() { return areas_.current(); }
  platform::ExprContext& context() { return context_; }

 private:
  platform::Settings settings_;
  platform::MemoryVariables variables_;
  platform::WorkAreas areas_{settings_};
  platform::ExprContext context_{areas_, variables_, settings_};
};

}  // namespace kaveld::app
