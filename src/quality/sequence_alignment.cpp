#include "quality/sequence_alignment.h"

#include <algorithm>
#include <limits>

namespace ostrel {

namespace {

// Twice DockQ's scores, so that every sum is an exact integer.
constexpr std::int32_t matchScore = 10;
constexpr std::int32_t mismatchScore = 0;
constexpr std::int32_t gapOpen = -8;
constexpr std::int32_t gapExtend = -1;
constexpr std::int32_t unreachable = std::numeric_limits<std::int32_t>::min() / 4;

// Where an alignment of the first i residues of a and j of b ends: a[i-1]
// against a gap, b[j-1] against a gap, or the two paired. Ties go to the
// earlier state of this order.
enum State : std::uint8_t { gapInB = 0, gapInA = 1, paired = 2 };

struct Best {
    std::int32_t score;
    State state;
};

Best best(std::int32_t ofGapInB, std::int32_t ofGapInA, std::int32_t ofPaired) {
    Best b{ofGapInB, gapInB};
    if (ofGapInA > b.score) b = {ofGapInA, gapInA};
    if (ofPaired > b.score) b = {ofPaired, paired};
    return b;
}

constexpr const char* standardNames[20] = {"ALA", "ARG", "ASN", "ASP", "CYS", "GLN", "GLU", "GLY", "HIS", "ILE",
                                           "LEU", "LYS", "MET", "PHE", "PRO", "SER", "THR", "TRP", "TYR", "VAL"};
constexpr char standardCodes[21] = "ARNDCQEGHILKMFPSTWYV";

}  // namespace

char oneLetterCode(const TextField<10>& resName) {
    const std::string_view name = trimBlanks(resName.data());
    for (std::size_t i = 0; i < 20; ++i) {
        if (name == standardNames[i]) return standardCodes[i];
    }
    return 'X';
}

Alignment alignGlobal(std::string_view a, std::string_view b) {
    const std::size_t n = a.size(), m = b.size();
    // A sequence against itself (a native of the very structure docked): every
    // residue paired scores 10 n, and any other alignment pairs at most n - 1 and
    // opens two gaps, so the table would find this one alone.
    if (a == b) {
        Alignment same;
        same.pairs.reserve(n);
        for (std::size_t i = 0; i < n; ++i)
            same.pairs.push_back({static_cast<std::int32_t>(i), static_cast<std::int32_t>(i)});
        same.score = static_cast<double>(n) * matchScore / 2;
        return same;
    }
    // Per cell (i, j), i and j from 1: the state before each of the three
    // ends, two bits each (paired, gap in b, gap in a).
    std::vector<std::uint8_t> trace(n * m);
    std::vector<std::int32_t> prevPaired(m + 1), prevGapB(m + 1), prevGapA(m + 1);
    std::vector<std::int32_t> curPaired(m + 1), curGapB(m + 1), curGapA(m + 1);
    prevPaired[0] = 0, prevGapB[0] = unreachable, prevGapA[0] = unreachable;
    for (std::size_t j = 1; j <= m; ++j) {
        prevPaired[j] = unreachable, prevGapB[j] = unreachable;
        prevGapA[j] = gapOpen + static_cast<std::int32_t>(j - 1) * gapExtend;
    }
    for (std::size_t i = 1; i <= n; ++i) {
        curPaired[0] = unreachable, curGapA[0] = unreachable;
        curGapB[0] = gapOpen + static_cast<std::int32_t>(i - 1) * gapExtend;
        std::uint8_t* row = trace.data() + (i - 1) * m;
        for (std::size_t j = 1; j <= m; ++j) {
            const Best p = best(prevGapB[j - 1], prevGapA[j - 1], prevPaired[j - 1]);
            curPaired[j] = p.score + (a[i - 1] == b[j - 1] ? matchScore : mismatchScore);
            const Best x = best(prevGapB[j] + gapExtend, prevGapA[j] + gapOpen, prevPaired[j] + gapOpen);
            curGapB[j] = x.score;
            const Best y = best(curGapB[j - 1] + gapOpen, curGapA[j - 1] + gapExtend, curPaired[j - 1] + gapOpen);
            curGapA[j] = y.score;
            row[j - 1] = static_cast<std::uint8_t>(p.state | x.state << 2 | y.state << 4);
        }
        std::swap(prevPaired, curPaired), std::swap(prevGapB, curGapB), std::swap(prevGapA, curGapA);
    }

    Alignment out;
    const Best end = best(prevGapB[m], prevGapA[m], prevPaired[m]);
    out.score = static_cast<double>(n == 0 && m == 0 ? 0 : end.score) / 2;
    State state = end.state;
    for (std::size_t i = n, j = m; i > 0 && j > 0;) {
        const std::uint8_t bits = trace[(i - 1) * m + (j - 1)];
        if (state == paired) {
            out.pairs.push_back({static_cast<std::int32_t>(i - 1), static_cast<std::int32_t>(j - 1)});
            state = static_cast<State>(bits & 3u);
            --i, --j;
        } else if (state == gapInB) {
            state = static_cast<State>(bits >> 2 & 3u);
            --i;
        } else {
            state = static_cast<State>(bits >> 4 & 3u);
            --j;
        }
    }
    std::reverse(out.pairs.begin(), out.pairs.end());
    return out;
}

}  // namespace ostrel
