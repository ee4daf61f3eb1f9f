#pragma once
// The one exact answer to "which residues, or residue pairs, of the receptor and a
// placed ligand have an atom pair within d". The receptor never moves, so its
// atoms are put in a grid of cells once per run; every query then visits only the
// cells in reach of each ligand atom, and every pair it reports was decided by
// the consumer's own distance rule on the stored single-precision coordinates.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/structure.h"
#include "geometry/pose_placement.h"
#include "search/distance.h"
#include "search/spheres.h"

namespace ostrel {

enum class ContactRule {
    // sqrt((dx² + dy²) + dz²) in single precision, at most d: the interface search's rule.
    withinSingle,
    // dx² + dy² + dz² in double precision, strictly below d²: the rule DockQ counts by.
    closerSquaredDouble,
};

struct ContactQuery {
    float distance = 10.0f;  // Å; above the index's maxDistance too, at the cost of more cells
    ContactRule rule = ContactRule::withinSingle;
};

// Whether receptor atom a and ligand atom l are a pair under the query: the
// one decision every query of this layer takes.
inline bool pairUnder(ContactQuery query, float ax, float ay, float az, float lx, float ly, float lz) {
    if (query.rule == ContactRule::withinSingle) return atomDistance(ax - lx, ay - ly, az - lz) <= query.distance;
    const double dx = static_cast<double>(ax) - static_cast<double>(lx);
    const double dy = static_cast<double>(ay) - static_cast<double>(ly);
    const double dz = static_cast<double>(az) - static_cast<double>(lz);
    const double dd = static_cast<double>(query.distance);
    return dx * dx + dy * dy + dz * dz < dd * dd;
}

// Per atom: 1 takes part in the search, 0 is left out (one location per atom, say).
using AtomMask = std::vector<std::uint8_t>;

struct ContactIndex {
    float maxDistance = 0;  // Å, the distance the cells are sized for; a query may ask for any
    double origin[3] = {0, 0, 0};
    double cellSize = 1;
    std::int32_t dims[3] = {0, 0, 0};
    std::vector<std::int32_t> cellStart;  // cell c holds atoms [cellStart[c], cellStart[c + 1]) of the arrays below
    std::vector<float> x, y, z;           // the indexed receptor atoms, cell by cell
    std::vector<std::int32_t> residue;    // their residue index in the receptor
    std::int32_t nbRes = 0;
    SphereSet spheres;  // of every receptor residue (mask or not), and of runs of residues: for firstContacts
    SphereColumns residueColumns, segmentColumns;  // the same, four-wide
};

// The receptor's atoms (those of mask, when given) in cells sized for maxDistance (at most 100 Å).
ContactIndex makeContactIndex(const Structure& rec, float maxDistance, const AtomMask* mask = nullptr);

struct ResiduePair {
    std::int32_t rec = 0;  // residue index in the receptor
    std::int32_t lig = 0;  // residue index in the ligand
    friend bool operator==(const ResiduePair&, const ResiduePair&) = default;
    friend auto operator<=>(const ResiduePair&, const ResiduePair&) = default;
};

// Buffers reused from one query to the next.
struct ContactScratch {
    std::vector<std::uint64_t> seen;  // bit per (rec, lig) residue pair during a pair query
};

// recMark[r] (nbRes of the receptor) and ligMark[l] (nbRes of the ligand) set to 1
// for the residues with an atom pair under the query, 0 for the others. Either
// output may be null when the caller does not need that side.
void markResiduesInContact(const ContactIndex& index, const Structure& lig, ContactQuery query,
                           std::vector<std::uint8_t>* recMark, std::vector<std::uint8_t>* ligMark,
                           const AtomMask* ligMask = nullptr);

// Every (receptor residue, ligand residue) pair with an atom pair under the query,
// sorted and without repeats.
void residuePairsInContact(const ContactIndex& index, const Structure& lig, ContactQuery query,
                           std::vector<ResiduePair>& pairs, ContactScratch& scratch, const AtomMask* ligMask = nullptr);

// A ligand atom and the index of its residue.
struct LigandAtom {
    std::int32_t atom = 0;
    std::int32_t residue = 0;
};

// The same pairs for the listed ligand atoms only: a caller that has culled
// most of the ligand already pays nothing for the rest.
void residuePairsOfAtoms(const ContactIndex& index, const Structure& lig, ContactQuery query,
                         std::span<const LigandAtom> atoms, std::vector<ResiduePair>& pairs, ContactScratch& scratch);

// A ligand atom asked for the pairs of one query, the other or both.
struct TwoQueryAtom {
    std::int32_t atom = 0;
    std::int32_t residue = 0;
    bool first = false;   // asked for the first query's pairs
    bool second = false;  // and for the second's
};

// residuePairsOfAtoms for two queries in one walk over the candidate atoms:
// the atoms asked for first give firstPairs, those asked for second
// secondPairs, each by its query's own rule.
void residuePairsOfAtomsTwice(const ContactIndex& index, const Structure& lig, ContactQuery first, ContactQuery second,
                              std::span<const TwoQueryAtom> atoms, std::vector<ResiduePair>& firstPairs,
                              std::vector<ResiduePair>& secondPairs, ContactScratch& firstScratch,
                              ContactScratch& secondScratch);

// The interface search's first contact of one receptor residue: its
// lowest-numbered atom with a ligand atom within the cutoff (single-precision
// rule), and the earliest ligand residue with an atom within the cutoff of that atom.
struct FirstContact {
    std::int32_t atom = -1;     // receptor atom index; -1: no contact
    std::int32_t partner = -1;  // ligand residue index
};

// Buffers reused from one query to the next.
struct FirstContactScratch {
    struct Rows;
    std::unique_ptr<Rows> rows;
    std::vector<std::int32_t> contacted;   // the receptor residues with a first contact, in order
    const FirstContact* filled = nullptr;  // the first contacts the last call wrote, which nothing else changes
    FirstContactScratch();
    ~FirstContactScratch();
    FirstContactScratch(FirstContactScratch&&) noexcept;
    FirstContactScratch& operator=(FirstContactScratch&&) noexcept;
};

// first[r] for every receptor residue r, over every residue of both molecules.
// rec is the structure the index was made from; ligSpheres are the placed
// ligand's spheres (computePlacedSpheres), which only let atoms be skipped.
// With a placement, lig is its placed copy and the atoms of a ligand residue
// are asked for before they are read; without one every atom is placed.
// ligCandidates, when given, are the ligand residues (in record order) that
// may have an atom within the cutoff of the receptor; the others are passed over.
// Between two calls with the same scratch, first is changed by nothing else.
void firstContacts(const ContactIndex& index, const Structure& rec, const Structure& lig, const SphereSet& ligSpheres,
                   float cutoff, std::vector<FirstContact>& first, FirstContactScratch& scratch,
                   PosePlacement* placement = nullptr, const std::vector<std::int32_t>* ligCandidates = nullptr);

}  // namespace ostrel
