#include "geometry/rotation.h"

#include <cmath>
#include <cstring>

#include "core/allocate.h"

namespace ostrel {

namespace {

// acos, negated only when the sine quantity is strictly below zero: a zero of
// either sign, or a NaN, keeps what acos gives.
float signedAngle(float cosine, float sine) {
    const float angle = std::acos(cosine);
    return sine < 0.0f ? -angle : angle;
}

struct PlacementCentre {
    float x, y, z;
};

// Double-precision sines and products, one rounding to single per coordinate.
PlacementCentre placementCentre(float x0, float y0, float z0, float R, float theta, float phi) {
    const double r = static_cast<double>(R);
    const double t = static_cast<double>(theta);
    const double p = static_cast<double>(phi);
    return {static_cast<float>(static_cast<double>(x0) + (r * std::sin(t)) * std::cos(p)),
            static_cast<float>(static_cast<double>(y0) + (r * std::sin(t)) * std::sin(p)),
            static_cast<float>(static_cast<double>(z0) + r * std::cos(t))};
}

inline double widen(float v) { return static_cast<double>(v); }

}  // namespace

void getAnglesFromCA1andCA5_quill(const pdb_values& pdb, float& alpha, float& beta, float& gamma) {
    const float x1 = pdb.xCA1 - pdb.centerX;
    const float y1 = pdb.yCA1 - pdb.centerY;
    const float z1 = pdb.zCA1 - pdb.centerZ;
    const float x2 = pdb.xCA5 - pdb.centerX;
    const float y2 = pdb.yCA5 - pdb.centerY;
    const float z2 = pdb.zCA5 - pdb.centerZ;

    const float p1 = std::sqrt(x1 * x1 + y1 * y1);
    const float r1 = std::sqrt((x1 * x1 + y1 * y1) + z1 * z1);

    const float c_a = y1 / p1;
    const float s_a = -x1 / p1;
    alpha = signedAngle(c_a, s_a);

    const float c_b = p1 / r1;
    const float s_b = z1 / r1;
    beta = signedAngle(c_b, s_b);

    // CA5 turned about z by +alpha, then about x by -beta.
    const float x1i = c_a * x2 - s_a * y2;
    const float y1i = s_a * x2 + c_a * y2;
    const float z1i = z2;
    const float x2i = x1i;
    const float z2i = c_b * z1i - s_b * y1i;

    const float p2 = std::sqrt(x2i * x2i + z2i * z2i);
    const float c_g = z2i / p2;
    const float s_g = x2i / p2;
    gamma = signedAngle(c_g, s_g);
}

void sphericToxyz(float& x, float& y, float& z, float x0, float y0, float z0, float R, float theta, float phi) {
    const PlacementCentre c = placementCentre(x0, y0, z0, R, theta, phi);
    x = c.x;
    y = c.y;
    z = c.z;
}

namespace {

// Four atoms at a time with the very same operations: every lane rounds as the
// scalar code does, so the results are identical to the last bit. These helpers
// are internal and inlined, so the compilers' note on passing 32-byte vectors
// without AVX does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"
using float4 = float __attribute__((vector_size(16)));
using double4 = double __attribute__((vector_size(32)));

inline double4 widen(float4 v) { return __builtin_convertvector(v, double4); }
inline float narrow(double v) { return static_cast<float>(v); }
inline float4 narrow(double4 v) { return __builtin_convertvector(v, float4); }

// Everything the atom loop needs, formed once per conformation.
struct Turns {
    float c_a, s_a;                       // first turn, about z
    double b00, b01, b11;                 // second turn, double-precision entries
    float b02, b12, b20, b21, b22;        // and single-precision ones
    double g00, g01, g02, g10, g11, g12, g20, g21, g22;  // third turn
    float cx, cy, cz;                     // the ligand's centre
    PlacementCentre centre;
};

template <typename F>
struct Point {
    F x, y, z;
};

template <typename F>
inline Point<F> placeAtom(const Turns& t, F x, F y, F z) {
    const F xi = x - t.cx;
    const F yi = y - t.cy;
    const F zi = z - t.cz;

    const F x1i = t.c_a * xi - t.s_a * yi;
    const F y1i = t.s_a * xi + t.c_a * yi;
    const F z1i = zi;

    const F x2i = narrow((t.b00 * widen(x1i) + t.b01 * widen(y1i)) + widen(t.b02 * z1i));
    const F y2i = narrow((t.b01 * widen(x1i) + t.b11 * widen(y1i)) - widen(t.b12 * z1i));
    const F z2i = (t.b20 * x1i + t.b21 * y1i) + t.b22 * z1i;

    const F x3i = narrow((t.g00 * widen(x2i) + t.g01 * widen(y2i)) + t.g02 * widen(z2i));
    const F y3i = narrow((t.g10 * widen(x2i) + t.g11 * widen(y2i)) + t.g12 * widen(z2i));
    const F z3i = narrow((t.g20 * widen(x2i) + t.g21 * widen(y2i)) + t.g22 * widen(z2i));

    return {x3i + t.centre.x, y3i + t.centre.y, z3i + t.centre.z};
}

float4 load4(const float* p) {
    float4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

void store4(float* p, float4 v) { std::memcpy(p, &v, sizeof v); }

}  // namespace

void rotate_quill(const pdb_values& pdb, const pdb_values& pdbR, pdb_values& newPDB, float R, float theta,
                  float phi, float alpha, float beta, float gamma, const docking_results& dock_res,
                  std::int32_t nConf) {
    const float c_g = std::cos(gamma), s_g = std::sin(gamma);
    const float c_b = std::cos(beta), s_b = std::sin(beta);
    const float c_a = std::cos(alpha), s_a = std::sin(alpha);
    const float a0 = dock_res.alpha[static_cast<std::size_t>(nConf)];
    const float b0 = dock_res.beta[static_cast<std::size_t>(nConf)];
    const float c_a0 = std::cos(a0), s_a0 = std::sin(a0);
    const float c_b0 = std::cos(b0), s_b0 = std::sin(b0);

    Turns t{};
    t.c_a = c_a;
    t.s_a = s_a;
    // Turn about the beta axis (c_a0, s_a0, 0). The products of two singles are
    // rounded to single before they enter the double-precision entries.
    const float ca0ca0 = c_a0 * c_a0, ca0sa0 = c_a0 * s_a0, sa0sa0 = s_a0 * s_a0;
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
    t.g01 = widen(rx * ry) * omc_g - widen(s_g * rz);
    t.g02 = widen(rx * rz) * omc_g + widen(s_g * ry);
    t.g10 = widen(rx * ry) * omc_g + widen(s_g * rz);
    t.g11 = widen(ry * ry) + (1.0 - widen(ry * ry)) * widen(c_g);
    t.g12 = widen(ry * rz) * omc_g - widen(s_g * rx);
    t.g20 = widen(rx * rz) * omc_g - widen(s_g * ry);
    t.g21 = widen(ry * rz) * omc_g + widen(s_g * rx);
    t.g22 = widen(rz * rz) + (1.0 - widen(rz * rz)) * widen(c_g);

    t.cx = pdb.centerX, t.cy = pdb.centerY, t.cz = pdb.centerZ;
    t.centre = placementCentre(pdbR.centerX, pdbR.centerY, pdbR.centerZ, R, theta, phi);

    newPDB.residues = pdb.residues;
    newPDB.atomName = pdb.atomName;
    newPDB.idAtom = pdb.idAtom;
    newPDB.x.resize(pdb.x.size());
    newPDB.y.resize(pdb.y.size());
    newPDB.z.resize(pdb.z.size());

    const std::size_t atoms = pdb.x.size();
    std::size_t i = 0;
    for (; i + 4 <= atoms; i += 4) {
        const Point<float4> p = placeAtom(t, load4(&pdb.x[i]), load4(&pdb.y[i]), load4(&pdb.z[i]));
        store4(&newPDB.x[i], p.x);
        store4(&newPDB.y[i], p.y);
        store4(&newPDB.z[i], p.z);
    }
    for (; i < atoms; ++i) {
        const Point<float> p = placeAtom(t, pdb.x[i], pdb.y[i], pdb.z[i]);
        newPDB.x[i] = p.x;
        newPDB.y[i] = p.y;
        newPDB.z[i] = p.z;
    }
    if (atoms > 0) {
        newPDB.centerX = t.centre.x;
        newPDB.centerY = t.centre.y;
        newPDB.centerZ = t.centre.z;
    }
}

pdb_values rotate_quill(const pdb_values& pdb, const pdb_values& pdbR, float R, float theta, float phi,
                        float alpha, float beta, float gamma, const docking_results& dock_res,
                        std::int32_t nConf) {
    pdb_values newPDB = allocate_pdb(pdb.nbRes);
    newPDB.nbAtom = pdb.nbAtom;
    rotate_quill(pdb, pdbR, newPDB, R, theta, phi, alpha, beta, gamma, dock_res, nConf);
    return newPDB;
}

}  // namespace ostrel
