#pragma once
// Points side by side (x, y and z each in one column): copies of chosen atoms,
// placed apart from the structure they come from.
#include <vector>

namespace ostrel {

struct PointColumns {
    std::vector<float> x, y, z;  // Å
};

}  // namespace ostrel
