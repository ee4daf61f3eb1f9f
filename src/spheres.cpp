#include "spheres.h"

#include <algorithm>
#include <cmath>

namespace ostrel {

namespace {

// Beyond this, squares of single-precision differences could overflow.
constexpr float largestCoordinate = 1e15f;

bool finitePoint(float x, float y, float z) { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }


}  // namespace

void computeResidueSpheres(const pdb_values& pdb, SphereSet& set) {
    set.spheres.resize(pdb.residues.size());
    set.usable = true;
    const float* x = pdb.x.data();
    const float* y = pdb.y.data();
    const float* z = pdb.z.data();
    for (std::size_t r = 0; r < pdb.residues.size(); ++r) {
        const residue& res = pdb.residues[r];
        ResidueSphere& s = set.spheres[r];
        s = ResidueSphere{};
        if (res.nbAtom <= 0) continue;
        // Centred on the first atom: no work beyond one pass over the atoms.
        const std::int32_t first = res.firstAtom;
        s.x = x[first], s.y = y[first], s.z = z[first];
        float farthest = 0;  // squared, single precision
        bool finite = finitePoint(s.x, s.y, s.z);
        for (std::int32_t a = first + 1; a < first + res.nbAtom; ++a) {
            const float dx = x[a] - s.x, dy = y[a] - s.y, dz = z[a] - s.z;
            const float sq = (dx * dx + dy * dy) + dz * dz;
            finite = finite && std::isfinite(sq);
            farthest = std::max(farthest, sq);
        }
        if (!finite) continue;
        // The rounded square is within a few units of the last place of the exact one.
        const double radius = std::sqrt(static_cast<double>(farthest)) * (1 + bounds::relativeMargin) + bounds::absoluteMargin;
        s.radius = std::nextafter(static_cast<float>(radius), INFINITY);
        if (std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z), s.radius}) > largestCoordinate) {
            set.usable = false;
        }
        s.usable = true;
    }
}

}  // namespace ostrel
