#pragma once
// Which (receptor residue, ligand residue) pairs have an atom pair under a
// query, once the receptor residues that can take part are known (the
// receptor side of an interface at a larger cutoff): a walk over residue
// spheres near those residues instead of the receptor's whole index.
#include <cstdint>
#include <span>
#include <vector>

#include "core/structure.h"
#include "geometry/pose_placement.h"
#include "search/contact_index.h"
#include "search/sphere_row.h"
#include "search/spheres.h"

namespace ostrel {

// Buffers reused from one query to the next.
struct ReceptorListScratch {
    SphereRow receptor, nearSegment, nearResidue;
};

// Every pair (r, l) with r in recList and an atom pair under the query, of
// the atoms that recMask (per receptor atom) and ligMask (per ligand atom)
// keep, sorted and without repeats. Every receptor residue with such a pair
// must be in recList. recSpheres and ligSpheres hold every atom of their
// residues (as computeResidueSpheres or the interface search's placed spheres
// give); they only let atoms be skipped, and any that cannot be trusted
// settle nothing. With a placement, lig is its placed copy and the atoms of a
// ligand residue are asked for before they are read; candidates, when given,
// are the only ligand residues (in record order) that may have an atom under
// the query of a receptor atom.
void residuePairsOfReceptorList(const Structure& rec, const SphereSet& recSpheres, const AtomMask& recMask,
                                std::span<const std::int32_t> recList, const Structure& lig,
                                const SphereSet& ligSpheres, const AtomMask& ligMask, ContactQuery query,
                                std::vector<ResiduePair>& pairs, ReceptorListScratch& scratch,
                                PosePlacement* placement = nullptr,
                                const std::vector<std::int32_t>* candidates = nullptr);

// One atom pair under a query: receptor atom, ligand atom, and their squared
// distance in double precision from the stored coordinates.
struct AtomPair {
    std::int32_t rec = 0;
    std::int32_t lig = 0;
    double squaredDistance = 0;
};

// The same walk, down to every atom pair under the query instead of the first
// of each residue pair: for what weighs each pair (energies, surfaces). The
// pairs come by ligand residue, ligand atom, then receptor residue and atom;
// the order depends on the inputs alone.
void atomPairsOfReceptorList(const Structure& rec, const SphereSet& recSpheres, const AtomMask& recMask,
                             std::span<const std::int32_t> recList, const Structure& lig, const SphereSet& ligSpheres,
                             const AtomMask& ligMask, ContactQuery query, std::vector<AtomPair>& pairs,
                             ReceptorListScratch& scratch, PosePlacement* placement = nullptr,
                             const std::vector<std::int32_t>* candidates = nullptr);

}  // namespace ostrel
