#pragma once
// The bundled ZDOCK run of 1CGI, and ZDOCK's placement worked out on its own:
// the ligand moved to the grid centre, turned by the closed form of
// Rz Rx Rz (initial rotation, then the pose's), shifted by the grid.
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/structure.h"
#include "core/zdock_results.h"
#include "io/pdb_io.h"
#include "io/structure_io.h"
#include "io/zdock_io.h"

namespace ostrel::test {

inline const char* const zdockDir = OSTREL_EXAMPLES "/zdock";
inline const char* const zdockFile = OSTREL_EXAMPLES "/zdock/1CGI.zd3.0.2.fg.fixed.out";

struct Zdock1CGI {
    Structure rec = readStructure(zdockDir, "1CGI_r_u");
    Structure lig = readStructure(zdockDir, "1CGI_l_u");
    ZdockResults poses = getZdockPoses(zdockFile, "1CGI_r_u", "1CGI_l_u");
};

using Vec = std::array<double, 3>;

// Rz(a1) Rx(a2) Rz(a3) v, written out.
inline Vec eulerTurn(const std::array<double, 3>& a, const Vec& v) {
    const double c1 = std::cos(a[0]), s1 = std::sin(a[0]), c2 = std::cos(a[1]), s2 = std::sin(a[1]);
    const double c3 = std::cos(a[2]), s3 = std::sin(a[2]);
    return {(c1 * c3 - s1 * c2 * s3) * v[0] + (-c1 * s3 - s1 * c2 * c3) * v[1] + s1 * s2 * v[2],
            (s1 * c3 + c1 * c2 * s3) * v[0] + (-s1 * s3 + c1 * c2 * c3) * v[1] - c1 * s2 * v[2],
            s2 * s3 * v[0] + s2 * c3 * v[1] + c2 * v[2]};
}

// Point (x, y, z) of the ligand as read in ZDOCK's pose conf (four-line header), in single precision.
inline std::array<float, 3> placedByHand(const ZdockResults& z, std::int32_t conf, float x, float y, float z_) {
    const std::size_t i = static_cast<std::size_t>(conf - 1);
    const Vec p = {static_cast<double>(x) - z.ligandCentre[0], static_cast<double>(y) - z.ligandCentre[1],
                   static_cast<double>(z_) - z.ligandCentre[2]};
    const Vec q = eulerTurn(z.angles[i], eulerTurn(z.ligandRotation, p));
    std::array<float, 3> placed{};
    for (std::size_t k = 0; k < 3; ++k) {
        const std::int32_t g = z.grid[i][k];
        const double shift = static_cast<double>(g >= z.gridSize / 2.0 ? g - z.gridSize : g) * z.spacing;
        placed[k] = static_cast<float>(q[k] + z.receptorCentre[k] - shift);
    }
    return placed;
}

// Every atom of the ligand in that pose.
inline std::vector<std::array<float, 3>> placedByHand(const ZdockResults& z, const Structure& lig, std::int32_t conf) {
    std::vector<std::array<float, 3>> out;
    for (std::size_t a = 0; a < lig.x.size(); ++a) out.push_back(placedByHand(z, conf, lig.x[a], lig.y[a], lig.z[a]));
    return out;
}

}  // namespace ostrel::test
