#pragma once
// success.tsv: per case the first ranks and best classes of each ranking, then
// the cases with a success in the top 1, 5 and 10, over all and per class.
#include <string>
#include <vector>

#include "quality/success.h"

namespace ostrel {

std::string formatSuccessTable(const std::vector<CaseSuccess>& cases, const std::vector<SetSuccess>& counts);

// A first rank as the table writes it: the rank, or "none".
std::string firstRankText(const std::optional<std::int64_t>& rank);

}  // namespace ostrel
