/*
 * Narrows a placed ligand down to the atoms that may lie within a distance of the receptor, by
 * looking points up in grids of cubes instead of measuring against receptor atoms.
 * makeNearResidues and then makeNearGroups prepare the grids and reference points once from the
 * ligand as read; the nearLigandAtoms overloads run per pose, from coarse tests to fine ones. Each
 * distance is widened by the size of what the tested point stands for and by a rounding margin, so
 * the atoms returned are candidates and the exact distance still has to be measured.
 */
#include "contacts/near_grid.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <limits>
#include <new>

#include "core/allocate.h"
#include "core/error.h"

namespace ostrel {

namespace {

constexpr double cellsPerAxis = 200;  // at most, whatever the receptor's size

}  // namespace

// Takes the box around the selected receptor atoms, grows it by reach on every side and marks each
// cube whose centre is near enough to an atom. recOne selects the atoms by nonzero entries.
NearGrid makeNearGrid(const Structure& rec, const AtomMask& recOne, double reach, double smallestCell) {
    try {
        NearGrid grid;
        double lo[3] = {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
                        std::numeric_limits<double>::infinity()};
        // The box starts inside out, so the first selected atom sets both ends. With no atom it
        // stays that way, which the test after the loop detects.
        double hi[3] = {-lo[0], -lo[1], -lo[2]};
        for (std::size_t a = 0; a < recOne.size(); ++a) {
            if (recOne[a] == 0) continue;
            const double p[3] = {static_cast<double>(rec.x[a]), static_cast<double>(rec.y[a]),
                                 static_cast<double>(rec.z[a])};
            for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], p[k]), hi[k] = std::max(hi[k], p[k]);
        }
        if (!(lo[0] <= hi[0])) return grid;  // no atom: nothing is near
        // Written as a negation so that a NaN reach also ends up here instead of in the cube
        // arithmetic.
        if (!(reach < 90)) {
            grid.everywhere = true;
            return grid;
        }
        double cell = smallestCell;
        // Larger receptors get larger cubes, which bounds the memory. A receptor 480 Å long with a
        // reach of 10 Å spans 500 Å and needs cubes of at least 2.5 Å.
        for (int k = 0; k < 3; ++k) cell = std::max(cell, (hi[k] - lo[k] + 2 * reach) / cellsPerAxis);
        // No point of a cube is farther than this from its centre. If an atom is within reach of
        // such a point, it is within reach + halfDiagonal of the centre, so testing the centre is
        // enough for the whole cube.
        const double halfDiagonal = cell * std::sqrt(3.0) / 2;
        grid.cell = cell;
        std::size_t cubes = 1;
        for (int k = 0; k < 3; ++k) {
            grid.origin[k] = lo[k] - reach;
            // The extra cube covers the upper edge. A span of 10 Å with 2.5 Å cubes gives 4 + 1 =
            // 5, and a point exactly 10 Å above the origin falls in the fifth.
            grid.dims[k] = static_cast<std::int32_t>(std::ceil((hi[k] - lo[k] + 2 * reach) / cell)) + 1;
            cubes *= static_cast<std::size_t>(grid.dims[k]);
        }
        grid.near.assign(cubes, 0);

        // The cube centres of one x-slab at a time, each a one-atom residue,
        // asked a little farther than needed for their rounding to single precision.
        double magnitude = 0;
        for (int k = 0; k < 3; ++k) magnitude = std::max({magnitude, std::fabs(lo[k]), std::fabs(hi[k])});
        const double rounding = 0.01 + 1e-6 * (magnitude + 2 * reach);
        // The cast to float may round down, so nextafter moves up by one step to keep the distance
        // from falling short.
        const float asked = std::nextafter(static_cast<float>(reach + halfDiagonal + rounding), 200.0f);
        // A reach just under 90 can still get here: 89.9 Å with 12 Å cubes adds a half-diagonal of
        // 10.4 Å and passes 100.
        if (!(asked < 100.0f)) {
            grid.everywhere = true;
            return grid;
        }
        const ContactIndex index = makeContactIndex(rec, asked, &recOne);
        // Working slab by slab keeps the probe structure at dims[1] * dims[2] points instead of
        // the whole grid.
        const std::size_t slab = static_cast<std::size_t>(grid.dims[1]) * static_cast<std::size_t>(grid.dims[2]);
        Structure probe = allocate_pdb(static_cast<std::int32_t>(slab));
        probe.nbAtom = static_cast<std::int32_t>(slab);
        probe.x.resize(slab), probe.y.resize(slab), probe.z.resize(slab);
        for (std::size_t i = 0; i < slab; ++i) {
            probe.residues[i].firstAtom = static_cast<std::int32_t>(i);
            probe.residues[i].nbAtom = 1;
        }
        std::vector<std::uint8_t> marks;
        for (std::int32_t cx = 0; cx < grid.dims[0]; ++cx) {
            std::size_t i = 0;
            for (std::int32_t cy = 0; cy < grid.dims[1]; ++cy) {
                for (std::int32_t cz = 0; cz < grid.dims[2]; ++cz, ++i) {
                    probe.x[i] = static_cast<float>(grid.origin[0] + (cx + 0.5) * cell);
                    probe.y[i] = static_cast<float>(grid.origin[1] + (cy + 0.5) * cell);
                    probe.z[i] = static_cast<float>(grid.origin[2] + (cz + 0.5) * cell);
                }
            }
            markResiduesInContact(index, probe, {asked, ContactRule::closerSquaredDouble}, nullptr, &marks);
            // Each probe point is its own residue, so the marks are one per cube, with z running
            // fastest. For dims 5, 4, 3 the cube (2, 1, 2) is mark 5 of the slab that starts at
            // 24, hence entry 29.
            std::copy(marks.begin(), marks.end(), grid.near.begin() + static_cast<std::ptrdiff_t>(cx * slab));
        }
        return grid;
    } catch (const std::bad_alloc&) {
        failSystem("malloc", ENOMEM);
    }
}

namespace {

double pointDistance(const Structure& p, std::size_t a, const double (&to)[3]) {
    const double dx = static_cast<double>(p.x[a]) - to[0];
    const double dy = static_cast<double>(p.y[a]) - to[1];
    const double dz = static_cast<double>(p.z[a]) - to[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Covers every atom, masked or not. It scales the margins, because single-precision rounding grows
// with the size of the coordinates.
double largestMagnitude(const Structure& p) {
    double m = 0;
    for (std::size_t a = 0; a < p.x.size(); ++a) {
        m = std::max({m, std::fabs(static_cast<double>(p.x[a])), std::fabs(static_cast<double>(p.y[a])),
                      std::fabs(static_cast<double>(p.z[a]))});
    }
    return m;
}

}  // namespace

// Picks one atom per ligand residue to stand for it, and finds the largest distance from such an
// atom to a selected atom of its residue. Rigid placement keeps these lengths, so a residue whose
// representative is farther than distance + largest from the receptor has no atom within distance.
// For 5 Å, a largest of 4.2 Å and coordinates up to 100 Å, the residue grid reaches 5 + 4.2 +
// 0.011 = 9.211 Å.
NearResidues makeNearResidues(const Structure& rec, const AtomMask& recMask, const Structure& lig,
                              const AtomMask& ligMask, double distance) {
    try {
        const double margin = 0.01 + 1e-5 * std::max(largestMagnitude(rec), largestMagnitude(lig));  // Å
        NearResidues near;
        near.representative.assign(lig.residues.size(), -1);
        double largest = 0;
        for (std::size_t r = 0; r < lig.residues.size(); ++r) {
            const Residue& res = lig.residues[r];
            double mean[3] = {0, 0, 0};
            double count = 0;
            for (std::int32_t a = res.firstAtom; a < res.firstAtom + res.nbAtom; ++a) {
                const std::size_t ai = static_cast<std::size_t>(a);
                if (ligMask[ai] == 0) continue;
                mean[0] += static_cast<double>(lig.x[ai]), mean[1] += static_cast<double>(lig.y[ai]);
                mean[2] += static_cast<double>(lig.z[ai]), count += 1;
            }
            // Such a residue keeps -1 and gets no entry in representatives, so the two lists are
            // indexed differently.
            if (count == 0) continue;
            for (double& v : mean) v /= count;
            std::size_t chosen = 0;
            // A real atom is chosen, not the mean itself, so that its position can be read from a
            // placed structure by index. On a tie the lower index wins.
            double nearest = std::numeric_limits<double>::infinity();
            for (std::int32_t a = res.firstAtom; a < res.firstAtom + res.nbAtom; ++a) {
                const std::size_t ai = static_cast<std::size_t>(a);
                if (ligMask[ai] == 0) continue;
                const double d = pointDistance(lig, ai, mean);
                if (d < nearest) nearest = d, chosen = ai;
            }
            near.representative[r] = static_cast<std::int32_t>(chosen);
            near.representatives.push_back(static_cast<std::int32_t>(chosen));
            const double at[3] = {static_cast<double>(lig.x[chosen]), static_cast<double>(lig.y[chosen]),
                                  static_cast<double>(lig.z[chosen])};
            // Measured from the chosen atom, not from the mean, because that atom is the point
            // looked up later. One maximum over all residues lets a single grid serve them all.
            for (std::int32_t a = res.firstAtom; a < res.firstAtom + res.nbAtom; ++a) {
                const std::size_t ai = static_cast<std::size_t>(a);
                if (ligMask[ai] != 0) largest = std::max(largest, pointDistance(lig, ai, at));
            }
        }
        gatherPoints(lig, near.representatives, near.representativesRead);
        near.residueGrid = makeNearGrid(rec, recMask, distance + largest + margin);
        near.atomGrid = makeNearGrid(rec, recMask, distance + margin);
        return near;
    } catch (const std::bad_alloc&) {
        failSystem("malloc", ENOMEM);
    }
}

// Without a placement, placed must already hold the pose's coordinates. With one, only the
// representatives are placed at first, and the atoms of a residue follow once it passes the coarse
// test; placed must then be the structure that the placement fills.
void nearLigandAtoms(const NearResidues& near, const Structure& placed, const AtomMask& ligMask,
                     std::vector<LigandAtom>& atoms, PosePlacement* placement, PointColumns* representatives) {
    atoms.clear();
    PointColumns own;
    PointColumns& reps = representatives != nullptr ? *representatives : own;
    if (placement != nullptr) {
        placement->placeCopies(near.representativesRead, reps);
    } else {
        gatherPoints(placed, near.representatives, reps);
    }
    std::size_t k = 0;  // the representative's place in reps
    for (std::size_t r = 0; r < placed.residues.size(); ++r) {
        if (near.representative[r] < 0) continue;
        // Has to advance before the grid test, even for residues that are then skipped. With
        // representative {12, -1, 30}, residue 2 is at place 1 in reps.
        const std::size_t p = k++;
        if (!mayBeNear(near.residueGrid, reps.x[p], reps.y[p], reps.z[p])) continue;
        // Must come before the atom loop, which reads this residue's coordinates from placed.
        if (placement != nullptr) placement->residue(static_cast<std::int32_t>(r));
        const Residue& res = placed.residues[r];
        for (std::int32_t a = res.firstAtom; a < res.firstAtom + res.nbAtom; ++a) {
            const std::size_t ai = static_cast<std::size_t>(a);
            if (ligMask[ai] != 0 && mayBeNear(near.atomGrid, placed.x[ai], placed.y[ai], placed.z[ai])) {
                atoms.push_back({a, static_cast<std::int32_t>(r)});
            }
        }
    }
}

// Bundles consecutive ligand residues into runs, so that one lookup of a run's centre can rule out
// all of them. near must come from the same ligand and mask, and residuesPerRun must be positive
// or the loop would not advance.
NearGroups makeNearGroups(const Structure& rec, const AtomMask& recMask, const Structure& lig, const AtomMask& ligMask,
                          const NearResidues& near, double distance, double closeDistance,
                          std::int32_t residuesPerRun) {
    try {
        const double margin = 0.01 + 1e-5 * std::max(largestMagnitude(rec), largestMagnitude(lig));  // Å
        NearGroups groups;
        const std::int32_t residues = static_cast<std::int32_t>(lig.residues.size());
        double largest = 0;
        for (std::int32_t first = 0; first < residues; first += residuesPerRun) {
            // The last run may be shorter: 10 residues in runs of 4 give 0-4, 4-8 and 8-10, with
            // the end excluded.
            const std::int32_t end = std::min(residues, first + residuesPerRun);
            double mean[3] = {0, 0, 0};
            double count = 0;
            PointColumns reps;
            for (std::int32_t r = first; r < end; ++r) {
                const Residue& res = lig.residues[static_cast<std::size_t>(r)];
                const std::int32_t rep = near.representative[static_cast<std::size_t>(r)];
                if (rep < 0) continue;
                const std::size_t ri = static_cast<std::size_t>(rep);
                // Kept in residue order without gaps, the order in which nearLigandAtoms counts
                // its place in the run.
                reps.x.push_back(lig.x[ri]), reps.y.push_back(lig.y[ri]), reps.z.push_back(lig.z[ri]);
                for (std::int32_t a = res.firstAtom; a < res.firstAtom + res.nbAtom; ++a) {
                    const std::size_t ai = static_cast<std::size_t>(a);
                    if (ligMask[ai] == 0) continue;
                    mean[0] += static_cast<double>(lig.x[ai]), mean[1] += static_cast<double>(lig.y[ai]);
                    mean[2] += static_cast<double>(lig.z[ai]), count += 1;
                }
            }
            if (count == 0) continue;  // nothing measured in it: never near
            // The point as the pose places it: a single-precision point.
            const float centre[3] = {static_cast<float>(mean[0] / count), static_cast<float>(mean[1] / count),
                                     static_cast<float>(mean[2] / count)};
            const double at[3] = {static_cast<double>(centre[0]), static_cast<double>(centre[1]),
                                  static_cast<double>(centre[2])};
            // Needs a second pass, since the centre is known only after all selected atoms of the
            // run are summed.
            for (std::int32_t r = first; r < end; ++r) {
                const Residue& res = lig.residues[static_cast<std::size_t>(r)];
                for (std::int32_t a = res.firstAtom; a < res.firstAtom + res.nbAtom; ++a) {
                    const std::size_t ai = static_cast<std::size_t>(a);
                    if (ligMask[ai] != 0) largest = std::max(largest, pointDistance(lig, ai, at));
                }
            }
            // These lists grow together, so one index g addresses the same run in all of them,
            // even after runs were skipped.
            groups.firstResidue.push_back(first);
            groups.endResidue.push_back(end);
            groups.representativesRead.push_back(std::move(reps));
            groups.centresRead.x.push_back(centre[0]);
            groups.centresRead.y.push_back(centre[1]);
            groups.centresRead.z.push_back(centre[2]);
        }
        // Only the run test needs the added radius, as its point stands for many atoms; the two
        // grids below are built for single atoms.
        groups.grid = makeNearGrid(rec, recMask, distance + largest + margin);
        groups.atomGrid = makeNearGrid(rec, recMask, distance + margin, 1.5);
        groups.closeGrid = makeNearGrid(rec, recMask, closeDistance + margin, 1.5);
        return groups;
    } catch (const std::bad_alloc&) {
        failSystem("malloc", ENOMEM);
    }
}

// Tests run centre, representative and atom in turn, placing only what the next test needs.
// centres and representatives are the caller's buffers and are overwritten.
void nearLigandAtoms(const NearResidues& near, const NearGroups& groups, const AtomMask& ligMask,
                     std::vector<LigandAtom>& atoms, PosePlacement& placement, PointColumns& centres,
                     PointColumns& representatives) {
    atoms.clear();
    placement.placeCopies(groups.centresRead, centres);
    const Structure& placed = placement.placed();
    for (std::size_t g = 0; g < groups.representativesRead.size(); ++g) {
        if (!mayBeNear(groups.grid, centres.x[g], centres.y[g], centres.z[g])) continue;
        placement.placeCopies(groups.representativesRead[g], representatives);
        // Restarts for each run, because representatives then holds that run's points alone.
        std::size_t k = 0;  // the representative's place in representatives
        for (std::int32_t r = groups.firstResidue[g]; r < groups.endResidue[g]; ++r) {
            if (near.representative[static_cast<std::size_t>(r)] < 0) continue;
            const std::size_t p = k++;
            if (!mayBeNear(near.residueGrid, representatives.x[p], representatives.y[p], representatives.z[p])) {
                continue;
            }
            placement.residue(r);
            const Residue& res = placed.residues[static_cast<std::size_t>(r)];
            for (std::int32_t a = res.firstAtom; a < res.firstAtom + res.nbAtom; ++a) {
                const std::size_t ai = static_cast<std::size_t>(a);
                if (ligMask[ai] != 0 && mayBeNear(groups.atomGrid, placed.x[ai], placed.y[ai], placed.z[ai])) {
                    // Runs do not overlap and go upwards, so each atom appears at most once,
                    // ordered by residue.
                    atoms.push_back({a, r});
                }
            }
        }
    }
}

}  // namespace ostrel
