#pragma once
// The interface of the native complex, per residue of each molecule, and how
// well a per-residue score ranks it.
#include <cstdint>
#include <vector>

namespace ostrel {

// Per residue index, 1 = residue with an atom closer than 5.0 Å to the partner in the native complex.
struct NativeInterface {
    std::vector<std::uint8_t> receptor;
    std::vector<std::uint8_t> ligand;
};

// Area under the ROC curve of score against positive (1 = positive, one entry per
// residue): the chance that a positive scores above a negative, ties counting one
// half. NaN when either class is empty, when the sizes differ or a score is NaN.
double rocAuc(const std::vector<double>& score, const std::vector<std::uint8_t>& positive);

}  // namespace ostrel
