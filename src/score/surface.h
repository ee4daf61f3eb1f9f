#pragma once
// Solvent-accessible surface by Shrake and Rupley (J Mol Biol 1973, 79:351):
// points on each atom's sphere of its radius plus the probe's, a point
// accessible when no other atom's sphere holds it. The free molecules'
// surfaces are made once per run; a pose recomputes only the atoms whose
// spheres overlap a partner atom's, and only their points that were
// accessible in the free molecule (a point the own molecule covers stays covered).
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "core/simd.h"
#include "core/structure.h"
#include "score/atom_typing.h"
#include "search/contact_index.h"

namespace ostrel {

inline constexpr float probeRadius = 1.4f;  // Å, water
inline constexpr int surfacePoints = 100;   // per atom, on a golden-section spiral

// Unit vectors, the golden-section spiral FreeSASA's Shrake-Rupley uses.
struct UnitSphere {
    std::array<float, surfacePoints> x{}, y{}, z{};
};
UnitSphere makeUnitSphere();

struct FreeSurface {
    std::vector<float> reach;  // per atom: radius plus probe, Å; 0 for atoms left out
    // Per atom, its points accessible in the free molecule as offsets from its
    // centre (direction times reach, Å, the structure's frame), in blocks of four:
    // entries [pointStart[a], pointStart[a + 1]), the last block padded far away.
    std::vector<std::int32_t> pointStart;
    std::vector<std::int32_t> exposedCount;
    std::vector<float> ox, oy, oz;
    std::vector<double> area;         // per atom, Å², in the free molecule
    std::vector<double> residueArea;  // per residue, Å²
};

// Over the atoms of mask (heavy atoms, one location each), radii from types.
FreeSurface makeFreeSurface(const Structure& pdb, const AtomMask& mask, const StructureTypes& types,
                            const UnitSphere& sphere);

// Area of one point of an atom's sphere, Å².
inline double pointArea(float reach) {
    const double r = static_cast<double>(reach);
    return 4.0 * 3.14159265358979323846 * r * r / surfacePoints;
}

// Partner atoms side by side: centres and squared reaches.
// An atom for the points' tests: the centre and the squared reach (its reach
// squared in single precision), each in four lanes, so that a test needs no
// shuffle and a partner is copied with four loads and four stores.
struct AtomPoint {
    simd::float4 x, y, z, reach2;
};

inline AtomPoint atomPointOf(float x, float y, float z, float reach) {
    return {simd::splat(x), simd::splat(y), simd::splat(z), simd::splat(reach * reach)};
}

// How many of atom a's free accessible points the partners (indices into
// points) cover, the atom at centre c and its offsets turned by turn
// (row-major, null: not turned).
std::int32_t coveredPoints(const FreeSurface& own, std::int32_t a, const float c[3], const float* turn,
                           const AtomPoint* points, std::span<const std::int32_t> partners);

// coveredPoints' very count, up to sixteen points a partner read in AVX2:
// only where the CPU has it (cpuHasAvx2).
std::int32_t coveredPointsAvx2(const FreeSurface& own, std::int32_t a, const float c[3], const float* turn,
                               const AtomPoint* points, std::span<const std::int32_t> partners);

}  // namespace ostrel
