#pragma once
// success.svg: the cases with an acceptable or better pose in the top 1, 5 and
// 10 of each ranking, one panel of bars per set (all cases, then each class).
#include <string>
#include <vector>

#include "quality/success.h"

namespace ostrel {

std::string formatSuccessSvg(const std::vector<SetSuccess>& counts);

}  // namespace ostrel
