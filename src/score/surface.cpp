/*
 * Finds which points on the atoms' probe-widened spheres are open to solvent, and how many of
 * those a pose's partner atoms cover. makeFreeSurface scales the directions of makeUnitSphere to
 * each atom in the mask, drops points inside neighbouring spheres and stores the rest as offsets
 * from the atom's centre; a grid of cubes limits the neighbours it looks at. coveredPoints later
 * turns and moves those offsets and tests them against the partners. The two share a layout:
 * blocks of four entries, the last one filled up with far-off points that must not count.
 */
#include "score/surface.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/simd.h"

namespace ostrel {

// Heights step evenly from pole to pole while the longitude advances by the golden angle. With 100
// points dz is 0.02, so z runs 0.99, 0.97 and so on to -0.99. Equal steps in height cut bands of
// equal area on a sphere, which is why each point can stand for the same share in pointArea.
UnitSphere makeUnitSphere() {
    UnitSphere s;
    const double dlong = 3.14159265358979323846 * (3.0 - std::sqrt(5.0));
    const double dz = 2.0 / surfacePoints;
    double longitude = 0;
    double z = 1 - dz / 2;
    for (std::size_t i = 0; i < surfacePoints; ++i) {
        const double r = std::sqrt(1 - z * z);
        s.x[i] = static_cast<float>(std::cos(longitude) * r);
        s.y[i] = static_cast<float>(std::sin(longitude) * r);
        s.z[i] = static_cast<float>(z);
        z -= dz;
        longitude += dlong;
    }
    return s;
}

namespace {

// Set bits of four lanes.
constexpr std::int32_t coveredLanes[16] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};

// Where the padding of a block of points sits: no partner covers it.
constexpr float farAway = 1e6f;

// The atoms of the mask in cubes as wide as the largest reach's diameter.
struct Cubes {
    double origin[3] = {0, 0, 0};
    double edge = 1;
    std::int32_t dims[3] = {1, 1, 1};
    std::vector<std::int32_t> start;  // per cube and one past
    std::vector<std::int32_t> atoms;
    // Clamped, so a coordinate on or beyond the grid's border falls in the outermost cube instead
    // of giving an index out of range.
    std::int32_t cubeOf(double v, int k) const {
        const double c = std::floor((v - origin[k]) / edge);
        return static_cast<std::int32_t>(std::clamp(c, 0.0, static_cast<double>(dims[k] - 1)));
    }
    // The third axis runs fastest: with dims 2, 3, 4 the cube (1, 2, 3) is (1 * 3 + 2) * 4 + 3 =
    // 23, the last of 24.
    std::size_t index(std::int32_t i, std::int32_t j, std::int32_t k) const {
        return (static_cast<std::size_t>(i) * static_cast<std::size_t>(dims[1]) + static_cast<std::size_t>(j)) *
                   static_cast<std::size_t>(dims[2]) +
               static_cast<std::size_t>(k);
    }
};

// A counting sort of the atoms by cube. Cube i's atoms are atoms[start[i]] up to but not including
// atoms[start[i + 1]], in ascending order; atoms with reach 0 are left out.
Cubes makeCubes(const Structure& pdb, const std::vector<float>& reach) {
    Cubes c;
    double lo[3] = {std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
                    std::numeric_limits<double>::max()};
    double hi[3] = {-lo[0], -lo[1], -lo[2]};
    float largest = 0;
    for (std::size_t a = 0; a < reach.size(); ++a) {
        if (reach[a] <= 0) continue;
        const double p[3] = {static_cast<double>(pdb.x[a]), static_cast<double>(pdb.y[a]),
                             static_cast<double>(pdb.z[a])};
        for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], p[k]), hi[k] = std::max(hi[k], p[k]);
        largest = std::max(largest, reach[a]);
    }
    // No atom takes part, and start stays empty. The caller then skips every atom before it would
    // read start.
    if (largest == 0) return c;
    // Two spheres overlap only when their centres are closer than the sum of their reaches, which
    // is at most this edge. So an atom's neighbours lie in its own cube or an adjacent one.
    c.edge = 2 * static_cast<double>(largest);
    for (int k = 0; k < 3; ++k) {
        c.origin[k] = lo[k];
        // Coordinates far apart would make a grid too large to hold: then one cube, slow but right.
        const double n = std::floor((hi[k] - lo[k]) / c.edge) + 1;
        c.dims[k] = n < 512 ? static_cast<std::int32_t>(n) : 1;
        // The edge is shared by the three axes, so this sends every atom to index 0 on all of
        // them, even on an axis already divided, whose other cubes just stay empty.
        if (c.dims[k] == 1 && n >= 512) c.edge = std::numeric_limits<double>::max();
    }
    const std::size_t cubes = c.index(c.dims[0] - 1, c.dims[1] - 1, c.dims[2] - 1) + 1;
    std::vector<std::size_t> of(reach.size());
    // Counts are stored one place up so that the running sum yields starts: cubes with 2, 0 and 1
    // atoms give 0, 2, 0, 1 and then 0, 2, 2, 3.
    std::vector<std::int32_t> count(cubes + 1, 0);
    for (std::size_t a = 0; a < reach.size(); ++a) {
        if (reach[a] <= 0) continue;
        of[a] = c.index(c.cubeOf(static_cast<double>(pdb.x[a]), 0), c.cubeOf(static_cast<double>(pdb.y[a]), 1),
                        c.cubeOf(static_cast<double>(pdb.z[a]), 2));
        ++count[of[a] + 1];
    }
    for (std::size_t i = 1; i <= cubes; ++i) count[i] += count[i - 1];
    // Copied before the fill below, which advances count as its write positions.
    c.start = count;
    c.atoms.resize(static_cast<std::size_t>(count[cubes]));
    for (std::size_t a = 0; a < reach.size(); ++a) {
        if (reach[a] > 0) c.atoms[static_cast<std::size_t>(count[of[a]]++)] = static_cast<std::int32_t>(a);
    }
    return c;
}

}  // namespace

// mask and types.atoms are read by atom index and need an entry for each atom of pdb.
FreeSurface makeFreeSurface(const Structure& pdb, const AtomMask& mask, const StructureTypes& types,
                            const UnitSphere& sphere) {
    FreeSurface s;
    const std::size_t n = pdb.x.size();
    s.reach.assign(n, 0.0f);
    for (std::size_t a = 0; a < n; ++a) {
        if (mask[a] != 0) s.reach[a] = types.atoms[a].sasaRadius + probeRadius;
    }
    s.area.assign(n, 0.0);
    s.pointStart.assign(n + 1, 0);
    s.exposedCount.assign(n, 0);
    const Cubes cubes = makeCubes(pdb, s.reach);
    std::vector<std::int32_t> near;
    for (std::size_t a = 0; a < n; ++a) {
        // Set before the skip, so an atom left out gets an empty range and the previous atom's
        // range still ends correctly.
        s.pointStart[a] = static_cast<std::int32_t>(s.ox.size());
        const float ra = s.reach[a];
        if (ra <= 0) continue;
        const float cx = pdb.x[a], cy = pdb.y[a], cz = pdb.z[a];
        near.clear();
        const std::int32_t ci = cubes.cubeOf(static_cast<double>(cx), 0), cj = cubes.cubeOf(static_cast<double>(cy), 1),
                           ck = cubes.cubeOf(static_cast<double>(cz), 2);
        for (std::int32_t i = std::max(0, ci - 1); i <= std::min(cubes.dims[0] - 1, ci + 1); ++i) {
            for (std::int32_t j = std::max(0, cj - 1); j <= std::min(cubes.dims[1] - 1, cj + 1); ++j) {
                for (std::int32_t k = std::max(0, ck - 1); k <= std::min(cubes.dims[2] - 1, ck + 1); ++k) {
                    const std::size_t cube = cubes.index(i, j, k);
                    for (std::int32_t m = cubes.start[cube]; m < cubes.start[cube + 1]; ++m) {
                        const std::size_t b = static_cast<std::size_t>(cubes.atoms[static_cast<std::size_t>(m)]);
                        // The atom's own points lie right at its reach, where rounding could make
                        // them look covered by itself.
                        if (b == a) continue;
                        const float dx = pdb.x[b] - cx, dy = pdb.y[b] - cy, dz = pdb.z[b] - cz;
                        const float reach = ra + s.reach[b];
                        // Strict, as in the point test below: spheres that merely touch hide
                        // nothing.
                        if (dx * dx + dy * dy + dz * dz < reach * reach) near.push_back(static_cast<std::int32_t>(b));
                    }
                }
            }
        }
        std::int32_t count = 0;
        for (std::size_t p = 0; p < surfacePoints; ++p) {
            // The offset is kept apart from the position, since a pose turns it about the atom's
            // centre before moving it.
            const float offX = sphere.x[p] * ra, offY = sphere.y[p] * ra, offZ = sphere.z[p] * ra;
            const float px = cx + offX, py = cy + offY, pz = cz + offZ;
            bool covered = false;
            for (std::int32_t b : near) {
                const std::size_t bi = static_cast<std::size_t>(b);
                const float dx = px - pdb.x[bi], dy = py - pdb.y[bi], dz = pz - pdb.z[bi];
                if (dx * dx + dy * dy + dz * dz < s.reach[bi] * s.reach[bi]) {
                    covered = true;
                    break;
                }
            }
            if (covered) continue;
            s.ox.push_back(offX), s.oy.push_back(offY), s.oz.push_back(offZ);
            ++count;
        }
        while (s.ox.size() % 4 != 0) s.ox.push_back(farAway), s.oy.push_back(farAway), s.oz.push_back(farAway);
        // Counts real points only, without padding: 37 exposed points take 40 entries, but the
        // area is 37 hundredths of the sphere.
        s.exposedCount[a] = count;
        s.area[a] = static_cast<double>(count) * pointArea(ra);
    }
    // Closes the last atom's range, so pointStart[a + 1] is valid for every atom.
    s.pointStart[n] = static_cast<std::int32_t>(s.ox.size());
    s.residueArea.assign(pdb.residues.size(), 0.0);
    for (std::size_t r = 0; r < pdb.residues.size(); ++r) {
        const Residue& res = pdb.residues[r];
        for (std::int32_t a = res.firstAtom; a < res.firstAtom + res.nbAtom; ++a) {
            s.residueArea[r] += s.area[static_cast<std::size_t>(a)];
        }
    }
    return s;
}

// Each block gathers a bit mask over the partners, so a point inside several spheres counts once.
// The centre c and the partners must be in the same frame, and turn must bring the stored offsets
// into it.
std::int32_t coveredPoints(const FreeSurface& own, std::int32_t a, const float c[3], const float* turn,
                           const AtomPoint* points, std::span<const std::int32_t> partners) {
    using namespace simd;
    const std::size_t ai = static_cast<std::size_t>(a);
    std::int32_t covered = 0;
    // The partner count rounded down to even: 7 gives 6.
    const std::size_t pairs = partners.size() & ~std::size_t{1};
    const std::int32_t* const at = partners.data();
    const std::size_t end = static_cast<std::size_t>(own.pointStart[ai + 1]);
    // Two blocks of four points at a time when there are two (each partner read
    // once for both), else one: the same tests, the same bits.
    for (std::size_t k = static_cast<std::size_t>(own.pointStart[ai]); k < end;) {
        auto place = [&](std::size_t from, float4& x, float4& y, float4& z) {
            x = load4(own.ox.data() + from), y = load4(own.oy.data() + from), z = load4(own.oz.data() + from);
            if (turn != nullptr) {
                // The order of the additions matters for rounding; the AVX2 path sums in the same
                // order so that borderline points fall alike.
                const float4 tx = (splat(turn[0]) * x + splat(turn[1]) * y) + splat(turn[2]) * z;
                const float4 ty = (splat(turn[3]) * x + splat(turn[4]) * y) + splat(turn[5]) * z;
                const float4 tz = (splat(turn[6]) * x + splat(turn[7]) * y) + splat(turn[8]) * z;
                x = tx, y = ty, z = tz;
            }
            x += splat(c[0]), y += splat(c[1]), z += splat(c[2]);
        };
        float4 x, y, z;
        place(k, x, y, z);
        auto under = [](const float4& px, const float4& py, const float4& pz, const AtomPoint& u) {
            const float4 dx = px - u.x, dy = py - u.y, dz = pz - u.z;
            return (dx * dx + dy * dy) + dz * dz < u.reach2;
        };
        // An atom with 12 entries takes one pass of eight here and one of four below.
        if (k + 8 <= end) {
            float4 x2, y2, z2;
            place(k + 4, x2, y2, z2);
            unsigned bits = 0, bits2 = 0;
            // Stops early only when all eight points are covered, as further partners cannot
            // change the count then.
            for (std::size_t p = 0; p < partners.size() && (bits & bits2) != 15u; ++p) {
                const AtomPoint& u = points[static_cast<std::size_t>(at[p])];
                bits |= laneBits(under(x, y, z, u));
                bits2 |= laneBits(under(x2, y2, z2, u));
            }
            covered += coveredLanes[bits] + coveredLanes[bits2];
            k += 8;
            continue;
        }
        unsigned bits = 0;
        // Two partners a time, then the odd one: the same bits, half the loop's tests.
        std::size_t p = 0;
        for (; p < pairs && bits != 15u; p += 2) {
            bits |= laneBits(under(x, y, z, points[static_cast<std::size_t>(at[p])]) |
                             under(x, y, z, points[static_cast<std::size_t>(at[p + 1])]));
        }
        // Reached with p at the odd partner if the loop ran out; if it stopped early, bits is
        // already 15 and nothing is left to test.
        if (p < partners.size() && bits != 15u) {
            bits |= laneBits(under(x, y, z, points[static_cast<std::size_t>(at[p])]));
        }
        // The mask indexes a table of set bits: 11 is binary 1011, three covered points.
        covered += coveredLanes[bits];
        k += 4;
    }
    return covered;
}

}  // namespace ostrel
