#pragma once
// success.html: the chart, the counts per set and the table of cases on one
// self-contained page.
#include <string>
#include <vector>

#include "quality/success.h"

namespace ostrel {

std::string formatSuccessPage(const std::vector<CaseSuccess>& cases, const std::vector<SetSuccess>& counts,
                              const std::string& svg);

}  // namespace ostrel
