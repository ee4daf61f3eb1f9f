#pragma once
// Where around the receptor the centre of a ligand residue's sphere may lie for
// the residue to have an atom within the cutoff of a receptor atom: cubes marked
// once per run, so that a pose puts only the ligand residues near the receptor
// through the sphere tests. It only lets residues be skipped; every contact is
// still decided by the exact atom test.
#include <bit>
#include <cstdint>
#include <vector>

#include "core/simd.h"
#include "search/spheres.h"

namespace ostrel {

struct ReceptorReach {
    // The grid's origin and cube edge are single-precision values, so that the
    // queries, in single precision, and the marking, in double, use one grid.
    float origin[3] = {0, 0, 0};
    float cell = 1;  // Å, edge of a cube
    float inverseCell = 1;
    std::int32_t dims[3] = {0, 0, 0};
    std::vector<std::uint8_t> near;  // per cube, x-major: 1 when a centre in it may be near
    double ligandRadius = 0;         // Å: the largest sphere the map judges
    bool usable = false;             // false: every sphere is near

    // Bit i set when some atom of a residue in a sphere of radius at most
    // ligandRadius about (x[i], y[i], z[i]), four finite points, may lie within
    // the cutoff of a receptor atom. Inline: a pose asks it of every ligand residue.
    unsigned mayBeNear4(const float* x, const float* y, const float* z) const {
        using simd::float4;
        using simd::int4;
        using simd::load4;
        using simd::splat;
        if (!usable) return 15u;
        const float4 t[3] = {(load4(x) - splat(origin[0])) * inverseCell, (load4(y) - splat(origin[1])) * inverseCell,
                             (load4(z) - splat(origin[2])) * inverseCell};
        // Beyond the grid lies beyond every marked cube.
        int4 inside = t[0] >= 0.0f;
        for (int k = 0; k < 3; ++k) inside &= (t[k] >= 0.0f) & (t[k] < splat(static_cast<float>(dims[k])));
        unsigned bits = simd::laneBits(inside);
        if (bits == 0) return 0;
        // Lanes outside become 0 before they are converted, so no conversion overflows.
        int4 cube[3];
        for (int k = 0; k < 3; ++k) {
            cube[k] = __builtin_convertvector(std::bit_cast<float4>(std::bit_cast<int4>(t[k]) & inside), int4);
        }
        // Lanes outside read cube 0 and are dropped.
        const int4 at = ((cube[0] * dims[1] + cube[1]) * dims[2] + cube[2]) & inside;
        const std::uint8_t* n = near.data();
        const unsigned marked = (n[at[0]] != 0 ? 1u : 0u) | (n[at[1]] != 0 ? 2u : 0u) | (n[at[2]] != 0 ? 4u : 0u) |
                                (n[at[3]] != 0 ? 8u : 0u);
        return bits & marked;
    }
};

// recSpheres are the receptor's residue spheres (each holding every atom of its
// residue); ligandRadius the largest ligand sphere the map is to judge. The
// cubes are marked by up to threads threads, each its own slabs: the same map
// for any count.
ReceptorReach makeReceptorReach(const Structure& rec, const SphereSet& recSpheres, float cutoff, double ligandRadius,
                                int threads = 1);

}  // namespace ostrel
