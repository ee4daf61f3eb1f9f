/*
 * Turns a pose's angles and distance into one rotation and one translation that act directly on
 * the ligand's coordinates as read. Three turns are multiplied into the rotation, and the
 * translation is then solved so that the ligand's centre lands on the point the receptor's centre
 * and the pose's spherical coordinates give. The translation depends on the finished rotation, so
 * that order must stay.
 */
#include "geometry/pose_motion.h"

#include <array>
#include <cmath>

namespace ostrel {

namespace {

using Matrix = std::array<double, 9>;  // row-major

Matrix product(const Matrix& a, const Matrix& b) {
    Matrix m{};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            m[static_cast<std::size_t>(3 * i + j)] =
                (a[static_cast<std::size_t>(3 * i)] * b[static_cast<std::size_t>(j)] +
                 a[static_cast<std::size_t>(3 * i + 1)] * b[static_cast<std::size_t>(3 + j)]) +
                a[static_cast<std::size_t>(3 * i + 2)] * b[static_cast<std::size_t>(6 + j)];
        }
    }
    return m;
}

// The Rodrigues turn about the unit axis u by the angle whose cosine and sine are c and s.
Matrix turnAbout(double ux, double uy, double uz, double c, double s) {
    const double k = 1.0 - c;
    // About z with c = 0 and s = 1 the first row is 0, -1, 0: a quarter turn taking x to y.
    return {ux * ux + (1.0 - ux * ux) * c, ux * uy * k - uz * s,          ux * uz * k + uy * s,
            ux * uy * k + uz * s,          uy * uy + (1.0 - uy * uy) * c, uy * uz * k - ux * s,
            ux * uz * k - uy * s,          uy * uz * k + ux * s,          uz * uz + (1.0 - uz * uz) * c};
}

double widen(float v) { return static_cast<double>(v); }

}  // namespace

RigidMotion poseMotion(const Structure& pdbL, const Structure& pdbR, const Pose& pose) {
    const double c_a = widen(std::cos(pose.alpha)), s_a = widen(std::sin(pose.alpha));
    const double c_b = widen(std::cos(pose.beta)), s_b = widen(std::sin(pose.beta));
    const double c_g = widen(std::cos(pose.gamma)), s_g = widen(std::sin(pose.gamma));
    const double c_a0 = widen(std::cos(pose.alpha0)), s_a0 = widen(std::sin(pose.alpha0));
    const double c_b0 = widen(std::cos(pose.beta0)), s_b0 = widen(std::sin(pose.beta0));

    const Matrix first = {c_a, -s_a, 0, s_a, c_a, 0, 0, 0, 1};
    const Matrix second = turnAbout(c_a0, s_a0, 0.0, c_b, s_b);
    // This axis is perpendicular to the second turn's. With alpha0 and beta0 zero the two are y
    // and x.
    const Matrix third = turnAbout(-s_a0 * c_b0, c_a0 * c_b0, s_b0, c_g, s_g);

    RigidMotion m;
    // The rightmost matrix acts first, so the factors cannot be swapped.
    m.r = product(third, product(second, first));
    float tx = 0, ty = 0, tz = 0;
    sphericalToCartesian(tx, ty, tz, pdbR.centerX, pdbR.centerY, pdbR.centerZ, pose.R, pose.theta, pose.phi);
    const std::array<double, 3> turnedCentre =
        apply({m.r, {}}, widen(pdbL.centerX), widen(pdbL.centerY), widen(pdbL.centerZ));
    // A centre turned to (0, 1, 0) with target (5, 5, 5) gives t = (5, 4, 5).
    m.t = {widen(tx) - turnedCentre[0], widen(ty) - turnedCentre[1], widen(tz) - turnedCentre[2]};
    return m;
}

}  // namespace ostrel
