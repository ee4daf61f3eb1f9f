/*
 * Fits one point set onto another by a rigid motion and measures the deviation between sets. The
 * fit gathers both centres and the covariance in one pass, gets the rotation from a singular value
 * decomposition, and derives the translation from the rotated centre. kabschRotation enters at the
 * rotation step, for callers that already hold a covariance. The RMSD loops take their length from
 * the first set of a pair and index the second by it.
 */
#include "quality/superpose.h"

#include <Eigen/Dense>
#include <cmath>

namespace ostrel {

namespace {

using Points = Eigen::Map<const Eigen::Matrix<double, 3, Eigen::Dynamic>>;

// A view on the caller's doubles, not a copy: with Eigen's column-major order each column is one
// point.
Points points(std::span<const double> xyz) { return Points(xyz.data(), 3, static_cast<Eigen::Index>(xyz.size() / 3)); }

// With h = U S V', the rotation that gains the most overlap is V U'.
Eigen::Matrix3d rotationOf(const Eigen::Matrix3d& h) {
    const Eigen::JacobiSVD<Eigen::Matrix3d> svd(h, Eigen::ComputeFullU | Eigen::ComputeFullV);
    Eigen::Matrix3d fix = Eigen::Matrix3d::Identity();
    // A determinant of -1 means V U' mirrors the points. Eigen sorts singular values in decreasing
    // order, so flipping the third axis gives up the least: h = diag(3, 2, -1) yields the
    // identity, not diag(1, 1, -1).
    if ((svd.matrixV() * svd.matrixU().transpose()).determinant() < 0) fix(2, 2) = -1;
    return svd.matrixV() * fix * svd.matrixU().transpose();
}

}  // namespace

Superposition superpose(std::span<const double> moving, std::span<const double> target) {
    const Points p = points(moving);
    const Points q = points(target);
    const double n = static_cast<double>(p.cols());
    // One pass for both centres and the covariance about them: H = sum p q' - n pc qc'.
    // The sums stay far from the precision a superposition of Å coordinates needs.
    Eigen::Vector3d ps = Eigen::Vector3d::Zero(), qs = Eigen::Vector3d::Zero();
    Eigen::Matrix3d pq = Eigen::Matrix3d::Zero();
    for (Eigen::Index i = 0; i < p.cols(); ++i) {
        ps += p.col(i);
        qs += q.col(i);
        pq.noalias() += p.col(i) * q.col(i).transpose();
    }
    const Eigen::Vector3d pc = ps / n;
    const Eigen::Vector3d qc = qs / n;
    // Along one axis, p = 0, 2 and q = 1, 5 give 10 - 2·1·3 = 4, the same as (-1)(-2) + (1)(2).
    const Eigen::Matrix3d h = pq - n * pc * qc.transpose();
    const Eigen::Matrix3d r = rotationOf(h);
    // The best motion takes centre to centre, so the translation has to follow the rotation.
    const Eigen::Vector3d t = qc - r * pc;
    Superposition motion;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) motion.rotation[i][j] = r(i, j);
        motion.translation[i] = t(i);
    }
    return motion;
}

void kabschRotation(const double h[3][3], double r[3][3]) {
    Eigen::Matrix3d m;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) m(i, j) = h[i][j];
    }
    // The input is already copied into m, so r may be the same array as h.
    const Eigen::Matrix3d turned = rotationOf(m);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) r[i][j] = turned(i, j);
    }
}

double rmsd(std::span<const double> a, std::span<const double> b) {
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const double d = a[i] - b[i];
        sum += d * d;
    }
    // The size counts coordinates, three to a point, and the mean is over points.
    return std::sqrt(sum / static_cast<double>(a.size() / 3));
}

double rmsdAfter(const Superposition& motion, std::span<const double> moving, std::span<const double> target) {
    double sum = 0;
    for (std::size_t i = 0; i + 2 < moving.size(); i += 3) {
        for (int k = 0; k < 3; ++k) {
            const double moved = motion.rotation[k][0] * moving[i] + motion.rotation[k][1] * moving[i + 1] +
                                 motion.rotation[k][2] * moving[i + 2] + motion.translation[k];
            const double d = moved - target[i + static_cast<std::size_t>(k)];
            sum += d * d;
        }
    }
    return std::sqrt(sum / static_cast<double>(moving.size() / 3));
}

// Each lambda adds its terms in the order of its single-sum function. Floating-point addition is
// not associative, so regrouping either sum could change its last bits.
RmsdPair rmsdAndRmsdAfter(std::span<const double> a, std::span<const double> b, const Superposition& motion,
                          std::span<const double> moving, std::span<const double> target) {
    double plain = 0, moved = 0;
    std::size_t i = 0, j = 0;  // i along a, j along moving
    const auto plainPoint = [&] {
        for (int k = 0; k < 3; ++k, ++i) {
            const double d = a[i] - b[i];
            plain += d * d;
        }
    };
    const auto movedPoint = [&] {
        for (int k = 0; k < 3; ++k) {
            const double m = motion.rotation[k][0] * moving[j] + motion.rotation[k][1] * moving[j + 1] +
                             motion.rotation[k][2] * moving[j + 2] + motion.translation[k];
            const double d = m - target[j + static_cast<std::size_t>(k)];
            moved += d * d;
        }
        // Advanced after all three rows, since each row reads the whole point.
        j += 3;
    };
    while (i + 2 < a.size() && j + 2 < moving.size()) plainPoint(), movedPoint();
    while (i + 2 < a.size()) plainPoint();
    // rmsd sums every coordinate, so a remainder short of a full point counts here too; rmsdAfter
    // skips one, so moving has no such loop.
    for (; i < a.size(); ++i) {
        const double d = a[i] - b[i];
        plain += d * d;
    }
    while (j + 2 < moving.size()) movedPoint();
    return {std::sqrt(plain / static_cast<double>(a.size() / 3)),
            std::sqrt(moved / static_cast<double>(moving.size() / 3))};
}

}  // namespace ostrel
