#pragma once
// The running terms of a pose's atom pairs within pairReach, weighed one by
// one in the pairs' order, and the same four pairs at a time in AVX2.
#include <cstddef>
#include <cstdint>

#include "score/pose_score.h"

namespace ostrel {

// One pass's running terms over the pairs within pairReach, in the pairs'
// order. add has no branch, so that a pair costs the same whatever rules it
// meets; its lists are grown by reserve beforehand.
struct PairWeigher {
    const PairAtom* recAtoms;
    const PairAtom* ligAtoms;
    double elec = 0, vdw = 0;
    std::size_t near = 0, overlaps = 0;
    // The lists' storage, as reserve left it.
    NearPair* nearPairs = nullptr;
    std::int32_t* overlapRec = nullptr;
    std::int32_t* overlapLig = nullptr;

    __attribute__((always_inline)) void add(std::int32_t ra, std::int32_t lb, double d2) {
        const PairAtom& pa = recAtoms[static_cast<std::size_t>(ra)];
        const PairAtom& pb = ligAtoms[static_cast<std::size_t>(lb)];
        const PairEnergy e = pairEnergyOf(pa.energy, pb.energy, d2);
        elec += e.elec;
        vdw += e.vdw;
        // The pairs within PRODIGY's reach, where every other rule lies, kept
        // for the rules' own pass, with the roles they pair (a donor with an
        // acceptor, a cation with an anion, either way).
        NearPair& np = nearPairs[near];
        np.residues = {pa.residue, pb.residue};
        np.squaredDistance = d2;
        np.matched = static_cast<std::uint32_t>(pa.roles) & pb.partnerRoles;
        near += static_cast<std::size_t>(d2 <= prodigyDistance * prodigyDistance);
        // A little beyond the two reaches: the points' single-precision test decides.
        const double overlap = pa.reach + pb.reach + 0.01;
        overlapRec[overlaps] = ra;
        overlapLig[overlaps] = lb;
        const bool kept = ((pa.exposed | pb.exposed) != 0) & (d2 < overlap * overlap);
        overlaps += static_cast<std::size_t>(kept);
    }

    // Room for count more pairs.
    void reserve(std::size_t count, ScoreWork& work) {
        if (overlaps + count > work.overlapRec.size()) [[unlikely]] {
            work.overlapRec.resize(2 * (overlaps + count));
            work.overlapLig.resize(work.overlapRec.size());
        }
        if (near + count > work.near.size()) [[unlikely]]
            work.near.resize(2 * (near + count));
        nearPairs = work.near.data();
        overlapRec = work.overlapRec.data();
        overlapLig = work.overlapLig.data();
    }
};

// Each pair of keys (ligand atom << 32 | receptor atom) with its squared
// distance, in order, weighed four at a time in AVX2 (each lane the very
// operations of add, each sum taken lane by lane in order): add's terms to the
// bit. Only where the CPU has AVX2 (cpuHasAvx2); the weigher has room for n pairs.
void weighPairsAvx2(PairWeigher& weigher, const std::uint64_t* keys, const double* squared, std::size_t n);

}  // namespace ostrel
