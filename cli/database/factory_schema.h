// SPDX-License-Identifier: MIT
// The factory database's schema, `lumovar`, as a list of steps: step N takes
// a database at version N-1 to N. Benches reach the tables only through
// the schema's functions, which run with the owner's rights; the role
// `lumovar_bench` may call them and nothing else, so a bench can take
// serial numbers and record its runs, never change or delete a record.
#pragma once

#include <span>

namespace cli {

struct SchemaStep {
  int version;
  const char* const* statements;  // run in order, in one transaction
  int count;
};

std::span<const SchemaStep> SchemaSteps();

// The group role every bench's login role is a member of.
inline constexpr char kBenchRole[] = "lumovar_bench";

}  // namespace cli
