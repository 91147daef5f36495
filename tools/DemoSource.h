#pragma once

#include "tools/builder/TestDatabase.h"

namespace korvat::demo {

// Fills a fresh database of the schema with the demo source: 12 groups, 22
// stock cards and 14 accounts with Turkish names, every tenth card and
// account inactive, stocks from -5 to 34, two accounts with a credit.
void fillDemoSource(test::TestDatabase& db);

}  // namespace korvat::demo
