// Report states for the definition tests: the three saved reports of
// tests/fixtures/definitions/ as built in code, and a text of every member a definition
// saves or sets, so two states compare member by member with a readable difference.
#pragma once

#include <string>

#include "engine/report_definition.h"

namespace kaveld::definitions::testing {

// ONETABLE.RPC: customers with a memo column, no totals, blank description, second title
// and query, no tag.
engine::ReportDefinition one_table();
// RELONE.RPC: invoices with their customer's name and city ("R1"), totals and a
// calculated column, a query holding commas, compressed print.
engine::ReportDefinition relational_one();
// RELTWO.RPC: customers with their invoices ("R2"), secondary totals, the parameters at
// the ends of their ranges.
engine::ReportDefinition relational_two();

// One line per member a definition saves or loading sets ("paglen=56",
// "fldnam_01=[CUSTNO,NAME,-,...]" with "-" for an empty slot).
std::string saved_members(const engine::ReportDefinition& state);

}  // namespace kaveld::definitions::testing
