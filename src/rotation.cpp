/*
 * Derives three orientation angles from two atoms of a molecule, and places a copy of a molecule
 * at a point given in spherical coordinates around another one's centre. rotate_quill turns the
 * atoms about their own centre by alpha, beta and gamma in that order, then shifts them to the
 * point. The axes of the last two turns come from the docking results, not from the turns passed
 * in. Where a value is rounded to single precision is part of the result: moving a cast can change
 * the last digits of the coordinates.
 */
#include "rotation.h"

#include <cmath>
#include <cstring>

#include "allocate.h"

namespace ostrel {

namespace {

// acos, negated only when the sine quantity is strictly below zero: a zero of
// either sign, or a NaN, keeps what acos gives.
float signedAngle(float cosine, float sine) {
    const float angle = std::acos(cosine);
    // With x1 = +0 and y1 = -2, the caller's sine -x1 / p1 is -0.0 and the cosine -1: the strict
    // test keeps +pi, where a test of the sign bit would give -pi.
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
    // theta is measured from +z and phi from +x in the xy plane, in radians: R = 10 adds 10 to z0
    // at theta 0, and 10 to x0 at theta pi/2 with phi 0.
    return {static_cast<float>(static_cast<double>(x0) + (r * std::sin(t)) * std::cos(p)),
            static_cast<float>(static_cast<double>(y0) + (r * std::sin(t)) * std::sin(p)),
            static_cast<float>(static_cast<double>(z0) + r * std::cos(t))};
}

double widen(float v) { return static_cast<double>(v); }

}  // namespace

void getAnglesFromCA1andCA5_quill(const pdb_values& pdb, float& alpha, float& beta, float& gamma) {
    const float x1 = pdb.xCA1 - pdb.centerX;
    const float y1 = pdb.yCA1 - pdb.centerY;
    const float z1 = pdb.zCA1 - pdb.centerZ;
    const float x2 = pdb.xCA5 - pdb.centerX;
    const float y2 = pdb.yCA5 - pdb.centerY;
    const float z2 = pdb.zCA5 - pdb.centerZ;

    // CA1 must lie off the z line through the centre: with p1 zero, the 0/0 below makes alpha NaN,
    // and gamma with it.
    const float p1 = std::sqrt(x1 * x1 + y1 * y1);
    const float r1 = std::sqrt((x1 * x1 + y1 * y1) + z1 * z1);

    // alpha is the turn about z that carries +y onto CA1's direction in the xy plane. An offset of
    // (3, 4, 0) gives p1 = 5, cosine 0.8, sine -0.6 and alpha about -0.644.
    const float c_a = y1 / p1;
    const float s_a = -x1 / p1;
    alpha = signedAngle(c_a, s_a);

    // beta is CA1's elevation above the xy plane. Its cosine is never negative, so beta stays
    // within -pi/2 to pi/2.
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
    // gamma is the angle about y from +z towards +x, so the turned y coordinate is not needed and
    // not computed.
    const float c_g = z2i / p2;
    const float s_g = x2i / p2;
    gamma = signedAngle(c_g, s_g);
}

// Gives the very point rotate_quill uses as the new centre, as both go through placementCentre.
void sphericToxyz(float& x, float& y, float& z, float x0, float y0, float z0, float R, float theta, float phi) {
    const PlacementCentre c = placementCentre(x0, y0, z0, R, theta, phi);
    x = c.x;
    y = c.y;
    z = c.z;
}

// Fills the names, coordinates and centre of newPDB; nbAtom and the CA1 and CA5 fields keep what
// the caller left there. nConf must be a valid slot of dock_res.alpha and dock_res.beta.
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

    // Turn about the beta axis (c_a0, s_a0, 0). The products of two singles are
    // rounded to single before they enter the double-precision entries.
    const float ca0ca0 = c_a0 * c_a0, ca0sa0 = c_a0 * s_a0, sa0sa0 = s_a0 * s_a0;
    const double omc_b = 1.0 - widen(c_b);
    const double b00 = widen(ca0ca0) + (1.0 - widen(ca0ca0)) * widen(c_b);
    // The axis has no z part, so the entries [0][1] and [1][0] are equal and b01 serves for both.
    const double b01 = omc_b * widen(ca0sa0);
    const double b11 = widen(sa0sa0) + (1.0 - widen(sa0sa0)) * widen(c_b);
    const float b02 = s_b * s_a0;
    const float b12 = s_b * c_a0;  // enters with a minus sign
    const float b20 = -(s_b * s_a0);
    const float b21 = s_b * c_a0;
    const float b22 = c_b;

    // Turn about the gamma axis, the y axis carried by Rz(a0)·Rx(b0).
    const float rx = -s_a0 * c_b0;
    const float ry = c_a0 * c_b0;
    const float rz = s_b0;
    const double omc_g = 1.0 - widen(c_g);
    const double g00 = widen(rx * rx) + (1.0 - widen(rx * rx)) * widen(c_g);
    // The sine terms carry the direction of the turn, so their signs are opposite in mirrored
    // entries. With a0 = b0 = 0 the axis is +y, and a gamma of 90 degrees carries +z onto +x.
    const double g01 = widen(rx * ry) * omc_g - widen(s_g * rz);
    const double g02 = widen(rx * rz) * omc_g + widen(s_g * ry);
    const double g10 = widen(rx * ry) * omc_g + widen(s_g * rz);
    const double g11 = widen(ry * ry) + (1.0 - widen(ry * ry)) * widen(c_g);
    const double g12 = widen(ry * rz) * omc_g - widen(s_g * rx);
    const double g20 = widen(rx * rz) * omc_g - widen(s_g * ry);
    const double g21 = widen(ry * rz) * omc_g + widen(s_g * rx);
    const double g22 = widen(rz * rz) + (1.0 - widen(rz * rz)) * widen(c_g);

    const PlacementCentre centre =
        placementCentre(pdbR.centerX, pdbR.centerY, pdbR.centerZ, R, theta, phi);

    newPDB.residues = pdb.residues;
    newPDB.atomName = pdb.atomName;
    newPDB.idAtom = pdb.idAtom;
    newPDB.x.resize(pdb.x.size());
    newPDB.y.resize(pdb.y.size());
    newPDB.z.resize(pdb.z.size());

    const float cx = pdb.centerX, cy = pdb.centerY, cz = pdb.centerZ;
    const std::size_t atoms = pdb.x.size();
    for (std::size_t i = 0; i < atoms; ++i) {
        const float xi = pdb.x[i] - cx;
        const float yi = pdb.y[i] - cy;
        const float zi = pdb.z[i] - cz;

        const float x1i = c_a * xi - s_a * yi;
        const float y1i = s_a * xi + c_a * yi;
        const float z1i = zi;

        const float x2i = static_cast<float>((b00 * widen(x1i) + b01 * widen(y1i)) + widen(b02 * z1i));
        const float y2i = static_cast<float>((b01 * widen(x1i) + b11 * widen(y1i)) - widen(b12 * z1i));
        // This row is summed in single precision, unlike the two above, because its entries are
        // all singles.
        const float z2i = (b20 * x1i + b21 * y1i) + b22 * z1i;

        const float x3i = static_cast<float>((g00 * widen(x2i) + g01 * widen(y2i)) + g02 * widen(z2i));
        const float y3i = static_cast<float>((g10 * widen(x2i) + g11 * widen(y2i)) + g12 * widen(z2i));
        const float z3i = static_cast<float>((g20 * widen(x2i) + g21 * widen(y2i)) + g22 * widen(z2i));

        newPDB.x[i] = x3i + centre.x;
        newPDB.y[i] = y3i + centre.y;
        newPDB.z[i] = z3i + centre.z;
    }
    // A molecule without atoms leaves the centre of newPDB as it was.
    if (atoms > 0) {
        newPDB.centerX = centre.x;
        newPDB.centerY = centre.y;
        newPDB.centerZ = centre.z;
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
