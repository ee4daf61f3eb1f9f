/*
 * Pairs two point sets by index and measures what distance is left after the best rigid fit.
 * hornFit takes the centroids and gets the turn from jacobiEigen, applyFit carries points through
 * that fit, and plainRmsd compares coordinates as they stand. hornRmsd chains the three, so the
 * comparison happens in target's frame. No function here checks sizes: target must hold at least
 * as many coordinates as moving.
 */
#pragma once
// Superposed RMSD by another road than the product's: Horn's unit quaternion
// (the largest eigenvector of a symmetric 4×4 matrix, found by Jacobi sweeps),
// then the RMSD of the turned points, all by hand.
#include <cmath>
#include <cstddef>
#include <vector>

namespace ostrel::test {

// Eigenvalues on the diagonal of a, eigenvectors in the columns of v.
inline void jacobiEigen(double a[4][4], double v[4][4]) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) v[i][j] = i == j ? 1 : 0;
    for (int sweep = 0; sweep < 100; ++sweep) {
        double off = 0;
        for (int i = 0; i < 4; ++i)
            for (int j = i + 1; j < 4; ++j) off += a[i][j] * a[i][j];
        // A sum of squares, so entries must shrink to about 1e-150; a matrix already diagonal
        // returns here with v still the identity.
        if (off < 1e-300) return;
        for (int p = 0; p < 4; ++p) {
            for (int q = p + 1; q < 4; ++q) {
                if (a[p][q] == 0) continue;
                const double theta = (a[q][q] - a[p][p]) / (2 * a[p][q]);
                // The smaller root of t*t + 2*theta*t - 1 = 0: it zeroes a[p][q] and keeps the
                // turn within 45 degrees. Equal diagonal entries give theta 0 and t 1.
                const double t = (theta >= 0 ? 1 : -1) / (std::fabs(theta) + std::sqrt(theta * theta + 1));
                const double c = 1 / std::sqrt(t * t + 1), s = t * c;
                for (int k = 0; k < 4; ++k) {  // a = J^T a J
                    const double akp = a[k][p], akq = a[k][q];
                    a[k][p] = c * akp - s * akq;
                    a[k][q] = s * akp + c * akq;
                }
                for (int k = 0; k < 4; ++k) {
                    const double apk = a[p][k], aqk = a[q][k];
                    a[p][k] = c * apk - s * aqk;
                    a[q][k] = s * apk + c * aqk;
                }
                for (int k = 0; k < 4; ++k) {
                    const double vkp = v[k][p], vkq = v[k][q];
                    v[k][p] = c * vkp - s * vkq;
                    v[k][q] = s * vkp + c * vkq;
                }
            }
        }
    }
}

// The best proper turn and shift of moving onto target: p -> qc + r (p - pc).
struct HornFit {
    double r[3][3];
    double pc[3] = {0, 0, 0}, qc[3] = {0, 0, 0};
};

// Points interleaved x, y, z.
inline HornFit hornFit(const std::vector<double>& moving, const std::vector<double>& target) {
    HornFit fit;
    const std::size_t n = moving.size() / 3;
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t k = 0; k < 3; ++k)
            fit.pc[k] += moving[3 * i + k] / double(n), fit.qc[k] += target[3 * i + k] / double(n);
    double s[3][3] = {};
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t a = 0; a < 3; ++a)
            for (std::size_t b = 0; b < 3; ++b)
                s[a][b] += (moving[3 * i + a] - fit.pc[a]) * (target[3 * i + b] - fit.qc[b]);
    const double sxx = s[0][0], sxy = s[0][1], sxz = s[0][2], syx = s[1][0], syy = s[1][1], syz = s[1][2],
                 szx = s[2][0], szy = s[2][1], szz = s[2][2];
    double m[4][4] = {{sxx + syy + szz, syz - szy, szx - sxz, sxy - syx},
                      {syz - szy, sxx - syy - szz, sxy + syx, szx + sxz},
                      {szx - sxz, sxy + syx, -sxx + syy - szz, syz + szy},
                      {sxy - syx, szx + sxz, syz + szy, -sxx - syy + szz}};
    double v[4][4];
    jacobiEigen(m, v);
    int top = 0;
    // The eigenvalues come out unsorted, so the largest is searched for. If m is all zero, top
    // stays 0 and the quaternion is (1, 0, 0, 0), the identity turn.
    for (int i = 1; i < 4; ++i)
        if (m[i][i] > m[top][top]) top = i;
    const double q0 = v[0][top], q1 = v[1][top], q2 = v[2][top], q3 = v[3][top];
    // Each term is a product of two components, so the eigenvector's arbitrary sign cancels. A
    // unit quaternion gives a pure rotation, so the fit never reflects.
    const double r[3][3] = {{q0 * q0 + q1 * q1 - q2 * q2 - q3 * q3, 2 * (q1 * q2 - q0 * q3), 2 * (q1 * q3 + q0 * q2)},
                            {2 * (q1 * q2 + q0 * q3), q0 * q0 - q1 * q1 + q2 * q2 - q3 * q3, 2 * (q2 * q3 - q0 * q1)},
                            {2 * (q1 * q3 - q0 * q2), 2 * (q2 * q3 + q0 * q1), q0 * q0 - q1 * q1 - q2 * q2 + q3 * q3}};
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) fit.r[a][b] = r[a][b];
    return fit;
}

inline std::vector<double> applyFit(const HornFit& fit, const std::vector<double>& p) {
    std::vector<double> out(p.size());
    // Written as i + 2 < size because size - 2 would wrap around on empty input.
    for (std::size_t i = 0; i + 2 < p.size(); i += 3) {
        for (std::size_t a = 0; a < 3; ++a) {
            double v = fit.qc[a];
            for (std::size_t b = 0; b < 3; ++b) v += fit.r[a][b] * (p[i + b] - fit.pc[b]);
            out[i + a] = v;
        }
    }
    return out;
}

inline double plainRmsd(const std::vector<double>& a, const std::vector<double>& b) {
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i) sum += (a[i] - b[i]) * (a[i] - b[i]);
    // Divides by points, not coordinates: one point off by (3, 4, 0) gives sqrt(25 / 1) = 5. Empty
    // input gives 0 / 0, a NaN.
    return std::sqrt(sum / double(a.size() / 3));
}

inline double hornRmsd(const std::vector<double>& moving, const std::vector<double>& target) {
    return plainRmsd(applyFit(hornFit(moving, target), moving), target);
}

}  // namespace ostrel::test
