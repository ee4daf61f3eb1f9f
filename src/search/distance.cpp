#include "search/distance.h"

#include <cmath>
#include <limits>

namespace ostrel {

float squaredLimit(float cutoff) {
    if (!(cutoff >= 0.0f)) return -1.0f;  // no square passes
    constexpr float largest = std::numeric_limits<float>::max();
    constexpr float infinity = std::numeric_limits<float>::infinity();
    if (cutoff == infinity) return infinity;
    float s = cutoff * cutoff;
    if (s > largest) s = largest;
    // The rounded square lies within a step or two of the limit: walk to it.
    while (s > 0.0f && std::sqrt(s) > cutoff) s = std::nextafter(s, 0.0f);
    while (s < largest && std::sqrt(std::nextafter(s, infinity)) <= cutoff) s = std::nextafter(s, infinity);
    return s;
}

}  // namespace ostrel
