#include "quality/rigid_rmsd.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "quality/superpose.h"

namespace ostrel {

namespace {

constexpr double eps = std::numeric_limits<double>::epsilon();
constexpr double singleUnit = 0x1p-24;  // a single-precision rounding, relative

using Vec = std::array<double, 3>;

double dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double norm(const Vec& a) { return std::sqrt(dot(a, a)); }
Vec sub(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec vec(const double* a) { return {a[0], a[1], a[2]}; }

Vec times(const double m[3][3], const Vec& v) {
    return {m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2], m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
            m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2]};
}

// m (x - origin) + t
Vec moved(const PoseMap& map, const double* x) {
    const Vec a = times(map.m, sub(vec(x), vec(map.origin)));
    return {a[0] + map.t[0], a[1] + map.t[1], a[2] + map.t[2]};
}

// A bound on the map's stretch, |m v| / |v|: the square root of Gershgorin's
// bound on the largest eigenvalue of m'm.
double stretchOf(const double m[3][3]) {
    double most = 0;
    for (int i = 0; i < 3; ++i) {
        double row = 0;
        for (int j = 0; j < 3; ++j) {
            double mm = 0;
            for (int k = 0; k < 3; ++k) mm += m[k][i] * m[k][j];
            row += std::fabs(mm);
        }
        most = std::max(most, row);
    }
    return std::sqrt(most) * (1 + 16 * eps);
}

double frobenius(const double m[3][3]) {
    double s = 0;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) s += m[i][j] * m[i][j];
    }
    return std::sqrt(s);
}

// tr(m s m') for a symmetric s.
double turnedSpread(const double m[3][3], const double s[3][3]) {
    double sum = 0;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            for (int k = 0; k < 3; ++k) sum += m[i][j] * s[j][k] * m[i][k];
        }
    }
    return sum;
}

double trace(const double s[3][3]) { return s[0][0] + s[1][1] + s[2][2]; }

// What rounding in the sums and the atom-by-atom path can add to a sum of
// squared deviations, generously: each sum of n terms is off by n roundings of
// its largest partial sum at most.
double sumSlack(double n, double magnitude) { return (64 + 8 * n) * eps * magnitude; }

// sqrt(ss / n) and the interval that the atom-by-atom value lies in, given that
// the sum of squares is known within slack and the atoms within placed (Å).
BoundedRmsd bounded(double ss, double n, double slack, double placed) {
    BoundedRmsd r;
    r.value = std::sqrt(std::max(0.0, ss) / n);
    r.low = std::max(0.0, std::sqrt(std::max(0.0, ss - slack) / n) * (1 - 8 * eps) - placed);
    r.high = std::sqrt((std::max(0.0, ss) + slack) / n) * (1 + 8 * eps) + placed;
    return r;
}

PairSums pairSums(const std::vector<Vec>& x, const std::vector<Vec>& y) {
    PairSums s;
    s.n = static_cast<double>(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
        for (int k = 0; k < 3; ++k) s.xc[k] += x[i][k], s.yc[k] += y[i][k];
    }
    for (int k = 0; k < 3; ++k) s.xc[k] /= s.n, s.yc[k] /= s.n;
    for (std::size_t i = 0; i < x.size(); ++i) {
        const Vec a = sub(x[i], vec(s.xc)), b = sub(y[i], vec(s.yc));
        for (int j = 0; j < 3; ++j) {
            s.rx[j] += a[j], s.ry[j] += b[j];
            for (int k = 0; k < 3; ++k) s.sxx[j][k] += a[j] * a[k], s.sxy[j][k] += a[j] * b[k];
        }
        s.syy += dot(b, b);
        s.xSpread = std::max(s.xSpread, norm(a));
        s.ySpread = std::max(s.ySpread, norm(b));
    }
    return s;
}

Vec point(const std::vector<double>& xyz, std::size_t i) { return {xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]}; }

}  // namespace

std::optional<PoseMap> poseMapOf(const PosePlacement& placement) {
    PoseMap map;
    if (const PoseTurns* t = placement.turns()) {
        const double a[3][3] = {{static_cast<double>(t->c_a), -static_cast<double>(t->s_a), 0},
                                {static_cast<double>(t->s_a), static_cast<double>(t->c_a), 0},
                                {0, 0, 1}};
        const double b[3][3] = {
            {t->b00, t->b01, static_cast<double>(t->b02)},
            {t->b01, t->b11, -static_cast<double>(t->b12)},
            {static_cast<double>(t->b20), static_cast<double>(t->b21), static_cast<double>(t->b22)}};
        const double g[3][3] = {{t->g00, t->g01, t->g02}, {t->g10, t->g11, t->g12}, {t->g20, t->g21, t->g22}};
        double ba[3][3] = {};
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                for (int k = 0; k < 3; ++k) ba[i][j] += b[i][k] * a[k][j];
            }
        }
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                map.m[i][j] = 0;
                for (int k = 0; k < 3; ++k) map.m[i][j] += g[i][k] * ba[k][j];
            }
        }
        map.origin[0] = static_cast<double>(t->cx), map.origin[1] = static_cast<double>(t->cy);
        map.origin[2] = static_cast<double>(t->cz);
        map.t[0] = static_cast<double>(t->px), map.t[1] = static_cast<double>(t->py);
        map.t[2] = static_cast<double>(t->pz);
        // Rounding errors as vectors, each step's carried through the next
        // turn: the offset 1, the first turn 2.42 (cross terms included), the
        // second 4.17 (its single-precision row rounds five times), the third 1
        // roundings of the offset's length, then the move onto the centre one
        // of the placed point's: 9.6 |x - origin| + |x'| in all.
        map.spreadFactor = 11 * singleUnit;
        map.shiftFactor = 1.05 * singleUnit;
        return map;
    }
    if (const RigidMotion* r = placement.motion()) {
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) map.m[i][j] = r->r[static_cast<std::size_t>(3 * i + j)];
            map.t[i] = r->t[static_cast<std::size_t>(i)];
        }
        // In double, then one rounding to single of the placed coordinate.
        map.spreadFactor = 0.01 * singleUnit;
        map.shiftFactor = 1.05 * singleUnit;
        return map;
    }
    return std::nullopt;
}

RigidRmsdSums makeRigidRmsdSums(const QualityReference& ref) {
    const std::size_t nb = ref.backboneRead.x.size();
    std::vector<Vec> read(nb), native(nb);
    for (std::size_t i = 0; i < nb; ++i) {
        read[i] = {static_cast<double>(ref.backboneRead.x[i]), static_cast<double>(ref.backboneRead.y[i]),
                   static_cast<double>(ref.backboneRead.z[i])};
        native[i] = point(ref.ligBackboneNative, i);
    }
    RigidRmsdSums sums;
    sums.ligand = pairSums(read, native);
    const std::size_t nr = ref.interfaceRec3.size() / 3;
    std::vector<Vec> x, y;
    for (std::size_t i = 0; i < nr; ++i)
        x.push_back(point(ref.interfaceRec3, i)), y.push_back(point(ref.interfaceNative, i));
    sums.interfaceRec = pairSums(x, y);
    x.clear(), y.clear();
    for (std::size_t k = 0; k < ref.interfaceInBackbone.size(); ++k) {
        x.push_back(read[static_cast<std::size_t>(ref.interfaceInBackbone[k])]);
        y.push_back(point(ref.interfaceNative, nr + k));
    }
    sums.interfaceLig = pairSums(x, y);
    return sums;
}

RigidRmsds rigidRmsds(const RigidRmsdSums& sums, const PoseMap& map) {
    const double f = stretchOf(map.m);
    const Vec t = vec(map.t);
    const PairSums& lig = sums.ligand;
    // Every matched ligand atom lies within reach of the origin.
    const double reach = lig.xSpread + norm(sub(vec(lig.xc), vec(map.origin)));
    // An RMSD moves by at most the RMS of what moves its atoms (Minkowski): so
    // the atoms' bounds are summed over their RMS distance from the origin.
    const auto rmsError = [&](const PairSums& p) {
        const Vec off = sub(vec(p.xc), vec(map.origin));
        const double meanSquare = (trace(p.sxx) + 2 * norm(off) * norm(vec(p.rx))) / p.n + dot(off, off);
        const double rms = std::sqrt(meanSquare) * (1 + 64 * eps);
        return map.spreadFactor * rms + map.shiftFactor * (norm(t) + rms * f);
    };
    const double placed = map.spreadFactor * reach + map.shiftFactor * (norm(t) + reach * f);

    RigidRmsds out;
    {
        // sum |m a + d - b|^2 over a = x - xc, b = y - yc.
        const Vec dd = sub(moved(map, lig.xc), vec(lig.yc));
        const Vec mr = times(map.m, vec(lig.rx));
        double cross = 0;
        for (int j = 0; j < 3; ++j) {
            for (int k = 0; k < 3; ++k) cross += map.m[j][k] * lig.sxy[k][j];
        }
        const double ss = turnedSpread(map.m, lig.sxx) + lig.syy + lig.n * dot(dd, dd) - 2 * cross +
                          2 * dot(dd, sub(mr, vec(lig.ry)));
        const double spread = f * f * trace(lig.sxx);
        const double magnitude = spread + lig.syy + lig.n * dot(dd, dd) + 2 * f * std::sqrt(spread * lig.syy) +
                                 2 * norm(dd) * (f * norm(vec(lig.rx)) + norm(vec(lig.ry)));
        // The atom-by-atom sum rounds each difference of coordinates of that size.
        const double size = norm(t) + reach * f + norm(vec(lig.yc)) + lig.ySpread + 1;
        const double slack = sumSlack(lig.n, magnitude) + sumSlack(lig.n, ss + lig.n * size * size * eps);
        out.lrmsd = bounded(ss, lig.n, slack, rmsError(lig));
    }
    {
        const PairSums& l = sums.interfaceLig;
        const PairSums& r = sums.interfaceRec;
        const double n = l.n + r.n;
        const Vec gl = moved(map, l.xc);
        const Vec gr = vec(r.xc);
        const Vec ml = times(map.m, vec(l.rx));
        const Vec rr = vec(r.rx);
        Vec p, z;
        for (int k = 0; k < 3; ++k) {
            p[static_cast<std::size_t>(k)] = (r.n * gr[k] + l.n * gl[k] + rr[k] + ml[k]) / n;
            z[static_cast<std::size_t>(k)] = (r.n * r.yc[k] + l.n * l.yc[k] + r.ry[k] + l.ry[k]) / n;
        }
        const Vec ol = sub(gl, p), or_ = sub(gr, p), zl = sub(vec(l.yc), z), zr = sub(vec(r.yc), z);
        // h = sum (moving - p)(target - z)', the ligand's part turned.
        double h[3][3];
        for (int j = 0; j < 3; ++j) {
            for (int k = 0; k < 3; ++k) {
                double turned = 0;
                for (int i = 0; i < 3; ++i) turned += map.m[j][i] * l.sxy[i][k];
                h[j][k] = turned + ml[j] * zl[k] + ol[j] * l.ry[k] + l.n * ol[j] * zl[k] + r.sxy[j][k] + rr[j] * zr[k] +
                          or_[j] * r.ry[k] + r.n * or_[j] * zr[k];
            }
        }
        const double lspread = turnedSpread(map.m, l.sxx);
        const double smm =
            lspread + 2 * dot(ol, ml) + l.n * dot(ol, ol) + trace(r.sxx) + 2 * dot(or_, rr) + r.n * dot(or_, or_);
        const double szz =
            l.syy + 2 * dot(zl, vec(l.ry)) + l.n * dot(zl, zl) + r.syy + 2 * dot(zr, vec(r.ry)) + r.n * dot(zr, zr);
        double rot[3][3];
        kabschRotation(h, rot);
        double turn = 0;
        for (int j = 0; j < 3; ++j) {
            for (int k = 0; k < 3; ++k) turn += rot[j][k] * h[k][j];
        }
        const double ss = smm + szz - 2 * turn;

        const double mm = f * f * trace(l.sxx) + l.n * dot(ol, ol) + trace(r.sxx) + r.n * dot(or_, or_) +
                          2 * (norm(ol) * f * norm(vec(l.rx)) + norm(or_) * norm(rr));
        const double zz = szz + 2 * (norm(zl) * norm(vec(l.ry)) + norm(zr) * norm(vec(r.ry)));
        const double hsize = std::sqrt(mm * zz) + frobenius(h);
        // Coordinates as the atom-by-atom sums see them, about the origin.
        const double moving = std::max(norm(gr) + r.xSpread, norm(gl) + f * l.xSpread + placed);
        const double target = std::max(norm(vec(r.yc)) + r.ySpread, norm(vec(l.yc)) + l.ySpread);
        // Both rotations are optimal for a covariance within rounding of the
        // true one: the atom-by-atom one forms it from raw sums, n roundings of
        // n moving-target products.
        const double covariance = sumSlack(n, hsize) + 4 * (n + 8) * n * eps * moving * target;
        const double slack = sumSlack(n, mm + zz + 2 * hsize) + 24 * covariance + 2000 * eps * hsize +
                             sumSlack(n, ss + n * (moving + target) * (moving + target) * eps);
        // Only the ligand's part moves: its errors spread over all n atoms.
        out.irmsd = bounded(ss, n, slack, std::sqrt(l.n / n) * (1 + 8 * eps) * rmsError(l));
    }
    return out;
}

}  // namespace ostrel
