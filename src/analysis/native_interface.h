#pragma once
// The residues of each molecule that touch the partner in the native complex:
// what a per-residue score is judged against.
#include <cstdint>
#include <vector>

namespace ostrel {

// Per residue index, 1 = residue with an atom closer than 5.0 Å to the partner in the native complex.
struct NativeInterface { std::vector<std::uint8_t> receptor; std::vector<std::uint8_t> ligand; };

// Area under the ROC curve of score against positive (one entry per residue); ties count one half.
double rocAuc(const std::vector<double>& score, const std::vector<std::uint8_t>& positive);

}  // namespace ostrel
