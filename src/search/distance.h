#pragma once
// The one distance rule of the interface search, and an exact shortcut for it.
#include <cmath>

namespace ostrel {

// Single precision, (dx² + dy²) + dz² added in that order.
inline float atomDistance(float dx, float dy, float dz) { return std::sqrt((dx * dx + dy * dy) + dz * dz); }

inline float squaredDistance(float dx, float dy, float dz) { return (dx * dx + dy * dy) + dz * dz; }

// The largest float s with sqrt(s) <= cutoff in single precision. The rounded
// root is monotone in s, so for every s: sqrt(s) <= cutoff exactly when
// s <= squaredLimit(cutoff); a NaN s fails both. The contact test then needs no
// root. Nothing passes a cutoff below zero or one that is NaN.
float squaredLimit(float cutoff);

}  // namespace ostrel
