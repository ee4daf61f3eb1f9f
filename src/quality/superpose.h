#pragma once
// Least-squares rigid superposition and RMSD of matched point sets, in double
// precision. Points are interleaved x, y, z; both sets of one call have the same
// number of points, at least one.
#include <span>

namespace ostrel {

// p' = rotation · p + translation
struct Superposition {
    double rotation[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    double translation[3] = {0, 0, 0};
};

// The proper rotation and translation that take moving onto target with the
// least sum of squared distances (Kabsch, with the reflection case turned back).
Superposition superpose(std::span<const double> moving, std::span<const double> target);

// The rotation superpose takes from the covariance h = sum (p - pc)(q - qc)'
// of moving points p about their centre against targets q about theirs.
void kabschRotation(const double h[3][3], double r[3][3]);

// RMSD between the point sets as they stand.
double rmsd(std::span<const double> a, std::span<const double> b);

// RMSD between motion applied to moving and target.
double rmsdAfter(const Superposition& motion, std::span<const double> moving, std::span<const double> target);

// rmsd(a, b) and rmsdAfter(motion, moving, target), the same to the bit, worked
// out side by side: neither sum's additions wait on the other's.
struct RmsdPair {
    double asPlaced = 0;  // rmsd(a, b)
    double after = 0;     // rmsdAfter(motion, moving, target)
};
RmsdPair rmsdAndRmsdAfter(std::span<const double> a, std::span<const double> b, const Superposition& motion,
                          std::span<const double> moving, std::span<const double> target);

}  // namespace ostrel
