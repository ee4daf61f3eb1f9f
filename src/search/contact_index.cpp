/*
 * Sorts the receptor's atoms into a uniform grid once, then answers contact queries for a placed
 * ligand by visiting only the cells around each ligand atom. The grid merely proposes candidates;
 * the distance rule on the stored coordinates decides each pair, so cell size and reach affect
 * cost as long as the reach is wide enough. Pair queries run the accepted pairs through a bitmap
 * in the caller's scratch, which drops repeats and must be all zero again when the query ends. The
 * index is only read after it is built, while scratch and output vectors are changed by each
 * query.
 */
#include "search/contact_index.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <limits>
#include <new>

#include "core/error.h"
#include "search/distance.h"

namespace ostrel {

namespace {

// Cells per axis at most: a structure with atoms far apart gets larger cells
// rather than a grid that outgrows memory.
constexpr double maxCellsPerAxis = 128;

// Reach of a query, widened beyond every rounding of either rule: a pair that a
// rule accepts lies at most d (1 + 2^-21) apart per axis in exact arithmetic.
double queryReach(float d) { return static_cast<double>(d) * (1 + 1e-5) + 1e-6; }

std::int32_t cellOf(double v, double origin, double size, std::int32_t dim) {
    const double c = std::floor((v - origin) / size);
    if (!(c > 0)) return 0;  // also NaN
    return c >= dim - 1 ? dim - 1 : static_cast<std::int32_t>(c);
}

bool finite(float x, float y, float z) { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }

bool accepts(ContactRule rule, float d, float ax, float ay, float az, float lx, float ly, float lz) {
    return pairUnder({d, rule}, ax, ay, az, lx, ly, lz);
}

// Calls visit(i) for every indexed atom i in the cells within reach of (lx, ly,
// lz); visit returns true to skip the rest.
template <typename Visit>
void forEachCandidateOfAtom(const ContactIndex& index, double reach, float lx, float ly, float lz, Visit&& visit) {
    // A coordinate that is NaN or infinite can't satisfy either rule, and NaN would slip through
    // the range test below and be sent to cell 0.
    if (!finite(lx, ly, lz)) return;
    const double s = index.cellSize;
    const std::int32_t ny = index.dims[1], nz = index.dims[2];
    const double p[3] = {static_cast<double>(lx), static_cast<double>(ly), static_cast<double>(lz)};
    std::int32_t lo[3], hi[3];
    for (int k = 0; k < 3; ++k) {
        const double top = index.origin[k] + s * index.dims[k];
        // cellOf clamps, so without this test a ligand atom far from the grid would still walk the
        // cells at its border and reject their atoms one by one.
        if (p[k] + reach < index.origin[k] || p[k] - reach > top) return;
        // Atoms were placed with the same cellOf, which never decreases as v grows, so an atom
        // whose coordinate lies between p - reach and p + reach has its cell between lo and hi.
        lo[k] = cellOf(p[k] - reach, index.origin[k], s, index.dims[k]);
        hi[k] = cellOf(p[k] + reach, index.origin[k], s, index.dims[k]);
    }
    for (std::int32_t cx = lo[0]; cx <= hi[0]; ++cx) {
        for (std::int32_t cy = lo[1]; cy <= hi[1]; ++cy) {
            const std::size_t row =
                (static_cast<std::size_t>(cx) * static_cast<std::size_t>(ny) + static_cast<std::size_t>(cy)) *
                static_cast<std::size_t>(nz);
            // z is the fastest running index, so the cells lo[2] to hi[2] of one (cx, cy) row are
            // neighbours and their atoms form a single run. With ny = 4 and nz = 5, cx = 1 and cy
            // = 2 give row 30; z cells 1 to 3 are then read from cellStart[31] up to
            // cellStart[34].
            const std::int32_t begin = index.cellStart[row + static_cast<std::size_t>(lo[2])];
            const std::int32_t end = index.cellStart[row + static_cast<std::size_t>(hi[2]) + 1];
            for (std::int32_t i = begin; i < end; ++i) {
                if (visit(static_cast<std::size_t>(i))) return;
            }
        }
    }
}

// Calls visit(receptor residue, l) for every accepted pair of ligand atom
// (lx, ly, lz) with a receptor atom; visit returns true to skip the rest.
template <typename Visit>
void forEachContactOfAtom(const ContactIndex& index, float d, double reach, float lx, float ly, float lz,
                          std::int32_t l, ContactRule rule, Visit& visit) {
    // A rejected atom yields false and the walk goes on; only the visitor's own true, given for an
    // accepted pair, can end it.
    forEachCandidateOfAtom(index, reach, lx, ly, lz, [&](std::size_t i) {
        return accepts(rule, d, index.x[i], index.y[i], index.z[i], lx, ly, lz) && visit(index.residue[i], l);
    });
}

// Calls visit(receptor residue, ligand residue) for every accepted atom pair,
// ligand atoms in file order; visit returns true to skip the rest of that
// ligand atom's receptor atoms.
template <typename Visit>
void forEachContact(const ContactIndex& index, const Structure& lig, ContactQuery query, const AtomMask* ligMask,
                    Visit visit) {
    // An index without atoms has zero dims and an empty cellStart, which the cell walk must not
    // read.
    if (index.x.empty()) return;
    const float d = query.distance;  // any distance: the cells visited follow its reach
    const double reach = queryReach(d);
    for (std::int32_t l = 0; l < static_cast<std::int32_t>(lig.residues.size()); ++l) {
        const Residue& res = lig.residues[static_cast<std::size_t>(l)];
        for (std::int32_t a = res.firstAtom; a < res.firstAtom + res.nbAtom; ++a) {
            const std::size_t ai = static_cast<std::size_t>(a);
            if (ligMask != nullptr && (*ligMask)[ai] == 0) continue;
            forEachContactOfAtom(index, d, reach, lig.x[ai], lig.y[ai], lig.z[ai], l, query.rule, visit);
        }
    }
}

// Every pair visit found, once, sorted; seen is left all zero.
class PairCollector {
public:
    // One bit per residue pair, rounded up to whole words: 3 receptor residues and 50 ligand
    // residues need 150 bits, so 3 words.
    PairCollector(std::vector<ResiduePair>& pairs, ContactScratch& scratch, std::size_t nbLig, std::int32_t nbRec)
        : pairs_(pairs), scratch_(scratch), nbLig_(nbLig) {
        pairs_.clear();
        const std::size_t bits = static_cast<std::size_t>(nbRec) * nbLig;
        // resize zeroes only the words it adds. Those already there must have been left zero by
        // the previous finish, or pairs would be taken for already seen and lost.
        scratch_.seen.resize((bits + 63) / 64);
    }
    // With nbLig_ = 50, the pair (2, 10) is bit 110, so bit 46 of word 1. The result is false even
    // for a repeat, because later atoms in the walk may belong to another receptor residue.
    bool operator()(std::int32_t r, std::int32_t l) {
        const std::size_t bit = static_cast<std::size_t>(r) * nbLig_ + static_cast<std::size_t>(l);
        std::uint64_t& word = scratch_.seen[bit / 64];
        const std::uint64_t one = std::uint64_t{1} << (bit % 64);
        if ((word & one) == 0) {
            word |= one;
            pairs_.push_back({r, l});
        }
        return false;
    }
    // Clears the bitmap through the pairs themselves, so the cost follows the number of pairs and
    // not the size of the bitmap. Zeroing a whole word is enough, as every bit set in it belongs
    // to some pair in the list. Must be called once the walk is over, before the caller changes
    // pairs.
    void finish() {
        for (const ResiduePair& p : pairs_) {
            const std::size_t bit = static_cast<std::size_t>(p.rec) * nbLig_ + static_cast<std::size_t>(p.lig);
            scratch_.seen[bit / 64] = 0;
        }
        std::sort(pairs_.begin(), pairs_.end());
    }

private:
    std::vector<ResiduePair>& pairs_;
    ContactScratch& scratch_;
    std::size_t nbLig_;
};

}  // namespace

// Builds the grid by a counting sort: bound the kept atoms, choose the cell size, count atoms per
// cell, turn counts into starts, then copy each atom to its slot. A mask, when given, is indexed
// by receptor atom and must cover every atom of the residues.
ContactIndex makeContactIndex(const Structure& rec, float maxDistance, const AtomMask* mask) {
    try {
        ContactIndex index;
        index.maxDistance = std::clamp(maxDistance, 0.0f, 100.0f);
        index.nbRes = static_cast<std::int32_t>(rec.residues.size());
        double lo[3] = {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
                        std::numeric_limits<double>::infinity()};
        double hi[3] = {-lo[0], -lo[1], -lo[2]};
        std::vector<std::int32_t> atoms, atomResidue;
        for (std::int32_t r = 0; r < index.nbRes; ++r) {
            const Residue& res = rec.residues[static_cast<std::size_t>(r)];
            for (std::int32_t a = res.firstAtom; a < res.firstAtom + res.nbAtom; ++a) {
                const std::size_t ai = static_cast<std::size_t>(a);
                if (mask != nullptr && (*mask)[ai] == 0) continue;
                if (!finite(rec.x[ai], rec.y[ai], rec.z[ai])) continue;  // never within any distance
                const double p[3] = {static_cast<double>(rec.x[ai]), static_cast<double>(rec.y[ai]),
                                     static_cast<double>(rec.z[ai])};
                for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], p[k]), hi[k] = std::max(hi[k], p[k]);
                atoms.push_back(a);
                atomResidue.push_back(r);
            }
        }
        // Done before the early return below and on the whole receptor, so the spheres exist even
        // when the mask leaves no atom to index.
        computeResidueSpheres(rec, index.spheres);
        index.residueColumns = columnsOf(index.spheres.spheres);
        index.segmentColumns = columnsOf(index.spheres.segments);
        // The bounds are still infinite here and can't size a grid. The queries recognise this
        // case by the empty x.
        if (atoms.empty()) return index;
        // Cells of about half the largest distance: a query visits a few cells per axis.
        double size = std::max(static_cast<double>(index.maxDistance) / 2, 2.0);
        // For a maxDistance of 10 the cells start at 5; an extent of 1000 along one axis raises
        // them to 1000 / 128 = 7.8125 on all three axes.
        for (int k = 0; k < 3; ++k) size = std::max(size, (hi[k] - lo[k]) / maxCellsPerAxis);
        index.cellSize = size;
        std::size_t cells = 1;
        for (int k = 0; k < 3; ++k) {
            index.origin[k] = lo[k];
            // The extra cell takes the atom at the upper bound: an extent of 20 with cells of 5
            // gives 5 cells, and the atom at 20 falls in cell 4.
            index.dims[k] = static_cast<std::int32_t>(std::floor((hi[k] - lo[k]) / size)) + 1;
            cells *= static_cast<std::size_t>(index.dims[k]);
        }
        std::vector<std::size_t> cellOfAtom(atoms.size());
        index.cellStart.assign(cells + 1, 0);
        for (std::size_t i = 0; i < atoms.size(); ++i) {
            const std::size_t ai = static_cast<std::size_t>(atoms[i]);
            const double p[3] = {static_cast<double>(rec.x[ai]), static_cast<double>(rec.y[ai]),
                                 static_cast<double>(rec.z[ai])};
            std::size_t c = 0;
            for (int k = 0; k < 3; ++k) {
                // Combines the axes in x, y, z order, the same numbering that
                // forEachCandidateOfAtom uses for its rows; the two must change together.
                c = c * static_cast<std::size_t>(index.dims[k]) +
                    static_cast<std::size_t>(cellOf(p[k], index.origin[k], size, index.dims[k]));
            }
            cellOfAtom[i] = c;
            // Counted one place further on, so that the running sum leaves the start of cell c at
            // c and its end at c + 1.
            ++index.cellStart[c + 1];
        }
        // Counts of 2, 0 and 3 are held as 0, 2, 0, 3 and become 0, 2, 2, 5: cell 1 is empty and
        // cell 2 holds atoms 2 to 4.
        for (std::size_t c = 0; c < cells; ++c) index.cellStart[c + 1] += index.cellStart[c];
        // The next free slot of each cell. It is a copy because the placing loop advances it,
        // while cellStart has to keep the starts.
        std::vector<std::int32_t> fill(index.cellStart.begin(), index.cellStart.end() - 1);
        index.x.resize(atoms.size()), index.y.resize(atoms.size()), index.z.resize(atoms.size());
        index.residue.resize(atoms.size());
        // Atoms keep their file order within a cell.
        for (std::size_t i = 0; i < atoms.size(); ++i) {
            const std::size_t to = static_cast<std::size_t>(fill[cellOfAtom[i]]++);
            const std::size_t ai = static_cast<std::size_t>(atoms[i]);
            index.x[to] = rec.x[ai], index.y[to] = rec.y[ai], index.z[to] = rec.z[ai];
            index.residue[to] = atomResidue[i];
        }
        return index;
    } catch (const std::bad_alloc&) {
        failSystem("malloc", ENOMEM);
    }
}

void markResiduesInContact(const ContactIndex& index, const Structure& lig, ContactQuery query,
                           std::vector<std::uint8_t>* recMark, std::vector<std::uint8_t>* ligMark,
                           const AtomMask* ligMask) {
    if (recMark != nullptr) recMark->assign(static_cast<std::size_t>(index.nbRes), 0);
    if (ligMark != nullptr) ligMark->assign(lig.residues.size(), 0);
    if (recMark == nullptr && ligMark == nullptr) return;
    forEachContact(index, lig, query, ligMask, [&](std::int32_t r, std::int32_t l) {
        if (ligMark != nullptr) (*ligMark)[static_cast<std::size_t>(l)] = 1;
        // With no receptor marks wanted, one accepted pair settles this ligand atom, so true ends
        // its walk. When they are wanted, every candidate must be seen, since each may mark a
        // different receptor residue.
        if (recMark == nullptr) return true;  // this ligand atom has told all it can
        (*recMark)[static_cast<std::size_t>(r)] = 1;
        return false;
    });
}

void residuePairsInContact(const ContactIndex& index, const Structure& lig, ContactQuery query,
                           std::vector<ResiduePair>& pairs, ContactScratch& scratch, const AtomMask* ligMask) {
    PairCollector collect(pairs, scratch, lig.residues.size(), index.nbRes);
    forEachContact(index, lig, query, ligMask, [&](std::int32_t r, std::int32_t l) { return collect(r, l); });
    collect.finish();
}

// The order of atoms and any repeats among them don't affect the result, as the collector removes
// duplicates and sorts. Each residue must be a valid index into the ligand's residues, because it
// selects the bit in the bitmap.
void residuePairsOfAtoms(const ContactIndex& index, const Structure& lig, ContactQuery query,
                         std::span<const LigandAtom> atoms, std::vector<ResiduePair>& pairs, ContactScratch& scratch) {
    PairCollector collect(pairs, scratch, lig.residues.size(), index.nbRes);
    if (!index.x.empty()) {
        const double reach = queryReach(query.distance);
        for (const LigandAtom& a : atoms) {
            const std::size_t ai = static_cast<std::size_t>(a.atom);
            forEachContactOfAtom(index, query.distance, reach, lig.x[ai], lig.y[ai], lig.z[ai], a.residue, query.rule,
                                 collect);
        }
    }
    // Runs for an empty index too; pairs was cleared by the constructor and so comes back empty.
    collect.finish();
}

// The two scratches must be distinct objects, and so must the two pair vectors: both collectors
// are live during the walk, and with a shared bitmap a pair found for one query would be dropped
// from the other.
void residuePairsOfAtomsTwice(const ContactIndex& index, const Structure& lig, ContactQuery first, ContactQuery second,
                              std::span<const TwoQueryAtom> atoms, std::vector<ResiduePair>& firstPairs,
                              std::vector<ResiduePair>& secondPairs, ContactScratch& firstScratch,
                              ContactScratch& secondScratch) {
    PairCollector collectFirst(firstPairs, firstScratch, lig.residues.size(), index.nbRes);
    PairCollector collectSecond(secondPairs, secondScratch, lig.residues.size(), index.nbRes);
    if (!index.x.empty()) {
        const double firstReach = queryReach(first.distance), secondReach = queryReach(second.distance);
        // Both strictly under in double: one squared distance serves both tests,
        // the very sum pairUnder takes.
        const bool squared =
            first.rule == ContactRule::closerSquaredDouble && second.rule == ContactRule::closerSquaredDouble;
        const double firstSquare = static_cast<double>(first.distance) * static_cast<double>(first.distance);
        const double secondSquare = static_cast<double>(second.distance) * static_cast<double>(second.distance);
        for (const TwoQueryAtom& a : atoms) {
            if (!a.first && !a.second) continue;
            const std::size_t ai = static_cast<std::size_t>(a.atom);
            const float lx = lig.x[ai], ly = lig.y[ai], lz = lig.z[ai];
            // An atom asked for both queries is walked once with the larger reach; the tests below
            // turn away the extra candidates for the shorter query.
            const double reach = !a.first ? secondReach : !a.second ? firstReach : std::max(firstReach, secondReach);
            const std::int32_t l = a.residue;
            if (squared) {
                const double px = static_cast<double>(lx), py = static_cast<double>(ly), pz = static_cast<double>(lz);
                // An atom asked for one query only tests against the other's square never.
                const double firstUnder = a.first ? firstSquare : -1.0, secondUnder = a.second ? secondSquare : -1.0;
                // A squared distance is never negative, so -1 switches a query off. For distances
                // 5 and 10, both asked, the limits are 25 and 100: a dd of 64 passes the common
                // test at 100, fails the first and is collected for the second. Asked for the
                // first only, the common limit is 25.
                const double either = std::max(firstUnder, secondUnder);
                forEachCandidateOfAtom(index, reach, lx, ly, lz, [&](std::size_t i) {
                    const double dx = static_cast<double>(index.x[i]) - px;
                    const double dy = static_cast<double>(index.y[i]) - py;
                    const double dz = static_cast<double>(index.z[i]) - pz;
                    const double dd = dx * dx + dy * dy + dz * dz;
                    if (!(dd < either)) return false;
                    if (dd < firstUnder) collectFirst(index.residue[i], l);
                    if (dd < secondUnder) collectSecond(index.residue[i], l);
                    return false;
                });
            } else {
                // With any other combination of rules, one squared distance can't stand for both
                // tests, so each query decides by its own pairUnder.
                forEachCandidateOfAtom(index, reach, lx, ly, lz, [&](std::size_t i) {
                    if (a.first && pairUnder(first, index.x[i], index.y[i], index.z[i], lx, ly, lz)) {
                        collectFirst(index.residue[i], l);
                    }
                    if (a.second && pairUnder(second, index.x[i], index.y[i], index.z[i], lx, ly, lz)) {
                        collectSecond(index.residue[i], l);
                    }
                    return false;
                });
            }
        }
    }
    collectFirst.finish();
    collectSecond.finish();
}

}  // namespace ostrel
