// The viewer scripts' view: each molecule's predicted interface turned to the viewer.
#include <gtest/gtest.h>

#include <cmath>

#include "propensity/patch_view.h"
#include "test_molecule.h"

namespace ostrel {
namespace {

using Vec = std::array<double, 3>;

double dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// A slab of residues along y and z, the patch the ones on the +x face.
Structure slab(double shift, std::vector<std::uint8_t>& patch, const Vec& out) {
    std::vector<test::Atoms> residues;
    patch.clear();
    for (int i = -3; i <= 3; ++i) {
        for (int j = -1; j <= 1; ++j) {
            for (int face = -1; face <= 1; face += 2) {
                // The patch is long across (i) and narrow (j).
                const double a = 3.0 * i, b = 1.5 * j, c = 4.0 * face;
                residues.push_back({{static_cast<float>(shift + c * out[0] + a * out[1] + b * out[2]),
                                     static_cast<float>(c * out[1] + a * out[2] + b * out[0]),
                                     static_cast<float>(c * out[2] + a * out[0] + b * out[1])}});
                patch.push_back(face > 0 && std::abs(i) <= 2 ? 1 : 0);
            }
        }
    }
    return test::molecule(residues);
}

TEST(PatchView, BothPatchesFaceTheViewer) {
    std::vector<std::uint8_t> recPatch, ligPatch;
    const Structure rec = slab(0, recPatch, {1, 0, 0});
    const Structure lig = slab(100, ligPatch, {0, 0, 1});
    const OpenBook book = openBook(rec, recPatch, lig, ligPatch);
    ASSERT_TRUE(book.camera);
    ASSERT_TRUE(book.ligandMove);
    const ViewerCamera& c = *book.camera;
    // A right-handed orthonormal frame whose z leaves the receptor through its patch.
    for (std::size_t i = 0; i < 3; ++i) {
        for (std::size_t j = 0; j < 3; ++j) EXPECT_NEAR(dot(c.axes[i], c.axes[j]), i == j ? 1 : 0, 1e-12);
    }
    const Vec& x = c.axes[0];
    const Vec& y = c.axes[1];
    const Vec& z = c.axes[2];
    EXPECT_NEAR(dot({x[1] * y[2] - x[2] * y[1], x[2] * y[0] - x[0] * y[2], x[0] * y[1] - x[1] * y[0]}, z), 1, 1e-12);
    EXPECT_NEAR(z[0], 1, 1e-9);
    EXPECT_NEAR(std::fabs(x[2]), 1, 1e-9);  // the patch's long side (model z here) across the screen

    // The moved ligand's patch points at the viewer too, and it sits to the receptor's right.
    const ViewerMove& m = *book.ligandMove;
    auto moved = [&](std::size_t a) {
        const Vec p{static_cast<double>(lig.x[a]), static_cast<double>(lig.y[a]), static_cast<double>(lig.z[a])};
        return Vec{dot(m.rotation[0], p) + m.translation[0], dot(m.rotation[1], p) + m.translation[1],
                   dot(m.rotation[2], p) + m.translation[2]};
    };
    double patchDepth = 0, otherDepth = 0, across = 0;
    int nPatch = 0, nOther = 0;
    for (std::size_t r = 0; r < ligPatch.size(); ++r) {
        const Vec p = moved(static_cast<std::size_t>(lig.residues[r].firstAtom));
        (ligPatch[r] ? patchDepth : otherDepth) += dot(p, z);
        (ligPatch[r] ? nPatch : nOther) += 1;
        across += dot(p, x);
    }
    EXPECT_GT(patchDepth / nPatch, otherDepth / nOther + 6);
    EXPECT_GT(across / static_cast<double>(ligPatch.size()), 10);
    // The view frames both: its centre lies between them.
    EXPECT_GT(dot(c.centre, x), 0);
    EXPECT_GT(c.radius, 0);
    EXPECT_GT(c.depth, c.radius);

    // Where exactly: the ligand's centre moved to 0.9 x (the sum of both
    // radii, each the farthest atom from its molecule's centre) along the
    // camera's x from the receptor's centre.
    auto centreAndRadius = [](const Structure& pdb) {
        Vec mean{};
        for (std::size_t a = 0; a < pdb.x.size(); ++a) {
            mean = {mean[0] + double(pdb.x[a]), mean[1] + double(pdb.y[a]), mean[2] + double(pdb.z[a])};
        }
        const double n = double(pdb.x.size());
        mean = {mean[0] / n, mean[1] / n, mean[2] / n};
        double r = 0;
        for (std::size_t a = 0; a < pdb.x.size(); ++a) {
            const Vec d{double(pdb.x[a]) - mean[0], double(pdb.y[a]) - mean[1], double(pdb.z[a]) - mean[2]};
            r = std::max(r, std::sqrt(dot(d, d)));
        }
        return std::pair{mean, r};
    };
    const auto [recCentre, recRadius] = centreAndRadius(rec);
    const auto [ligCentre, ligRadius] = centreAndRadius(lig);
    const Vec ligCentreMoved{dot(m.rotation[0], ligCentre) + m.translation[0],
                             dot(m.rotation[1], ligCentre) + m.translation[1],
                             dot(m.rotation[2], ligCentre) + m.translation[2]};
    const double apart = 0.9 * (recRadius + ligRadius);
    for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(ligCentreMoved[k], recCentre[k] + apart * x[k], 1e-6) << k;

    // No patch, or one at the centre: the viewer's own view.
    std::vector<std::uint8_t> none(recPatch.size(), 0);
    EXPECT_FALSE(openBook(rec, none, lig, ligPatch).camera);
    const OpenBook alone = openBook(rec, recPatch, lig, std::vector<std::uint8_t>(ligPatch.size(), 0));
    EXPECT_TRUE(alone.camera);
    EXPECT_FALSE(alone.ligandMove);
}

}  // namespace
}  // namespace ostrel
