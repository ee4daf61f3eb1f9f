/*
 * Turns one ZDOCK pose into a rotation matrix and a shift for the ligand. zdockFrame gathers what
 * the poses share, and zdockMotion combines it with one pose's angles and grid indices, so the
 * frame must come from the same results that are passed with it.
 */
#include "geometry/zdock_motion.h"

#include <cmath>

namespace ostrel {

namespace {

using Matrix = std::array<double, 9>;

Matrix product(const Matrix& a, const Matrix& b) {
    Matrix p{};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            p[3 * i + j] = (a[3 * i] * b[j] + a[3 * i + 1] * b[3 + j]) + a[3 * i + 2] * b[6 + j];
    }
    return p;
}

std::array<double, 3> turned(const Matrix& m, const std::array<double, 3>& v) {
    return {(m[0] * v[0] + m[1] * v[1]) + m[2] * v[2], (m[3] * v[0] + m[4] * v[1]) + m[5] * v[2],
            (m[6] * v[0] + m[7] * v[1]) + m[8] * v[2]};
}

Matrix rotationZ(double a) {
    const double c = std::cos(a), s = std::sin(a);
    return {c, -s, 0, s, c, 0, 0, 0, 1};
}

Matrix rotationX(double a) {
    const double c = std::cos(a), s = std::sin(a);
    return {1, 0, 0, 0, c, -s, 0, s, c};
}

Matrix transposed(const Matrix& m) { return {m[0], m[3], m[6], m[1], m[4], m[7], m[2], m[5], m[8]}; }

// The grid index as a signed shift: the upper half of the grid stands for negative shifts.
double wrapped(std::int32_t g, std::int32_t n) {
    // In a grid of 128, index 63 stays 63, 64 becomes -64 and 127 becomes -1. Doubling in 64 bits
    // cannot overflow.
    return static_cast<double>(std::int64_t{g} * 2 >= n ? std::int64_t{g} - n : std::int64_t{g});
}

}  // namespace

Matrix eulerRotation(const std::array<double, 3>& angles) {
    // The rightmost factor acts first, so a point is turned by angles[2] before the others.
    return product(product(rotationZ(angles[0]), rotationX(angles[1])), rotationZ(angles[2]));
}

ZdockFrame zdockFrame(const ZdockResults& zdock) {
    ZdockFrame frame;
    frame.ligandTurn = eulerRotation(zdock.ligandRotation);
    frame.turnBack = zdock.receptorTurned;
    // The transpose of a rotation undoes it. Without turnBack the matrix stays all zeros and must
    // not be applied.
    if (frame.turnBack) frame.receptorBack = transposed(eulerRotation(zdock.receptorRotation));
    frame.receptorCentre = zdock.receptorCentre;
    frame.ligandCentre = zdock.ligandCentre;
    frame.spacing = zdock.spacing;
    frame.gridSize = zdock.gridSize;
    return frame;
}

RigidMotion zdockMotion(const ZdockResults& zdock, const ZdockFrame& frame, std::int32_t conf) {
    // conf counts from 1; a 0 would wrap to a huge index.
    const std::size_t i = static_cast<std::size_t>(conf - 1);
    RigidMotion m;
    m.r = product(eulerRotation(zdock.angles[i]), frame.ligandTurn);
    const std::array<double, 3> moved = turned(m.r, frame.ligandCentre);
    for (std::size_t k = 0; k < 3; ++k) {
        // Subtracting moved puts the ligand's centre at the receptor's centre less the grid shift.
        m.t[k] = (frame.receptorCentre[k] - frame.spacing * wrapped(zdock.grid[i][k], frame.gridSize)) - moved[k];
    }
    if (frame.turnBack) {
        // Both parts are turned, since B(r x + t) = (B r) x + B t.
        m.r = product(frame.receptorBack, m.r);
        m.t = turned(frame.receptorBack, m.t);
    }
    return m;
}

}  // namespace ostrel
