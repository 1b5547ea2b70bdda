// The small table the query tests select from, opened in work area 1 of a dialogue runtime
// (scratch folder, recording backend):
//
//   #  NAME      CITY        AMTDUE  QTY PRICE  PAID   DUE       SHIPPED   ACTIVE OK2
//   1  SMITH     NEW YORK    500.00    2 10.00  20.00  12/31/99  12/31/99  T      T
//   2  SMYTHE    BOSTON      125.50    3  5.00   0.00  01/15/00  01/16/00  F      T
//   3  JONES                   0.00    0  0.00   0.00  (empty)   (empty)   F      F
//   4  O'BRIEN   SAY "HI"      7.25    1  1.00   7.25  02/03/01  02/03/01  F      F
//   5  ASHCRAFT  NEW YORK   1000.00   10 50.00 400.00  06/01/99  06/02/99  T      F
//
// and a memo field NOTES (empty).
#pragma once

#include <string>
#include <vector>

#include "platform/base/date.h"
#include "ui/dialogue_runtime.h"
#include "ui/dialogue_tables.h"

namespace kaveld::query::testing {

using platform::Value;

inline Value date(int y, int m, int d) {
  return Value::of_date(platform::julian_day(y, m, d));
}
inline Value money(double n) {
  return Value::of_number(n, 8, 2);
}

inline void make_customers(ui::testing::DialogueRuntime& d,
                           const std::string& name = "CUSTOMER.DBF") {
  using ui::testing::text;
  const Value none = Value::of_date(0);
  const auto row = [](std::string n, std::string city, double due, int qty, double price,
                      double paid, Value due_on, Value shipped, bool active, bool ok2) {
    return std::vector<Value>{text(n),
                              text(city),
                              money(due),
                              Value::of_number(qty, 3, 0),
                              Value::of_number(price, 6, 2),
                              money(paid),
                              due_on,
                              shipped,
                              Value::of_logical(active),
                              Value::of_logical(ok2)};
  };
  ui::testing::make_table(
      d.runtime(), name,
      {{"NAME", 'C', 10, 0},
       {"CITY", 'C', 12, 0},
       {"AMTDUE", 'N', 8, 2},
       {"QTY", 'N', 3, 0},
       {"PRICE", 'N', 6, 2},
       {"PAID", 'N', 8, 2},
       {"DUE", 'D', 8, 0},
       {"SHIPPED", 'D', 8, 0},
       {"ACTIVE", 'L', 1, 0},
       {"OK2", 'L', 1, 0},
       {"NOTES", 'M', 10, 0}},
      {row("SMITH", "NEW YORK", 500, 2, 10, 20, date(1999, 12, 31), date(1999, 12, 31), true, true),
       row("SMYTHE", "BOSTON", 125.5, 3, 5, 0, date(2000, 1, 15), date(2000, 1, 16), false, true),
       row("JONES", "", 0, 0, 0, 0, none, none, false, false),
       row("O'BRIEN", "SAY \"HI\"", 7.25, 1, 1, 7.25, date(2001, 2, 3), date(2001, 2, 3), false,
           false),
       row("ASHCRAFT", "NEW YORK", 1000, 10, 50, 400, date(1999, 6, 1), date(1999, 6, 2), true,
           false)});
}

}  // namespace kaveld::query::testing
