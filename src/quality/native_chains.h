#pragma once
// A native complex's chains assigned to the run's receptor and ligand by
// sequence, whatever their letters and numbering: each run chain finds its site,
// a stretch of one native chain (one native chain may hold several run chains,
// as the benchmark's cleaned files merge an antibody's H and L chains), and the
// run chains that are copies of one another may take each other's sites.
#include <cstdint>
#include <string>
#include <vector>

#include "core/structure.h"
#include "search/contact_index.h"
#include "values/quality_values.h"

namespace ostrel {

// A run chain is placed at a native site when the two align with at least this
// identity: identical aligned residue pairs over the longer of the native
// stretch they span and the shorter of the two chains (a native that holds a
// domain of the chain or lacks its loops still holds it; pairs strewn along an
// unrelated chain do not).
inline constexpr double siteIdentity = 0.5;
// Run chains this identical to each other (identical aligned pairs over the
// residues of the shorter) are equivalent: each may sit at the other's site.
inline constexpr double equivalentIdentity = 0.9;
// More mappings of equivalent chains than this: only the first are tried (each
// costs a reference and a measure per pose).
inline constexpr std::size_t mappingsTried = 24;

struct NativeSite {
    std::string nativeChain;
    std::vector<std::int32_t> residues;  // native residue indices, in file order
};

struct RunChain {
    bool ligand = false;
    std::string name;
    std::vector<std::int32_t> residues;  // residue indices in the receptor or the ligand
    std::int32_t group = 0;              // chains of one group are equivalent
    double bestIdentity = 0;             // with its site, or the best it found
    std::string bestNative{};            // the native chain of bestIdentity
};

struct NativeChains {
    std::vector<RunChain> chains;   // the receptor's chains, then the ligand's, in file order
    std::vector<NativeSite> sites;  // in the order run chains took them
    // Per mapping, per run chain: its site, -1 without one. The first mapping is
    // the one the alignments chose; the others exchange equivalent chains' sites.
    std::vector<std::vector<std::int32_t>> mappings;
    std::size_t mappingsFound = 0;     // before mappingsTried cut them
    std::vector<std::string> leftOut;  // native chains no run chain took, with their best identities
    bool holdsReceptor = false;        // some receptor chain has a site
    bool holdsLigand = false;
};

// The ligand's chains take sites first, then the receptor's, each the best
// free stretch of any native chain. Errors (status 1, naming nativeName and the
// chains with their best identities): a native that holds the receptor but no
// chain of the ligand.
NativeChains assignNativeChains(const Structure& rec, const Structure& lig, const Structure& native,
                                const std::string& nativeName);

// One mapping's atoms: per receptor and per ligand atom its native atom, -1 without.
struct ComplexMatch {
    std::vector<std::int32_t> recPartner, ligPartner;
    std::vector<std::int32_t> recResidueOf;  // per native residue: the receptor residue it is, -1 else
    std::vector<std::int32_t> ligResidueOf;  // per native residue: the ligand residue it is, -1 else
    std::vector<ChainAlignment> alignments;  // per run chain with a site, in chains order
    std::vector<bool> alignedLigand;         // per alignments entry: a ligand chain
    std::vector<double> identities;          // per alignments entry: identical pairs / the site's residues
};

// Residues paired as the chain and its site align, atoms by name within them
// (only atoms of the masks, each native atom with at most one run atom). More
// than allowedMismatches aligned pairs of other names in one chain fails, as
// for a native ligand; with exceeded given, sets it instead.
ComplexMatch matchMapping(const NativeChains& chains, std::size_t mapping, const Structure& rec,
                          const AtomMask& recAtoms, const Structure& lig, const AtomMask& ligAtoms,
                          const Structure& native, const AtomMask& nativeAtoms, const std::string& nativeName,
                          std::int32_t allowedMismatches, bool* exceeded = nullptr);

// "receptor A = native A 1-206, receptor B = native A 207-412": the equivalent chains' sites in one mapping.
std::string mappingText(const NativeChains& chains, std::size_t mapping, const Structure& native);

}  // namespace ostrel
