#pragma once
// Global alignment of two residue sequences by their one-letter codes, with
// DockQ's scores: match 5, mismatch 0, a gap of k residues -4 - 0.5 (k - 1),
// at the ends as inside (Needleman-Wunsch with Gotoh's affine gaps).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/structure.h"

namespace ostrel {

// The standard amino acid's one-letter code for a residue name (columns
// 18-20, blanks around it allowed), 'X' for any other name.
char oneLetterCode(const TextField<10>& resName);

// One aligned position: a[first] with b[second].
struct AlignedPair {
    std::int32_t first = 0;
    std::int32_t second = 0;
    friend bool operator==(const AlignedPair&, const AlignedPair&) = default;
};

struct Alignment {
    std::vector<AlignedPair> pairs;  // in sequence order, both indices rising
    double score = 0;
};

// Of the alignments with the best score, the one found by tracing back from the
// ends preferring, at every tie, a residue of a left out, then one of b, then a
// pair: so a stretch that could pair at either of two places pairs at the
// earlier one of a (the first of two copies of a chain, say). Memory grows as
// a.size() * b.size() bytes.
Alignment alignGlobal(std::string_view a, std::string_view b);

}  // namespace ostrel
