#pragma once
// The finished quality figures that the writers print: a pose's measures and
// what a run's poses add up to.
#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace ostrel {

// Ordered from worst to best.
enum class CapriClass : std::uint8_t { incorrect, acceptable, medium, high };

inline const char* capriName(CapriClass c) {
    switch (c) {
        case CapriClass::high:
            return "high";
        case CapriClass::medium:
            return "medium";
        case CapriClass::acceptable:
            return "acceptable";
        case CapriClass::incorrect:
            break;
    }
    return "incorrect";
}

struct PoseQuality {
    double fnat = 0;     // native contacts kept / native contacts
    double fnonnat = 0;  // pose contacts not native / pose contacts; 0 without contacts
    double f1 = 0;
    double lrmsd = 0;  // Å
    double irmsd = 0;  // Å
    double dockq = 0;
    CapriClass capri = CapriClass::incorrect;
    std::int32_t clashes = 0;        // residue pairs with heavy atoms closer than 2 Å
    std::int32_t natCorrect = 0;     // native contacts kept
    std::int32_t modelContacts = 0;  // the pose's contacts
    std::int32_t mapping = 0;        // the chain mapping measured against, from 0
    // Measured atom by atom; otherwise from sums, and the atom-by-atom values lie
    // within these bounds (which then hold the values above too).
    bool exact = true;
    double irmsdLow = 0, irmsdHigh = 0;
    double dockqLow = 0, dockqHigh = 0;
};

// DockQ as every output prints it: four decimals, as the quality table's column.
inline std::string dockqText(double dockq) {
    char text[32];
    const int n = std::snprintf(text, sizeof text, "%.4f", dockq);
    return n > 0 && static_cast<std::size_t>(n) < sizeof text ? std::string(text, static_cast<std::size_t>(n))
                                                              : std::string();
}

// A chain letter as messages and comment lines show it: the letter, or "blank".
inline std::string chainLabel(const std::string& chain) {
    return chain.empty() || chain == " " || chain[0] == '\0' ? "blank" : chain;
}

// How one chain of the ligand was aligned with one of the native file.
struct ChainAlignment {
    std::string ligandChain = " ";  // whole chain names
    std::string nativeChain = " ";
    std::int32_t ligandResidues = 0;
    std::int32_t nativeResidues = 0;
    std::int32_t aligned = 0;     // residue pairs
    std::int32_t mismatches = 0;  // aligned pairs whose residue names differ
};

// How a bound complex given as the native was matched to the run's structures.
struct NativeComplexHead {
    std::vector<std::string> receptorNative;  // native chains that hold the receptor, in file order
    std::vector<std::string> ligandNative;
    std::vector<ChainAlignment> receptorChains;  // ligandChain names the run's receptor chain here
    std::vector<double> receptorIdentities;      // identical aligned pairs / the run chain's residues
    std::vector<double> ligandIdentities;        // per chain of the quality head's chains
    std::vector<std::string> leftOut;            // "C (best identity 12.0 %, with ligand chain A)"
    std::int32_t superposedAtoms = 0;            // CA atoms the native is placed by
    double superpositionRmsd = 0;                // Å
    std::int32_t receptorMatched = 0;            // heavy atoms of the receptor with a native atom
    std::int32_t receptorAtoms = 0;
    std::vector<std::string> mappings;  // with equivalent chains: each mapping tried, the first as aligned
    std::size_t mappingsFound = 0;      // mappings there are, tried or not
};

// ROC AUC of the propensity fraction against each molecule's native interface.
struct ProteinAucs {
    double receptor = 0;
    double ligand = 0;
};

// Classes among the best n poses of a run.
struct TopClasses {
    std::int32_t rank = 0;
    std::int32_t considered = 0;  // n, or fewer when fewer poses were counted
    std::array<std::int32_t, 4> counts{};
    std::optional<CapriClass> best;
};

// The first rank holding a pose (or a cluster's centre) of a class or better,
// indexed by CapriClass minus one (acceptable, medium, high); none when no such rank.
using FirstRanks = std::array<std::optional<std::int64_t>, 3>;

// The classes of one ranking of the poses.
struct PoseRanking {
    std::string by;                // "by energy", "in slot order"
    std::vector<TopClasses> tops;  // at summaryRanks
    FirstRanks first;
};

// Classes among the models (centres or best members) of a clustering's best clusters.
struct CentreClasses {
    std::string clustering;        // the method and its ranking: "fcc, ranked by energy"
    std::vector<TopClasses> tops;  // considered: the clusters there are, up to the rank
    FirstRanks first;              // over every cluster
    bool byCentre = true;          // the models are the centres: "centre", else "model"
};

// Conformations per class, indexed by CapriClass.
using ClassCounts = std::array<std::int64_t, 4>;

}  // namespace ostrel
