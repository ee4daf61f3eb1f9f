/*
 * Checks the geometry of docking poses: the reference angles read off a ligand's centre and two of
 * its atoms, the placement centre given in spherical coordinates, and the turns that placeLigand
 * applies about that centre. Expected values come from cases worked by hand, from a closed form in
 * double-precision matrices, and from the rounding steps written out one by one. The synthetic
 * tests build a small ligand, a receptor reduced to its centre and a one-slot docking table that
 * holds the axis angles. The last test takes real structures through a written PDB file and a
 * parsed docking line.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <random>

#include "core/allocate.h"
#include "io/docking_io.h"
#include "io/pdb_io.h"
#include "io/structure_io.h"
#include "geometry/rotation.h"
#include "test_pose.h"
#include "test_util.h"

namespace ostrel {
namespace {

// As a float this is about 3.1415927, slightly above pi, so the cosine of pi / 2 comes out near
// -4e-8 and not 0; the 1e-6 tolerances absorb that.
constexpr float pi = 3.14159265358979f;

struct Angles {
    float alpha, beta, gamma;
};

// Builds a structure with nothing set but the centre and the two CA positions, and returns the
// angles by value. This overload hides the library's function from ordinary lookup; the inner call
// finds it through the namespace of its Structure argument.
Angles referenceAngles(std::array<float, 3> centre, std::array<float, 3> ca1, std::array<float, 3> ca5) {
    Structure pdb;
    pdb.centerX = centre[0], pdb.centerY = centre[1], pdb.centerZ = centre[2];
    pdb.xCA1 = ca1[0], pdb.yCA1 = ca1[1], pdb.zCA1 = ca1[2];
    pdb.xCA5 = ca5[0], pdb.yCA5 = ca5[1], pdb.zCA5 = ca5[2];
    Angles a{};
    referenceAngles(pdb, a.alpha, a.beta, a.gamma);
    return a;
}

// A NaN is not within any tolerance of a number, so an expected NaN needs its own branch. Where a
// number is expected, a NaN result fails.
void expectAngle(float actual, float expected) {
    if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(actual)) << actual;
    } else {
        EXPECT_NEAR(actual, expected, 1e-6f);
    }
}

// CA1's offset points along -sin(alpha) in x and cos(alpha) in y, beta is its elevation towards z,
// and gamma is atan2(x, z) of CA5's offset once that has been turned. For CA1 at (3, 0, 0), alpha
// is -pi/2, CA5 at (1, 1, 1) turns to (1, -1, 1), and gamma is atan2(1, 1) = pi/4.
TEST(ReferenceOrientation, Cases) {
    const float nan = std::nanf("");
    struct Case {
        std::array<float, 3> ca1, ca5;
        Angles expected;
    };
    // In the fifth case CA1 is 5 away and 3 along y, hence acos(0.6), and CA5's z becomes 0.6 +
    // 0.8 = 1.4. A CA1 straight above or below the centre has no heading, so alpha is NaN and
    // gamma with it, while beta still exists. A CA5 in line with CA1 loses gamma alone.
    const Case cases[] = {
        {{0, 3, 0}, {1, 1, 1}, {0, 0, pi / 4}},
        {{3, 0, 0}, {1, 1, 1}, {-pi / 2, 0, pi / 4}},  // +pi/4: CA5 turns by +alpha
        {{-3, 0, 0}, {1, 1, 1}, {pi / 2, 0, -pi / 4}},
        {{0, -3, 0}, {1, 1, 1}, {pi, 0, -pi / 4}},  // the sine is a zero: +pi, not -pi
        {{0, 3, -4}, {1, 1, 1}, {0, -std::acos(0.6f), std::atan2(1.0f, 1.4f)}},
        {{0, 3, 0}, {0, 0, -1}, {0, 0, pi}},
        {{0, 0, 5}, {1, 1, 1}, {nan, pi / 2, nan}},
        {{0, 0, -5}, {1, 1, 1}, {nan, -pi / 2, nan}},
        {{0, 0, 0}, {1, 1, 1}, {nan, nan, nan}},
        {{0, 3, 0}, {0, 6, 0}, {0, 0, nan}},
    };
    // The centre is off the origin so that the offsets are formed too.
    const std::array<float, 3> centre = {10, -20, 5};
    auto shifted = [&](std::array<float, 3> p) { return std::array<float, 3>{p[0] + 10, p[1] - 20, p[2] + 5}; };
    for (const Case& c : cases) {
        const Angles a = referenceAngles(centre, shifted(c.ca1), shifted(c.ca5));
        SCOPED_TRACE(testing::Message() << c.ca1[0] << "," << c.ca1[1] << "," << c.ca1[2]);
        expectAngle(a.alpha, c.expected.alpha);
        expectAngle(a.beta, c.expected.beta);
        expectAngle(a.gamma, c.expected.gamma);
    }
    // Exact values of the symmetric cases.
    EXPECT_EQ(referenceAngles({0, 0, 0}, {0, -3, 0}, {1, 1, 1}).alpha, std::acos(-1.0f));
    // A NaN centre has to come out as NaN angles and not as plausible numbers.
    const Angles noAtoms = referenceAngles({nan, nan, nan}, {0, 0, 0}, {0, 0, 0});
    EXPECT_TRUE(std::isnan(noAtoms.alpha) && std::isnan(noAtoms.beta) && std::isnan(noAtoms.gamma));
}

// One residue per atom, centre at the mean.
Structure ligandOf(const std::vector<std::array<float, 3>>& atoms, std::array<float, 3> centre) {
    // The residues exist after allocation and are filled by index, while the atom columns start
    // empty and grow. Each column gets one entry per atom, which keeps the indices parallel.
    Structure pdb = allocate_pdb(static_cast<std::int32_t>(atoms.size()));
    for (std::size_t i = 0; i < atoms.size(); ++i) {
        pdb.residues[i].firstAtom = static_cast<std::int32_t>(i);
        pdb.residues[i].nbAtom = 1;
        // The remainder keeps the number to three digits, so the text is always four characters
        // and a blank.
        std::snprintf(pdb.residues[i].idRes.data(), 10, "%4d ", static_cast<int>(i % 1000));
        pdb.x.push_back(atoms[i][0]);
        pdb.y.push_back(atoms[i][1]);
        pdb.z.push_back(atoms[i][2]);
        pdb.atomName.push_back({' ', 'C', 'A', ' ', '\0'});
        pdb.idAtom.push_back(static_cast<std::int32_t>(i + 1));
    }
    pdb.nbAtom = static_cast<std::int32_t>(atoms.size());
    // The centre is stored as passed in and not computed from the atoms; some tests below give one
    // that is not the mean.
    pdb.centerX = centre[0], pdb.centerY = centre[1], pdb.centerZ = centre[2];
    return pdb;
}

Structure receptorAt(float x, float y, float z) {
    Structure r;
    r.centerX = x, r.centerY = y, r.centerZ = z;
    return r;
}

// The two angles in slot 0 set the axes of the beta and gamma turns. The alpha turn is about z
// whatever they are.
DockingResults oneSlot(float a0, float b0) {
    DockingResults dock = allocate_dockingResults(1);
    dock.alpha[0] = a0;
    dock.beta[0] = b0;
    return dock;
}

// Equality can be exact because every cosine is 1 and every sine 0: a diagonal factor uu + (1 -
// uu) * 1 gives back 1 and the off-diagonal ones vanish, whatever the axes. What remains is the
// offset from the ligand's centre plus the new centre.
TEST(PosePlacement, ZeroTurnsAreAPureTranslation) {
    const Structure lig = ligandOf({{1.1f, 2.2f, 3.3f}, {-7.5f, 0.25f, 9.0f}}, {0.3f, -1.7f, 2.9f});
    const Structure rec = receptorAt(5, 6, 7);
    const DockingResults dock = oneSlot(0.7f, -0.4f);  // the axes move, the turns are still zero
    const Structure placed = placeLigand(lig, rec, test::poseFrom(25.0f, 1.1f, 2.3f, 0, 0, 0, dock, 0));
    float cx = 0, cy = 0, cz = 0;
    sphericalToCartesian(cx, cy, cz, 5, 6, 7, 25.0f, 1.1f, 2.3f);
    EXPECT_EQ(placed.centerX, cx);
    EXPECT_EQ(placed.centerZ, cz);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(placed.x[i], (lig.x[i] - lig.centerX) + cx);
        EXPECT_EQ(placed.y[i], (lig.y[i] - lig.centerY) + cy);
        EXPECT_EQ(placed.z[i], (lig.z[i] - lig.centerZ) + cz);
    }
}

TEST(PosePlacement, PlacementCentre) {
    float x = 0, y = 0, z = 0;
    sphericalToCartesian(x, y, z, 1, 2, 3, 0.0f, 1.0f, 2.0f);
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(y, 2.0f);
    EXPECT_EQ(z, 3.0f);
    // Theta is measured from +z, so at theta 0 the full distance goes into z, 3 + 10 = 13, and phi
    // has no effect.
    for (const float phi : {0.0f, 1.0f, -2.5f}) {
        sphericalToCartesian(x, y, z, 1, 2, 3, 10.0f, 0.0f, phi);
        EXPECT_EQ(x, 1.0f);
        EXPECT_EQ(y, 2.0f);
        EXPECT_EQ(z, 13.0f);
    }
    // Double-precision products, one rounding per coordinate.
    sphericalToCartesian(x, y, z, 100.1f, -3.3f, 0.7f, 33.3f, 1.9f, -0.8f);
    EXPECT_EQ(x, static_cast<float>(static_cast<double>(100.1f) +
                                    (static_cast<double>(33.3f) * std::sin(static_cast<double>(1.9f))) *
                                        std::cos(static_cast<double>(-0.8f))));
    EXPECT_EQ(z, static_cast<float>(static_cast<double>(0.7f) +
                                    static_cast<double>(33.3f) * std::cos(static_cast<double>(1.9f))));
}

struct TurnCase {
    float a0, b0, alpha, beta, gamma;
    std::array<float, 3> expected;  // offset (1, 0, 0) after the turn
};

// One turn is non-zero in each case, so each axis and its sign show up alone. The beta axis is
// (cos a0, sin a0, 0): a0 = pi/2 makes it +y, and a quarter turn about +y takes (1, 0, 0) to (0,
// 0, -1). The gamma axis is +y when a0 and b0 are both 0.
TEST(PosePlacement, TurnCases) {
    const TurnCase cases[] = {
        {0, 0, pi / 2, 0, 0, {0, 1, 0}},
        {pi / 2, 0, 0, pi / 2, 0, {0, 0, -1}},  // beta axis +y
        {0, 0, 0, 0, pi / 2, {0, 0, -1}},       // gamma axis +y
        {0, 0, 0, pi / 2, 0, {1, 0, 0}},        // beta axis +x leaves x alone
    };
    // With the ligand's centre, the receptor and the distance all zero, the placed coordinates are
    // the turned offsets themselves.
    const Structure lig = ligandOf({{1, 0, 0}, {-1, 0, 0}}, {0, 0, 0});
    const Structure rec = receptorAt(0, 0, 0);
    for (const TurnCase& c : cases) {
        const DockingResults dock = oneSlot(c.a0, c.b0);
        const Structure placed = placeLigand(lig, rec, test::poseFrom(0, 0, 0, c.alpha, c.beta, c.gamma, dock, 0));
        EXPECT_NEAR(placed.x[0], c.expected[0], 1e-6f);
        EXPECT_NEAR(placed.y[0], c.expected[1], 1e-6f);
        EXPECT_NEAR(placed.z[0], c.expected[2], 1e-6f);
    }
}

using Matrix = std::array<std::array<double, 3>, 3>;

// The sums start from a zeroed matrix. Vectors are columns, so in a product b acts before a, and
// the rightmost factor of a chain is the first turn made.
Matrix multiply(const Matrix& a, const Matrix& b) {
    Matrix m{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) m[i][j] += a[i][k] * b[k][j];
    return m;
}
// The three turns are right-handed: a quarter turn takes +x to +y here, +y to +z in rotX, and +z
// to +x in rotY, which is why rotY has its minus sign at the lower left.
Matrix rotZ(double t) { return {{{std::cos(t), -std::sin(t), 0}, {std::sin(t), std::cos(t), 0}, {0, 0, 1}}}; }
Matrix rotX(double t) { return {{{1, 0, 0}, {0, std::cos(t), -std::sin(t)}, {0, std::sin(t), std::cos(t)}}}; }
Matrix rotY(double t) { return {{{std::cos(t), 0, std::sin(t)}, {0, 1, 0}, {-std::sin(t), 0, std::cos(t)}}}; }
// For a rotation the transpose is the inverse; the last test uses it to undo K.
Matrix transpose(const Matrix& a) {
    Matrix m{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m[i][j] = a[j][i];
    return m;
}
std::array<double, 3> apply(const Matrix& m, std::array<double, 3> v) {
    return {m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2], m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
            m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2]};
}

TEST(PosePlacement, ClosedFormHoldsForAnyAxes) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> angle(-3.1f, 3.1f);
    const Structure lig = ligandOf({{3.5f, -1.25f, 7.0f}, {-2, 4, 1}}, {0.5f, 0.5f, 0.5f});
    const Structure rec = receptorAt(0, 0, 0);
    for (int trial = 0; trial < 50; ++trial) {
        const float a0 = angle(random), b0 = angle(random), al = angle(random), be = angle(random), ga = angle(random);
        const DockingResults dock = oneSlot(a0, b0);
        const Structure placed = placeLigand(lig, rec, test::poseFrom(0, 0, 0, al, be, ga, dock, 0));
        // The turns in order are rotZ(al), then be about rotZ(a0)'s x axis, then ga about the y
        // axis carried by rotZ(a0) rotX(b0). Written as conjugations, the inner rotZ(-a0) rotZ(a0)
        // cancels and rotX(-b0) rotX(be) merges into rotX(be - b0), which leaves these five
        // factors.
        const Matrix m =
            multiply(multiply(multiply(multiply(rotZ(a0), rotX(b0)), rotY(ga)), rotX(be - b0)), rotZ(al - a0));
        for (std::size_t i = 0; i < 2; ++i) {
            const auto p = apply(m, {double(lig.x[i]) - 0.5, double(lig.y[i]) - 0.5, double(lig.z[i]) - 0.5});
            EXPECT_NEAR(placed.x[i], p[0], 2e-5);
            EXPECT_NEAR(placed.y[i], p[1], 2e-5);
            EXPECT_NEAR(placed.z[i], p[2], 2e-5);
        }
    }
}

// The rounding scheme written out step by step, independently of the library's layout.
std::array<float, 3> placeByHand(std::array<float, 3> p, std::array<float, 3> c, std::array<float, 3> rc, float R,
                                 float theta, float phi, float alpha, float beta, float gamma, float a0, float b0) {
    // Sines and cosines of the turns are taken in single precision, unlike those of the centre
    // below. Swapping the two kinds can change the last bit of a coordinate.
    const float ca = cosf(alpha), sa = sinf(alpha), cb = cosf(beta), sb = sinf(beta), cg = cosf(gamma),
                sg = sinf(gamma);
    const float ca0 = cosf(a0), sa0 = sinf(a0), cb0 = cosf(b0), sb0 = sinf(b0);
    const double dR = R, dt = theta, dp = phi;
    const float nx = static_cast<float>(double(rc[0]) + (dR * sin(dt)) * cos(dp));
    const float ny = static_cast<float>(double(rc[1]) + (dR * sin(dt)) * sin(dp));
    const float nz = static_cast<float>(double(rc[2]) + dR * cos(dt));
    const float xi = p[0] - c[0], yi = p[1] - c[1], zi = p[2] - c[2];
    // The alpha turn about z is done wholly in float: each product is rounded, then their sum. The
    // z offset passes through unchanged.
    float t1 = ca * xi;
    float t2 = sa * yi;
    const float x1 = t1 - t2;
    t1 = sa * xi;
    t2 = ca * yi;
    const float y1 = t1 + t2;
    const float z1 = zi;
    const float uxux = ca0 * ca0, uxuy = ca0 * sa0, uyuy = sa0 * sa0;
    // Rodrigues' formula for the beta turn about (ca0, sa0, 0). The entries and the sums for x and
    // y are double and rounded once by the cast, but the products with z1 are rounded to float
    // before they are widened, and z2 is float throughout. Moving a cast changes the result's last
    // bits.
    const double e00 = double(uxux) + (1.0 - double(uxux)) * double(cb);
    const double e01 = (1.0 - double(cb)) * double(uxuy);
    const double e11 = double(uyuy) + (1.0 - double(uyuy)) * double(cb);
    const float sbsa0 = sb * sa0, sbca0 = sb * ca0;
    const float x2 = static_cast<float>((e00 * double(x1) + e01 * double(y1)) + double(sbsa0 * z1));
    const float y2 = static_cast<float>((e01 * double(x1) + e11 * double(y1)) - double(sbca0 * z1));
    const float z2 = ((-sbsa0) * x1 + sbca0 * y1) + cb * z1;
    // Axis of the gamma turn: +y tilted by b0 about x, then turned by a0 about z. Zero angles give
    // (0, 1, 0).
    const float u[3] = {-sa0 * cb0, ca0 * cb0, sb0};
    double g[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            const double uu = double(u[i] * u[j]);
            // The symmetric part of the gamma matrix: the product of axis components is already
            // rounded to float, and the rest is double.
            g[i][j] = i == j ? uu + (1.0 - uu) * double(cg) : uu * (1.0 - double(cg));
        }
    }
    // The sine terms enter with opposite signs across the diagonal. For a quarter turn about +y,
    // g[0][2] is 1 and g[2][0] is -1, so +x goes to -z as in TurnCases.
    g[0][1] -= double(sg * u[2]);
    g[1][0] += double(sg * u[2]);
    g[0][2] += double(sg * u[1]);
    g[2][0] -= double(sg * u[1]);
    g[1][2] -= double(sg * u[0]);
    g[2][1] += double(sg * u[0]);
    const double v[3] = {x2, y2, z2};
    float out[3];
    // The turned offset is rounded to float here and the centre is added in float afterwards, so
    // each coordinate is rounded twice in these last two steps.
    for (int i = 0; i < 3; ++i) out[i] = static_cast<float>((g[i][0] * v[0] + g[i][1] * v[1]) + g[i][2] * v[2]);
    return {out[0] + nx, out[1] + ny, out[2] + nz};
}

TEST(PosePlacement, BitForBitWithTheRoundingScheme) {
    // Seven atoms: four go through the four-wide path, three through the scalar one.
    const std::vector<std::array<float, 3>> atoms = {
        {-18.319f, -4.972f, 11.057f}, {31.7f, 27.25f, -40.125f},   {0.001f, -0.002f, 99.9f}, {-55.5f, 12.125f, 3.75f},
        {7.777f, -66.6f, 0.5f},       {-0.25f, 19.875f, -73.125f}, {42.0f, 42.0f, 42.0f}};
    const std::array<float, 3> centre = {2.25f, -7.5f, 13.0f};
    const Structure lig = ligandOf(atoms, centre);
    const Structure rec = receptorAt(-11.5f, 40.25f, 7.125f);
    struct Pose {
        float R, theta, phi, alpha, beta, gamma, a0, b0;
    };
    const Pose poses[] = {
        {47.3f, 2.9f, -2.8f, 2.7f, -1.4f, -3.05f, -2.95f, 1.3f},
        {168.69f, 2.17f, 1.36f, -0.18f, -0.27f, -0.95f, 3.1f, -1.55f},
        {31.46f, 0.05f, 3.13f, -3.01f, 1.52f, 2.2f, 1.0e-3f, -2.9f},
    };
    for (const Pose& ps : poses) {
        const DockingResults dock = oneSlot(ps.a0, ps.b0);
        const Structure placed =
            placeLigand(lig, rec, test::poseFrom(ps.R, ps.theta, ps.phi, ps.alpha, ps.beta, ps.gamma, dock, 0));
        for (std::size_t i = 0; i < atoms.size(); ++i) {
            const auto want = placeByHand(atoms[i], centre, {rec.centerX, rec.centerY, rec.centerZ}, ps.R, ps.theta,
                                          ps.phi, ps.alpha, ps.beta, ps.gamma, ps.a0, ps.b0);
            // The message prints six significant digits by default, so two values that differ in
            // their last bits can look the same in it.
            EXPECT_EQ(std::memcmp(&placed.x[i], &want[0], 4), 0) << placed.x[i] << " " << want[0];
            EXPECT_EQ(std::memcmp(&placed.y[i], &want[1], 4), 0) << placed.y[i] << " " << want[1];
            EXPECT_EQ(std::memcmp(&placed.z[i], &want[2], 4), 0) << placed.z[i] << " " << want[2];
        }
    }
}

TEST(PosePlacement, CopyLeavesTheLigandAloneAndRepeatsExactly) {
    Structure lig = ligandOf({{1, 2, 3}, {4, 5, 6}}, {2.5f, 3.5f, 4.5f});
    lig.residues.push_back({});  // a residue without atoms is copied as it is
    std::snprintf(lig.residues.back().idRes.data(), 10, " 99 ");
    // The count is kept by hand, since adding to the vector does not change it.
    lig.nbRes = 3;
    const Structure before = lig;
    const DockingResults dock = oneSlot(1.0f, -0.5f);
    const Structure a = placeLigand(lig, receptorAt(1, 1, 1), test::poseFrom(20, 1, 1, 0.3f, 0.2f, 0.1f, dock, 0));
    const Structure b = placeLigand(lig, receptorAt(1, 1, 1), test::poseFrom(20, 1, 1, 0.3f, 0.2f, 0.1f, dock, 0));
    // Eight bytes cover the two floats of the two atoms.
    EXPECT_EQ(std::memcmp(a.x.data(), b.x.data(), 8), 0);
    EXPECT_EQ(std::memcmp(a.z.data(), b.z.data(), 8), 0);
    EXPECT_EQ(lig.x, before.x);
    EXPECT_EQ(lig.z, before.z);
    EXPECT_EQ(a.nbRes, 3);
    EXPECT_EQ(a.nbAtom, 2);
    EXPECT_STREQ(a.residues[2].idRes.data(), " 99 ");
    EXPECT_EQ(a.residues[2].nbAtom, 0);
    // NaN turns reach every coordinate.
    const Structure n = placeLigand(lig, receptorAt(1, 1, 1), test::poseFrom(20, 1, 1, std::nanf(""), 0, 0, dock, 0));
    EXPECT_TRUE(std::isnan(n.x[0]) && std::isnan(n.y[1]));
    // A ligand without atoms keeps the zero centre of a new copy.
    const Structure empty =
        placeLigand(allocate_pdb(0), receptorAt(1, 1, 1), test::poseFrom(20, 1, 1, 0, 0, 0, dock, 0));
    EXPECT_EQ(empty.centerX, 0.0f);
}

// Moves the real ligand by a known rigid motion, derives the docking angles that
// undo it, and checks that the placed copy lands back on the original atoms.
TEST(PosePlacement, UndoesAKnownRigidMotionOfARealLigand) {
    test::TempDir dir;
    const Structure original = readStructure(OSTREL_EXAMPLES, "3hsy_B");
    const Structure receptor = readStructure(OSTREL_EXAMPLES, "3hsy_A");
    std::mt19937 random(2024);
    std::uniform_real_distribution<double> angle(-3.0, 3.0);
    for (int trial = 0; trial < 12; ++trial) {
        const Matrix K = multiply(multiply(rotZ(angle(random)), rotY(angle(random))), rotX(angle(random)));
        Structure moved = original;
        for (std::size_t i = 0; i < moved.x.size(); ++i) {
            const auto q = apply(
                K, {double(original.x[i]) - double(original.centerX), double(original.y[i]) - double(original.centerY),
                    double(original.z[i]) - double(original.centerZ)});
            moved.x[i] = static_cast<float>(q[0] - 40.0);
            moved.y[i] = static_cast<float>(q[1] + 12.5);
            moved.z[i] = static_cast<float>(q[2] + 77.0);
        }
        // The moved copy still carries the original's centre. Writing and reading it back yields a
        // ligand whose centre and CA positions belong to the moved atoms.
        writePDB(moved, dir.str(), "moved");
        const Structure ligand = readStructure(dir.str(), "moved");

        Angles ref{};
        referenceAngles(ligand, ref.alpha, ref.beta, ref.gamma);
        // D(a0, b0, g0) = K^-1 · D(ref): read the three angles off its columns.
        const Matrix W = multiply(transpose(K), multiply(multiply(rotZ(ref.alpha), rotX(ref.beta)), rotY(ref.gamma)));
        // The middle column of W is (-sin a0 cos b0, cos a0 cos b0, sin b0) and its bottom row
        // (-cos b0 sin g0, sin b0, cos b0 cos g0). The arcsine keeps b0 within a quarter turn, so
        // cos b0 is not negative and drops out of both arctangents.
        const double a0 = std::atan2(-W[0][1], W[1][1]);
        const double b0 = std::asin(W[2][1]);
        const double g0 = std::atan2(-W[2][0], W[2][2]);
        const double dx = original.centerX - receptor.centerX, dy = original.centerY - receptor.centerY,
                     dz = original.centerZ - receptor.centerZ;
        // Distance, theta and phi of the original centre seen from the receptor, the inverse of
        // sphericalToCartesian.
        const double R = std::sqrt(dx * dx + dy * dy + dz * dz);
        char line[256];
        // Theta and phi are written in radians, but the last three angles in degrees; 0.017453293
        // is the number of radians in a degree. Nine significant digits are enough to restore a
        // float.
        std::snprintf(line, sizeof line, "1 0 %.9g %.9g %.9g %.9g %.9g %.9g\n", R, std::acos(dz / R),
                      std::atan2(dy, dx), a0 / 0.017453293, b0 / 0.017453293, g0 / 0.017453293);
        // The header comes first and the single pose lands in slot 1, which is the index used from
        // here on.
        LineReader lines = LineReader::fromText(std::string("header\n") + line, "dock.txt");
        const DockingResults dock = parseDocking(lines);

        // The turns are the file's angles less the ligand's own reference angles. In the closed
        // form this gives rotZ(a0) rotX(b0) rotY(g0 - ref.gamma) rotX(-ref.beta) rotZ(-ref.alpha),
        // which is D(a0, b0, g0) times the inverse of D(ref), and so the inverse of K.
        const Structure placed =
            placeLigand(ligand, receptor,
                        test::poseFrom(dock.distCenters[1], dock.theta[1], dock.phi[1], dock.alpha[1] - ref.alpha,
                                       dock.beta[1] - ref.beta, dock.gamma[1] - ref.gamma, dock, 1));
        double worst = 0;
        for (std::size_t i = 0; i < placed.x.size(); ++i) {
            const double ex = placed.x[i] - original.x[i], ey = placed.y[i] - original.y[i],
                         ez = placed.z[i] - original.z[i];
            worst = std::max(worst, std::sqrt(ex * ex + ey * ey + ez * ez));
        }
        // A PDB file keeps three decimals, so a coordinate can be off by 0.0005 and an atom by
        // about 0.00087, just under this limit.
        EXPECT_LT(worst, 1e-3) << "trial " << trial;

        // The placed CA1 offset points along (-sin a0 cos b0, cos a0 cos b0, sin b0).
        std::size_t ca1 = 0;
        while (std::strcmp(atomType(ligand.atomName[ca1]), "CA ") != 0) ++ca1;
        // The search stops at the first CA atom and relies on the ligand having one.
        const double ox = placed.x[ca1] - placed.centerX, oy = placed.y[ca1] - placed.centerY,
                     oz = placed.z[ca1] - placed.centerZ;
        const double len = std::sqrt(ox * ox + oy * oy + oz * oz);
        const double fa0 = dock.alpha[1], fb0 = dock.beta[1];
        // This direction is also the gamma axis, so the gamma turn leaves CA1 where the alpha and
        // beta turns put it.
        EXPECT_NEAR(ox / len, -std::sin(fa0) * std::cos(fb0), 1e-5);
        EXPECT_NEAR(oy / len, std::cos(fa0) * std::cos(fb0), 1e-5);
        EXPECT_NEAR(oz / len, std::sin(fb0), 1e-5);
    }
}

}  // namespace
}  // namespace ostrel
