/*
 * Pairs the atoms of a ligand with those of a native structure, so that later measures can compare
 * like with like. matchNative settles which native chain goes with each ligand chain, then lists
 * both chains' residues, aligns their one-letter sequences and hands the pairs to
 * matchAlignedAtoms, which writes the partner of each matched atom. Residue lists and sequences
 * run in parallel, and the alignment's positions index both. A chain whose aligned residues differ
 * in name more often than allowed ends in an error, or in a flag when the caller gave one.
 */
#include "quality/native_match.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "quality/sequence_alignment.h"
#include "core/error.h"

namespace ostrel {

namespace {

// How many mismatches an error names before it counts the rest.
constexpr std::size_t mismatchesNamed = 3;

std::string chainList(const std::vector<std::string>& chains) {
    std::string list;
    for (const std::string& c : chains) list += (list.empty() ? "" : ", ") + chainLabel(c);
    return list;
}

// "PHE 2", "ALA 47A"
std::string residueLabel(const Residue& res) {
    return std::string(trimBlanks(res.resName.data())) + " " + std::string(trimBlanks(res.idRes.data()));
}

// Which native chain each ligand chain is compared with.
std::vector<std::string> pairChains(const std::vector<std::string>& ligChains,
                                    const std::vector<std::string>& nativeChains, const std::string& ligName,
                                    const std::string& nativeName) {
    // The native may hold more chains than the ligand; the extra ones are left out. Ligand A, B
    // with native A, B, C pairs A with A and B with B.
    const bool byLetter = std::all_of(ligChains.begin(), ligChains.end(), [&](const std::string& c) {
        return std::find(nativeChains.begin(), nativeChains.end(), c) != nativeChains.end();
    });
    // Entry c of the result belongs to entry c of ligChains, which matchNative relies on when it
    // walks both lists with one index.
    if (byLetter) return ligChains;
    // Reached when the letters differ, as with ligand B and native A: one chain on each side
    // leaves a single way to pair them.
    if (ligChains.size() == 1 && nativeChains.size() == 1) return nativeChains;
    fail(nativeName + ": its chains (" + chainList(nativeChains) + ") do not hold the chains of the ligand " + ligName +
         " (" + chainList(ligChains) +
         "), and the two are not one chain each: give the native the ligand's chain letters\n");
}

}  // namespace

// Indices are pushed in rising order, so the list keeps the file's order, which the sequence
// alignment depends on. A chain that is not there gives an empty list.
std::vector<std::int32_t> residuesOfChain(const Structure& pdb, const std::string& chain) {
    std::vector<std::int32_t> list;
    for (std::size_t r = 0; r < pdb.residues.size(); ++r) {
        if (chainName(pdb.residues[r]) == chain) list.push_back(static_cast<std::int32_t>(r));
    }
    return list;
}

// Letter k stands for residues[k]. The alignment's pairs are positions in this string and are used
// as positions in the residue list, so no residue may be skipped here.
std::string sequenceOf(const Structure& pdb, const std::vector<std::int32_t>& residues) {
    std::string s;
    s.reserve(residues.size());
    for (const std::int32_t r : residues) s += oneLetterCode(pdb.residues[static_cast<std::size_t>(r)].resName);
    return s;
}

// partner must already have an entry for each atom of mol; entries of unmatched atoms are left as
// they were. chain.mismatches is counted up from the value it comes with, so the caller starts it
// at 0.
std::int32_t matchAlignedAtoms(const Structure& mol, const AtomMask& molAtoms, const std::vector<std::int32_t>& molRes,
                               const Structure& native, const AtomMask& nativeAtoms,
                               const std::vector<std::int32_t>& nativeRes, const Alignment& alignment,
                               const MatchSide& side, ChainAlignment& chain, std::vector<std::int32_t>& partner) {
    std::string named;
    std::int32_t matched = 0;
    for (const AlignedPair& p : alignment.pairs) {
        // A pair holds positions in the residue lists, not residue indices: with molRes {40, 41,
        // 42}, first = 1 means residue 41.
        const Residue& l = mol.residues[static_cast<std::size_t>(molRes[static_cast<std::size_t>(p.first)])];
        const Residue& n = native.residues[static_cast<std::size_t>(nativeRes[static_cast<std::size_t>(p.second)])];
        // Full residue names are compared, not the letters that were aligned. A mismatch is
        // counted but does not end the pair: atoms whose names occur in both residues still match
        // below.
        if (trimBlanks(l.resName.data()) != trimBlanks(n.resName.data())) {
            // Tested before the count goes up, so mismatches 0, 1 and 2 get named and the fourth
            // is just counted.
            if (static_cast<std::size_t>(chain.mismatches) < mismatchesNamed) {
                named += (named.empty() ? "" : ", ") + std::string(side.what) + " " + residueLabel(l) +
                         " with native " + residueLabel(n);
            }
            ++chain.mismatches;
        }
        for (std::int32_t a = l.firstAtom; a < l.firstAtom + l.nbAtom; ++a) {
            const std::size_t ai = static_cast<std::size_t>(a);
            if (molAtoms[ai] == 0) continue;
            for (std::int32_t b = n.firstAtom; b < n.firstAtom + n.nbAtom; ++b) {
                const std::size_t bi = static_cast<std::size_t>(b);
                // The masks keep one atom per name in a residue.
                if (nativeAtoms[bi] == 0 || std::strcmp(mol.atomName[ai].data(), native.atomName[bi].data()) != 0) {
                    continue;
                }
                partner[ai] = b;
                ++matched;
                break;
            }
        }
    }
    // Exactly the allowed number still passes. With a flag given, the partners found so far stay
    // written and their count is returned, so it is for the caller to look at the flag.
    if (chain.mismatches > side.allowedMismatches && side.exceeded != nullptr) {
        *side.exceeded = true;
    } else if (chain.mismatches > side.allowedMismatches) {
        // Five mismatches leave 5 - 3 = 2 for "and 2 more"; two leave 2 - 2 = 0 and no such
        // ending. The min keeps the unsigned subtraction from wrapping below zero.
        const std::size_t rest = static_cast<std::size_t>(chain.mismatches) -
                                 std::min(static_cast<std::size_t>(chain.mismatches), mismatchesNamed);
        const std::string what = side.what;
        const std::string differ =
            chain.mismatches == 1
                ? "1 aligned residue has another name than the " + what + "'s"
                : std::to_string(chain.mismatches) + " aligned residues have other names than the " + what + "'s";
        fail(side.nativeName + ": chain " + chainLabel(chain.nativeChain) + ", aligned with chain " +
             chainLabel(chain.ligandChain) + " of the " + what + ": " + differ + ", more than -allowedMismatches " +
             std::to_string(side.allowedMismatches) + " allows: " + named +
             (rest > 0 ? ", and " + std::to_string(rest) + " more" : "") + "\n");
    }
    return matched;
}

NativeMatch matchNative(const Structure& lig, const AtomMask& ligAtoms, const std::string& ligName,
                        const Structure& native, const AtomMask& nativeAtoms, const std::string& nativeName,
                        std::int32_t allowedMismatches) {
    NativeMatch match;
    // Atoms outside the mask, in unaligned residues or without a namesake keep this -1.
    match.partner.assign(static_cast<std::size_t>(lig.nbAtom), -1);
    for (const std::uint8_t kept : ligAtoms) match.ligandAtoms += kept != 0 ? 1 : 0;
    const std::vector<std::string> ligChains = chainNames(lig);
    const std::vector<std::string> nativeChains = pairChains(ligChains, chainNames(native), ligName, nativeName);
    const MatchSide side{"ligand", nativeName, allowedMismatches};
    for (std::size_t c = 0; c < ligChains.size(); ++c) {
        const std::vector<std::int32_t> ligRes = residuesOfChain(lig, ligChains[c]);
        const std::vector<std::int32_t> nativeRes = residuesOfChain(native, nativeChains[c]);
        const Alignment alignment = alignGlobal(sequenceOf(lig, ligRes), sequenceOf(native, nativeRes));
        // Mismatches start at 0 for each chain, so the allowance holds per chain and not for the
        // whole ligand. matchAlignedAtoms fills the count in, hence the push_back after it.
        ChainAlignment chain{ligChains[c],
                             nativeChains[c],
                             static_cast<std::int32_t>(ligRes.size()),
                             static_cast<std::int32_t>(nativeRes.size()),
                             static_cast<std::int32_t>(alignment.pairs.size()),
                             0};
        match.matchedAtoms += matchAlignedAtoms(lig, ligAtoms, ligRes, native, nativeAtoms, nativeRes, alignment, side,
                                                chain, match.partner);
        match.chains.push_back(chain);
    }
    return match;
}

}  // namespace ostrel
