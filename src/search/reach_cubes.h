#pragma once
// Cubes about a receptor that never moves, each knowing which receptor
// residues have an atom within a distance of some point of the cube, and which
// have one within it of every point: a ligand atom then asks the exact rule
// only of the residues in doubt. A cube is made the first time an atom falls
// in it, so each worker keeps its own.
#include <cstdint>
#include <span>
#include <vector>

#include "search/contact_index.h"

namespace ostrel {

// An entry: a receptor residue << 4 | its kinds.
namespace reach_kind {
inline constexpr std::uint32_t firstMaybe = 1, firstSure = 2, secondMaybe = 4, secondSure = 8;
}

struct ReachCubes {
    double origin[3] = {0, 0, 0};
    double cell = 1;     // Å, a cube's edge
    double inverse = 1;  // 1 / cell: a lookup a rounding off the quotient lands in a cube the margins allow for
    std::int32_t dims[3] = {0, 0, 0};
    double firstOut = 0, firstIn = 0, secondOut = 0, secondIn = 0;  // the kinds' bounds on a centre's distance
    std::vector<std::int32_t> start;     // per cube: -1 not made yet, else where its count lies in entries
    std::vector<std::uint32_t> entries;  // per made cube: its count, then its entries
    std::vector<double> nearest;         // per receptor residue, while a cube is made
    std::vector<std::int32_t> touched;
};

// For the atoms of index and two distances (the second at most the first),
// pairs under the rule "strictly closer in double precision" of float points:
// a residue is sure when its nearest atom lies so near the cube's centre that
// every point of the cube is closer, in doubt (maybe) when it lies near enough
// that some point may be.
ReachCubes makeReachCubes(const ContactIndex& index, float first, float second, double cell = 1.0);

// Cube c (its index, and its place along each axis) made.
void makeReachCube(ReachCubes& cubes, const ContactIndex& index, std::size_t cube, const std::int32_t (&c)[3]);

// The entries of the cube that (x, y, z) falls in, made now if need be; none
// outside the cubes (every receptor atom lies farther than the first
// distance) or for a point that is not finite. Inline: a pose asks it of
// every atom near the receptor.
inline std::span<const std::uint32_t> reachEntries(ReachCubes& cubes, const ContactIndex& index, float x, float y,
                                                   float z) {
    const double v[3] = {static_cast<double>(x), static_cast<double>(y), static_cast<double>(z)};
    std::int32_t c[3];
    for (int k = 0; k < 3; ++k) {
        const double q = (v[k] - cubes.origin[k]) * cubes.inverse;
        if (!(q >= 0 && q < static_cast<double>(cubes.dims[k]))) return {};
        c[k] = static_cast<std::int32_t>(q);
    }
    const std::size_t cube =
        (static_cast<std::size_t>(c[0]) * static_cast<std::size_t>(cubes.dims[1]) + static_cast<std::size_t>(c[1])) *
            static_cast<std::size_t>(cubes.dims[2]) +
        static_cast<std::size_t>(c[2]);
    if (cubes.start[cube] < 0) [[unlikely]]
        makeReachCube(cubes, index, cube, c);
    const std::size_t at = static_cast<std::size_t>(cubes.start[cube]);
    return {cubes.entries.data() + at + 1, cubes.entries[at]};
}

}  // namespace ostrel
