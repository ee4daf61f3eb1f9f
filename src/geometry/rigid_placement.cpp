#include "geometry/rigid_placement.h"

#include "core/simd.h"

namespace ostrel {

namespace {

using simd::double4;
using simd::float4;
using simd::load4;
using simd::store4;

// Four atoms with the very operations of apply(), lane by lane: the same bits
// as one atom at a time. Results go to given places: no function hands a
// double4 back by value, whose ABI without AVX the compilers remark on.
inline void placeFour(const RigidMotion& m, const float* x, const float* y, const float* z, float* px, float* py,
                      float* pz) {
    // Widened before any arithmetic: a product formed in single precision would round once more
    // and part from placeOne().
    const double4 wx = __builtin_convertvector(load4(x), double4);
    const double4 wy = __builtin_convertvector(load4(y), double4);
    const double4 wz = __builtin_convertvector(load4(z), double4);
    // Each scalar of m is spread over the four lanes. The parentheses and the order of the sums
    // must match apply(), since floating-point addition is not associative.
    const double4 ox = (m.r[0] * wx + m.r[1] * wy) + m.r[2] * wz + m.t[0];
    const double4 oy = (m.r[3] * wx + m.r[4] * wy) + m.r[5] * wz + m.t[1];
    const double4 oz = (m.r[6] * wx + m.r[7] * wy) + m.r[8] * wz + m.t[2];
    store4(px, __builtin_convertvector(ox, float4));
    store4(py, __builtin_convertvector(oy, float4));
    store4(pz, __builtin_convertvector(oz, float4));
}

inline void placeOne(const RigidMotion& m, float x, float y, float z, float& px, float& py, float& pz) {
    const std::array<double, 3> p = apply(m, static_cast<double>(x), static_cast<double>(y), static_cast<double>(z));
    px = static_cast<float>(p[0]);
    py = static_cast<float>(p[1]);
    pz = static_cast<float>(p[2]);
}

}  // namespace

void placePoints(const RigidMotion& motion, const float* x, const float* y, const float* z, std::size_t count,
                 float* px, float* py, float* pz) {
    std::size_t i = 0;
    // With count 10 this takes points 0 to 3 and 4 to 7 and leaves 8 and 9 to the loop below, so
    // nothing past count is read or written.
    for (; i + 4 <= count; i += 4) placeFour(motion, x + i, y + i, z + i, px + i, py + i, pz + i);
    for (; i < count; ++i) placeOne(motion, x[i], y[i], z[i], px[i], py[i], pz[i]);
}

void placeAtoms(const Structure& ligand, const RigidMotion& motion, std::size_t first, std::size_t end,
                Structure& placed) {
    if (end <= first) return;
    placePoints(motion, ligand.x.data() + first, ligand.y.data() + first, ligand.z.data() + first, end - first,
                placed.x.data() + first, placed.y.data() + first, placed.z.data() + first);
}

void placeRigidCentre(const Structure& ligand, const RigidMotion& motion, Structure& placed) {
    // The pruning passes measure from this centre and the rigid spheres are
    // bounded about it: the placed ligand centre, R c + t, rounded like the atoms.
    if (!ligand.x.empty()) {
        placeOne(motion, ligand.centerX, ligand.centerY, ligand.centerZ, placed.centerX, placed.centerY,
                 placed.centerZ);
    }
}

void placeRigid(const Structure& ligand, const RigidMotion& motion, Structure& placed) {
    placed.residues = ligand.residues;
    placed.atomName = ligand.atomName;
    placed.idAtom = ligand.idAtom;
    const std::size_t atoms = ligand.x.size();
    placed.x.resize(atoms);
    placed.y.resize(atoms);
    placed.z.resize(atoms);
    placeAtoms(ligand, motion, 0, atoms, placed);
    placeRigidCentre(ligand, motion, placed);
}

}  // namespace ostrel
