/*
 * Measures the orientation of a ligand as read, then turns it about its own centre and sets it
 * down around the receptor's centre. Data runs from referenceAngles through poseOf, which
 * subtracts those angles from a docking slot, to poseTurns, which forms the matrices once per
 * pose, and on to placeTurnedPoints, which applies them. Where a value is rounded to single is
 * part of the result, so regrouping or widening a product can change the last bits.
 */
#include "geometry/rotation.h"

#include <cmath>
#include <type_traits>
#include "core/allocate.h"
#include "core/simd.h"

namespace ostrel {

namespace {

// acos, negated only when the sine quantity is strictly below zero: a zero of
// either sign, or a NaN, keeps what acos gives.
float signedAngle(float cosine, float sine) {
    // A cosine outside [-1, 1] gives NaN. With cosine 0 and sine -1 the result is -pi/2.
    const float angle = std::acos(cosine);
    return sine < 0.0f ? -angle : angle;
}

struct PlacementCentre {
    float x, y, z;
};

// Double-precision sines and products, one rounding to single per coordinate.
PlacementCentre placementCentre(float x0, float y0, float z0, float R, float theta, float phi) {
    // Widened first so that std::sin and std::cos take their double overloads. theta is measured
    // from the z axis: theta 0 gives z0 + R whatever phi is.
    const double r = static_cast<double>(R);
    const double t = static_cast<double>(theta);
    const double p = static_cast<double>(phi);
    return {static_cast<float>(static_cast<double>(x0) + (r * std::sin(t)) * std::cos(p)),
            static_cast<float>(static_cast<double>(y0) + (r * std::sin(t)) * std::sin(p)),
            static_cast<float>(static_cast<double>(z0) + r * std::cos(t))};
}

inline double widen(float v) { return static_cast<double>(v); }

}  // namespace

// CA1's offset is read as the y axis turned about x by beta, then about z by alpha; CA5 then gives
// gamma, a turn about y. CA1 must lie off the z line through the centre: there p1 is 0, and 0 / 0
// makes alpha and gamma NaN.
void referenceAngles(const Structure& pdb, float& alpha, float& beta, float& gamma) {
    const float x1 = pdb.xCA1 - pdb.centerX;
    const float y1 = pdb.yCA1 - pdb.centerY;
    const float z1 = pdb.zCA1 - pdb.centerZ;
    const float x2 = pdb.xCA5 - pdb.centerX;
    const float y2 = pdb.yCA5 - pdb.centerY;
    const float z2 = pdb.zCA5 - pdb.centerZ;

    const float p1 = std::sqrt(x1 * x1 + y1 * y1);
    const float r1 = std::sqrt((x1 * x1 + y1 * y1) + z1 * z1);

    // An offset of (3, 4, 0) gives p1 = 5, c_a = 0.8 and s_a = -0.6, so alpha is about -0.64.
    const float c_a = y1 / p1;
    const float s_a = -x1 / p1;
    alpha = signedAngle(c_a, s_a);

    // p1 is never negative, so beta stays between -pi/2 and pi/2.
    const float c_b = p1 / r1;
    const float s_b = z1 / r1;
    beta = signedAngle(c_b, s_b);

    // CA5 turned about z by +alpha, then about x by -beta.
    const float x1i = c_a * x2 - s_a * y2;
    const float y1i = s_a * x2 + c_a * y2;
    const float z1i = z2;
    const float x2i = x1i;
    // The turned y is not formed, because an angle about y needs only x and z.
    const float z2i = c_b * z1i - s_b * y1i;

    const float p2 = std::sqrt(x2i * x2i + z2i * z2i);
    const float c_g = z2i / p2;
    const float s_g = x2i / p2;
    gamma = signedAngle(c_g, s_g);
}

void sphericalToCartesian(float& x, float& y, float& z, float x0, float y0, float z0, float R, float theta, float phi) {
    const PlacementCentre c = placementCentre(x0, y0, z0, R, theta, phi);
    x = c.x;
    y = c.y;
    z = c.z;
}

namespace {

// Four atoms at a time with the very same operations: every lane rounds as the
// scalar code does, so the results are identical to the last bit.
using simd::double4;
using simd::float4;
using simd::load4;
using simd::store4;

// Widening into a given place: no function hands a double4 back by value, whose
// ABI without AVX GCC would remark on.
inline void widen(float v, double& to) { to = static_cast<double>(v); }
inline void widen(float4 v, double4& to) { to = __builtin_convertvector(v, double4); }
inline float narrow(double v) { return static_cast<float>(v); }
inline float4 narrow(const double4& v) { return __builtin_convertvector(v, float4); }

template <typename F>
struct Point {
    F x, y, z;
};

// One body serves one atom (float) and four (float4), which keeps their steps the same. Each
// turn's output is narrowed to single before the next turn reads it.
template <typename F>
inline Point<F> placeAtom(const PoseTurns& t, F x, F y, F z) {
    const F xi = x - t.cx;
    const F yi = y - t.cy;
    const F zi = z - t.cz;

    const F x1i = t.c_a * xi - t.s_a * yi;
    const F y1i = t.s_a * xi + t.c_a * yi;
    const F z1i = zi;

    using D = std::conditional_t<std::is_same_v<F, float>, double, double4>;
    D wx1, wy1, wz1b02, wz1b12;
    // The products with z1i are formed in single and only then widened; widening the factors
    // instead could change the last bits.
    widen(x1i, wx1), widen(y1i, wy1), widen(t.b02 * z1i, wz1b02), widen(t.b12 * z1i, wz1b12);
    const F x2i = narrow((t.b00 * wx1 + t.b01 * wy1) + wz1b02);
    const F y2i = narrow((t.b01 * wx1 + t.b11 * wy1) - wz1b12);
    const F z2i = (t.b20 * x1i + t.b21 * y1i) + t.b22 * z1i;

    D wx2, wy2, wz2;
    widen(x2i, wx2), widen(y2i, wy2), widen(z2i, wz2);
    const F x3i = narrow((t.g00 * wx2 + t.g01 * wy2) + t.g02 * wz2);
    const F y3i = narrow((t.g10 * wx2 + t.g11 * wy2) + t.g12 * wz2);
    const F z3i = narrow((t.g20 * wx2 + t.g21 * wy2) + t.g22 * wz2);

    return {x3i + t.px, y3i + t.py, z3i + t.pz};
}

}  // namespace

Pose poseOf(const DockingResults& docking, std::int32_t nConf, float refAlpha, float refBeta, float refGamma) {
    const std::size_t i = static_cast<std::size_t>(nConf);
    Pose pose;
    pose.R = docking.distCenters[i];
    pose.theta = docking.theta[i];
    pose.phi = docking.phi[i];
    pose.alpha = docking.alpha[i] - refAlpha;
    pose.beta = docking.beta[i] - refBeta;
    pose.gamma = docking.gamma[i] - refGamma;
    pose.alpha0 = docking.alpha[i];
    pose.beta0 = docking.beta[i];
    return pose;
}

// Reads only the centres of the two structures, so the result serves any range of atoms until the
// pose or a centre changes.
PoseTurns poseTurns(const Structure& pdb, const Structure& pdbR, const Pose& pose) {
    const float c_g = std::cos(pose.gamma), s_g = std::sin(pose.gamma);
    const float c_b = std::cos(pose.beta), s_b = std::sin(pose.beta);
    const float c_a = std::cos(pose.alpha), s_a = std::sin(pose.alpha);
    const float a0 = pose.alpha0;
    const float b0 = pose.beta0;
    const float c_a0 = std::cos(a0), s_a0 = std::sin(a0);
    const float c_b0 = std::cos(b0), s_b0 = std::sin(b0);

    PoseTurns t{};
    t.c_a = c_a;
    t.s_a = s_a;
    // Turn about the beta axis (c_a0, s_a0, 0). The products of two singles are
    // rounded to single before they enter the double-precision entries.
    const float ca0ca0 = c_a0 * c_a0, ca0sa0 = c_a0 * s_a0, sa0sa0 = s_a0 * s_a0;
    // The diagonal entries are k² + (1 - k²) cos for axis component k. With a0 = 0 and beta =
    // pi/2, b00 is 1, b11 about 0 and b21 about 1, which carries y to z.
    t.b00 = widen(ca0ca0) + (1.0 - widen(ca0ca0)) * widen(c_b);
    t.b01 = (1.0 - widen(c_b)) * widen(ca0sa0);
    t.b11 = widen(sa0sa0) + (1.0 - widen(sa0sa0)) * widen(c_b);
    t.b02 = s_b * s_a0;
    t.b12 = s_b * c_a0;  // enters with a minus sign
    t.b20 = -(s_b * s_a0);
    t.b21 = s_b * c_a0;
    t.b22 = c_b;

    // Turn about the gamma axis, the y axis carried by Rz(a0)·Rx(b0).
    const float rx = -s_a0 * c_b0;
    const float ry = c_a0 * c_b0;
    const float rz = s_b0;
    const double omc_g = 1.0 - widen(c_g);
    t.g00 = widen(rx * rx) + (1.0 - widen(rx * rx)) * widen(c_g);
    // Mirrored entries share the product term and differ in the sign of the sine term: g01
    // subtracts s_g * rz, g10 adds it. Exchanging the signs would reverse the turn.
    t.g01 = widen(rx * ry) * omc_g - widen(s_g * rz);
    t.g02 = widen(rx * rz) * omc_g + widen(s_g * ry);
    t.g10 = widen(rx * ry) * omc_g + widen(s_g * rz);
    t.g11 = widen(ry * ry) + (1.0 - widen(ry * ry)) * widen(c_g);
    t.g12 = widen(ry * rz) * omc_g - widen(s_g * rx);
    t.g20 = widen(rx * rz) * omc_g - widen(s_g * ry);
    t.g21 = widen(ry * rz) * omc_g + widen(s_g * rx);
    t.g22 = widen(rz * rz) + (1.0 - widen(rz * rz)) * widen(c_g);

    t.cx = pdb.centerX, t.cy = pdb.centerY, t.cz = pdb.centerZ;
    const PlacementCentre centre =
        placementCentre(pdbR.centerX, pdbR.centerY, pdbR.centerZ, pose.R, pose.theta, pose.phi);
    t.px = centre.x, t.py = centre.y, t.pz = centre.z;
    return t;
}

void placeTurnedPoints(const PoseTurns& t, const float* x, const float* y, const float* z, std::size_t count, float* px,
                       float* py, float* pz) {
    std::size_t i = 0;
    // Ten points make two blocks of four, leaving points 8 and 9 to the scalar loop. Each block is
    // loaded whole before it is stored, so the outputs may be the input arrays themselves.
    for (; i + 4 <= count; i += 4) {
        const Point<float4> p = placeAtom(t, load4(x + i), load4(y + i), load4(z + i));
        store4(px + i, p.x);
        store4(py + i, p.y);
        store4(pz + i, p.z);
    }
    for (; i < count; ++i) {
        const Point<float> p = placeAtom(t, x[i], y[i], z[i]);
        px[i] = p.x;
        py[i] = p.y;
        pz[i] = p.z;
    }
}

void placeTurnedAtoms(const PoseTurns& t, const Structure& pdb, std::size_t first, std::size_t end, Structure& newPDB) {
    // The count is unsigned: first 5 and end 3 would wrap to a huge number.
    if (end <= first) return;
    placeTurnedPoints(t, pdb.x.data() + first, pdb.y.data() + first, pdb.z.data() + first, end - first,
                      newPDB.x.data() + first, newPDB.y.data() + first, newPDB.z.data() + first);
}

void placeTurnedCentre(const PoseTurns& t, const Structure& pdb, Structure& newPDB) {
    if (pdb.x.empty()) return;
    // The turns leave the ligand's centre fixed, so it lands on the placement centre without
    // passing through placeAtom.
    newPDB.centerX = t.px;
    newPDB.centerY = t.py;
    newPDB.centerZ = t.pz;
}

void placeLigand(const Structure& pdb, const Structure& pdbR, const Pose& pose, Structure& newPDB) {
    const PoseTurns t = poseTurns(pdb, pdbR, pose);
    // Assignment replaces what an earlier conformation left here. Coordinates are only sized,
    // since placeTurnedAtoms overwrites them all.
    newPDB.residues = pdb.residues;
    newPDB.atomName = pdb.atomName;
    newPDB.idAtom = pdb.idAtom;
    newPDB.x.resize(pdb.x.size());
    newPDB.y.resize(pdb.y.size());
    newPDB.z.resize(pdb.z.size());
    placeTurnedAtoms(t, pdb, 0, pdb.x.size(), newPDB);
    placeTurnedCentre(t, pdb, newPDB);
}

Structure placeLigand(const Structure& pdb, const Structure& pdbR, const Pose& pose) {
    Structure newPDB = allocate_pdb(pdb.nbRes);
    // The filling form does not set nbAtom, so the new copy gets it here.
    newPDB.nbAtom = pdb.nbAtom;
    placeLigand(pdb, pdbR, pose, newPDB);
    return newPDB;
}

}  // namespace ostrel
