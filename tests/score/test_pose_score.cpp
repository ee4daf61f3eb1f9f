// The scoring terms against independent computations: the typing on a fixture,
// every atom-pair term against a direct double loop over all atom pairs, the
// buried surface against FreeSASA, PRODIGY's ΔG worked by hand.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <tuple>

#include "geometry/rigid_placement.h"
#include "io/pdb_io.h"
#include "io/structure_io.h"
#include "score/atom_typing.h"
#include "score/parameter_tables.h"
#include "score/pose_score.h"
#include "score/score_weights.h"
#include "search/spheres.h"
#include "test_util.h"

namespace ostrel {
namespace {

Structure parse(const std::string& text) {
    LineReader lines = LineReader::fromText(text, "in.pdb");
    return parsePDB(lines);
}

// One residue of each kind the typing treats apart, and two it does not know.
std::string typingFixture() {
    std::string t;
    int serial = 1;
    auto atom = [&](const char* name, const char* res, const char* key, double x) {
        t += test::atomLine(serial++, name, res, 'A', key, x, 0, 0);
    };
    for (const char* name : {" N  ", " CA ", " C  ", " O  ", " CB ", " CG ", " CD ", " CE ", " NZ "})
        atom(name, "LYS", "   1 ", serial * 1.5);
    for (const char* name : {" N  ", " CA ", " C  ", " O  ", " CB ", " CG ", " OD1", " OD2", " OXT"})
        atom(name, "ASP", "   2 ", serial * 1.5);
    for (const char* name : {" N  ", " CA ", " C  ", " O  ", " CB ", " CG ", " CD "})
        atom(name, "PRO", "   3 ", serial * 1.5);
    for (const char* name : {" N  ", " CA ", " CB ", " SG ", " HG "}) atom(name, "CYS", "   4 ", serial * 1.5);
    for (const char* name : {" N  ", " CA ", " CB ", " CG ", "SE  ", " CE "}) atom(name, "MSE", "   5 ", serial * 1.5);
    for (const char* name : {" N  ", " CA ", " P  ", " O1P"}) atom(name, "SEP", "   6 ", serial * 1.5);
    for (const char* name : {" N  ", " CA ", " CB ", " CG ", " ND1", " XX "}) atom(name, "HIS", "   7 ", serial * 1.5);
    return t;
}

TEST(ScoreTyping, TablesByResidueAndAtomAndTheFallbackByElement) {
    const Structure pdb = parse(typingFixture());
    const StructureTypes types = typeStructure(pdb);
    auto at = [&](std::size_t r, const char* name) -> const AtomType& {
        const Residue& res = pdb.residues[r];
        for (std::int32_t a = res.firstAtom; a < res.firstAtom + res.nbAtom; ++a) {
            if (trimBlanks(pdb.atomName[static_cast<std::size_t>(a)].data()) == name) {
                return types.atoms[static_cast<std::size_t>(a)];
            }
        }
        ADD_FAILURE() << name;
        return types.atoms[0];
    };
    struct Case {
        std::size_t residue;
        const char* atom;
        float charge, sasaRadius, solvation, ljRadius;
        std::uint8_t roles;
    };
    // Amber NZ -0.3854 + 3 x 0.34; N -0.3479 + H 0.2747; ASP OD1 alone; OXT as the residue's O.
    const Case cases[] = {
        {0, "NZ", -0.3854f + 3 * 0.34f, 1.50f, -0.12604f, 1.875f, roleDonor | roleCation},
        {0, "N", -0.3479f + 0.2747f, 1.65f, -0.0391f, 1.824f, roleDonor},
        {0, "CE", -0.0143f + 2 * 0.1135f, 1.87f, 0.01918f, 1.908f, 0},
        {1, "OD1", -0.8014f, 1.40f, -0.06877f, 1.6612f, roleAcceptor | roleAnion},
        {1, "OXT", -0.5819f, 1.40f, -0.06877f, 1.6612f, roleAcceptor | roleAnion},
        {1, "C", 0.5366f, 1.76f, 0.01918f, 1.908f, 0},
        {2, "N", -0.2548f, 1.65f, -0.0391f, 1.824f, 0},  // proline's N carries no hydrogen
        {3, "SG", -0.3119f + 0.1933f, 1.85f, 0.02576f, 2.0f, 0},
        {4, "SE", -0.2737f, 1.85f, 0.00506f, 2.0f, 0},  // MSE as MET, SE as SD
        {5, "P", 0, 1.80f, 0, 1.908f, 0},               // unknown residue: by element
        {5, "O1P", 0, 1.40f, -0.03128f, 1.6612f, 0},
        {5, "N", 0, 1.65f, -0.0391f, 1.824f, 0},
        {6, "ND1", -0.3811f + 0.3649f, 1.65f, -0.12604f, 1.824f, roleDonor | roleAcceptor},
        {6, "XX", 0, 1.80f, 0, 1.908f, 0},  // an unknown atom of a known residue
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.residue) + " " + c.atom);
        const AtomType& t = at(c.residue, c.atom);
        EXPECT_NEAR(t.charge, c.charge, 1e-5);
        EXPECT_FLOAT_EQ(t.sasaRadius, c.sasaRadius);
        EXPECT_FLOAT_EQ(t.solvation, c.solvation);
        EXPECT_FLOAT_EQ(t.ljRadius, c.ljRadius);
        EXPECT_EQ(t.roles, c.roles);
    }
    EXPECT_EQ(types.unknownResidues, 1);
    EXPECT_EQ(types.unknownAtoms, 5);  // SEP's four and HIS XX; CYS HG is a hydrogen
    EXPECT_EQ(types.residues[4].mj, types.residues[4].mj >= 0 ? types.residues[4].mj : -2);
    EXPECT_EQ(mjResidues[static_cast<std::size_t>(types.residues[4].mj)], "MET");
    EXPECT_EQ(types.residues[5].mj, -1);
    EXPECT_EQ(types.residues[5].contactClass, 0);
    EXPECT_EQ(types.residues[6].contactClass, 'C');
    EXPECT_EQ(types.residues[6].surfaceClass, 'P');
}

// ZDOCK's .pdb.ms files hold their own numbers in columns 55-80: the typing
// goes by residue and atom names and never takes them for elements.
TEST(ScoreTyping, ZdockMarkedFilesAreTypedByTheirNames) {
    const Structure rec = readStructure(OSTREL_EXAMPLES "/zdock/1CGI_r_u.pdb");
    ASSERT_NE(test::readFile(OSTREL_EXAMPLES "/zdock/1CGI_r_u.pdb").find(" 1.63 "), std::string::npos);
    const StructureTypes types = typeStructure(rec);
    EXPECT_EQ(types.unknownAtoms, 0);
    EXPECT_EQ(types.unknownResidues, 0);
    // The last residue renamed to one the tables do not know: its ND2 and OXT are
    // typed by the element of their names (the columns read "2CGA  0.00", "2CGA -0.57").
    Structure odd = rec;
    odd.residues.back().resName = {'X', 'Y', 'Z'};
    const StructureTypes oddTypes = typeStructure(odd);
    EXPECT_EQ(oddTypes.unknownResidues, 1);
    const std::size_t last = odd.x.size() - 1;
    EXPECT_FLOAT_EQ(oddTypes.atoms[last].sasaRadius, 1.40f);      // OXT: oxygen
    EXPECT_FLOAT_EQ(oddTypes.atoms[last - 1].sasaRadius, 1.65f);  // ND2: nitrogen
    EXPECT_EQ(oddTypes.atoms[last].charge, 0.0f);
}

// The folded charges keep every residue's net charge; the tables are whole.
TEST(ScoreTyping, UnitedAtomsKeepEachResiduesChargeAndTheTablesAreConsistent) {
    std::map<std::string, double> net;
    for (const AmberAtom& a : amberUnitedAtoms()) net[std::string(a.residue)] += static_cast<double>(a.charge);
    EXPECT_EQ(net.size(), 20u);
    for (const auto& [res, q] : net) {
        const double want = res == "ARG" || res == "LYS" ? 1.0 : res == "ASP" || res == "GLU" ? -1.0 : 0.0;
        EXPECT_NEAR(q, want, 2e-4) << res;
    }
    std::set<std::string_view> types;
    for (const AmberLennardJones& l : amberLennardJones()) types.insert(l.type);
    for (const AmberAtom& a : amberUnitedAtoms()) EXPECT_TRUE(types.count(a.type)) << a.residue << " " << a.atom;
    for (int i = 0; i < 20; ++i) {
        for (int j = 0; j < 20; ++j) EXPECT_EQ(mjEnergy(i, j), mjEnergy(j, i)) << i << " " << j;
    }
    EXPECT_EQ(prodigyResidues().size(), 20u);
}

// The forty Benchmark 4 runs ship 1AY7, a small complex: its unbound
// structures sit in the bound frame, so the ligand as read is the native pose.
struct Complex {
    Structure rec, lig;
};

const Complex& smallComplex() {
    static const Complex c{readStructure(std::string(OSTREL_BM4) + "/1AY7/1AY7_r_u.pdb.gz"),
                           readStructure(std::string(OSTREL_BM4) + "/1AY7/1AY7_l_u.pdb.gz")};
    return c;
}

// Turned about z by angle (radians) about the ligand's centre, then moved.
RigidMotion motionOf(const Structure& lig, double angle, double dx, double dy, double dz) {
    RigidMotion m;
    const double c = std::cos(angle), s = std::sin(angle);
    m.r = {c, -s, 0, s, c, 0, 0, 0, 1};
    const double cx = static_cast<double>(lig.centerX), cy = static_cast<double>(lig.centerY);
    m.t = {cx - (c * cx - s * cy) + dx, cy - (s * cx + c * cy) + dy, dz};
    return m;
}

bool heavy(const Structure& pdb, std::size_t a) { return !isHydrogen(pdb, a); }

// Everything the pair terms give, from every atom pair of the two molecules.
struct Brute {
    double elec = 0, vdw = 0;
    int clashes = 0, hbonds = 0;
    std::set<std::pair<int, int>> salt, prodigy, contacts;
};

Brute bruteForce(const Structure& rec, const StructureTypes& rt, const Structure& lig, const StructureTypes& lt) {
    Brute b;
    for (std::size_t r = 0; r < rec.residues.size(); ++r) {
        for (std::int32_t i = rec.residues[r].firstAtom; i < rec.residues[r].firstAtom + rec.residues[r].nbAtom; ++i) {
            const std::size_t a = static_cast<std::size_t>(i);
            if (!heavy(rec, a)) continue;
            for (std::size_t l = 0; l < lig.residues.size(); ++l) {
                for (std::int32_t j = lig.residues[l].firstAtom; j < lig.residues[l].firstAtom + lig.residues[l].nbAtom;
                     ++j) {
                    const std::size_t c = static_cast<std::size_t>(j);
                    if (!heavy(lig, c)) continue;
                    const double dx = static_cast<double>(rec.x[a]) - static_cast<double>(lig.x[c]);
                    const double dy = static_cast<double>(rec.y[a]) - static_cast<double>(lig.y[c]);
                    const double dz = static_cast<double>(rec.z[a]) - static_cast<double>(lig.z[c]);
                    const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
                    const AtomType& p = rt.atoms[a];
                    const AtomType& q = lt.atoms[c];
                    const std::pair<int, int> key{static_cast<int>(r), static_cast<int>(l)};
                    if (d < 8.0) {
                        const double e = 332.0 * p.charge * q.charge / (4.0 * d * d);
                        b.elec += std::max(-1.0, std::min(1.0, e));
                        const double r0 = static_cast<double>(p.ljRadius) + q.ljRadius;
                        const double eps = std::sqrt(static_cast<double>(p.ljEpsilon) * q.ljEpsilon);
                        b.vdw += std::min(1.0, eps * (std::pow(r0 / d, 12) - 2 * std::pow(r0 / d, 6)));
                    }
                    if (d < 3.0) ++b.clashes;
                    const bool da = (p.roles & roleDonor) && (q.roles & roleAcceptor);
                    const bool ad = (p.roles & roleAcceptor) && (q.roles & roleDonor);
                    if (d <= 3.5 && (da || ad)) ++b.hbonds;
                    const bool ion = ((p.roles & roleCation) && (q.roles & roleAnion)) ||
                                     ((p.roles & roleAnion) && (q.roles & roleCation));
                    if (d <= 4.0 && ion) b.salt.insert(key);
                    if (d <= 5.5) b.prodigy.insert(key);
                    if (d < 5.0) b.contacts.insert(key);
                }
            }
        }
    }
    return b;
}

TEST(ScorePose, PairTermsMatchADoubleLoopOverEveryAtomPair) {
    const Complex& cx = smallComplex();
    const ScoreReference ref = makeScoreReference(cx.rec, cx.lig);
    ScoreWork work;
    for (const RigidMotion& motion :
         {motionOf(cx.lig, 0, 0, 0, 0), motionOf(cx.lig, 0.3, 1.5, -1, 0.5), motionOf(cx.lig, -0.2, -2, 2, 1)}) {
        Structure placed = cx.lig;
        placeRigid(cx.lig, motion, placed);
        const Brute b = bruteForce(cx.rec, ref.recTypes, placed, ref.ligTypes);
        PoseScore s;
        scorePose(ref, cx.rec, placed, motion, nullptr, {}, work, s);
        EXPECT_NEAR(s.elec, b.elec, 1e-9 * std::max(1.0, std::fabs(b.elec)));
        EXPECT_NEAR(s.vdw, b.vdw, 1e-9 * std::max(1.0, std::fabs(b.vdw)));
        EXPECT_EQ(s.clashes, b.clashes);
        EXPECT_EQ(s.hbonds, b.hbonds);
        EXPECT_EQ(s.saltBridges, static_cast<int>(b.salt.size()));
        EXPECT_EQ(s.icCC + s.icCP + s.icCA + s.icPP + s.icPA + s.icAA, static_cast<int>(b.prodigy.size()));
        EXPECT_EQ(s.contacts, static_cast<int>(b.contacts.size()));
        std::set<int> recSide, ligSide;
        double mj = 0;
        for (const auto& [r, l] : b.contacts) {
            recSide.insert(r), ligSide.insert(l);
            mj += mjEnergy(ref.recTypes.residues[static_cast<std::size_t>(r)].mj,
                           ref.ligTypes.residues[static_cast<std::size_t>(l)].mj);
        }
        EXPECT_EQ(s.recInterface, static_cast<int>(recSide.size()));
        EXPECT_EQ(s.ligInterface, static_cast<int>(ligSide.size()));
        EXPECT_NEAR(s.mj, mj, 1e-9);
        EXPECT_GT(b.prodigy.size(), 10u);  // the poses touch

        // The same terms from the walk over the interface's residues that a run takes.
        const ScoreReference marked = makeScoreReference(cx.rec, cx.lig, 10.0f);
        ASSERT_TRUE(marked.interfaceHolds);
        SphereSet spheres;
        computeResidueSpheres(placed, spheres);
        std::vector<std::int32_t> every(cx.rec.residues.size());
        for (std::size_t r = 0; r < every.size(); ++r) every[r] = static_cast<std::int32_t>(r);
        PoseScore w;
        scorePose(marked, cx.rec, placed, motion, nullptr, {every, &spheres, nullptr}, work, w);
        for (const auto& [got, want] : {std::pair{w.elec, s.elec},
                                        {w.vdw, s.vdw},
                                        {w.bsa, s.bsa},
                                        {w.desolv, s.desolv},
                                        {w.mj, s.mj},
                                        {w.prodigyDg, s.prodigyDg}}) {
            EXPECT_NEAR(got, want, 1e-9 * std::max(1.0, std::fabs(want)));
        }
        EXPECT_EQ(std::tie(w.contacts, w.clashes, w.hbonds, w.saltBridges, w.icCC, w.icCA, w.icPP, w.icPA),
                  std::tie(s.contacts, s.clashes, s.hbonds, s.saltBridges, s.icCC, s.icCA, s.icPP, s.icPA));
        // The sums' very bits there: each pair's energy added in the walk's order.
        std::vector<AtomPair> walked;
        ReceptorListScratch walkScratch;
        atomPairsOfReceptorList(cx.rec, marked.index.spheres, marked.recMask, every, placed, spheres, marked.ligMask,
                                {pairReach, ContactRule::closerSquaredDouble}, walked, walkScratch);
        double elec = 0, vdw = 0;
        for (const AtomPair& p : walked) {
            const PairEnergy e =
                pairEnergyOf(marked.recAtoms[static_cast<std::size_t>(p.rec)].energy,
                             marked.ligAtoms[static_cast<std::size_t>(p.lig)].energy, p.squaredDistance);
            elec += e.elec;
            vdw += e.vdw;
        }
        EXPECT_EQ(w.elec, elec);
        EXPECT_EQ(w.vdw, vdw);
    }
}

// The AVX2 paths (the walk's exact test, the surface's points) chosen where
// the CPU has them give the four-wide paths' very bits, on poses in and out of contact.
TEST(ScorePose, Avx2PathsGiveTheFourWidePathsBits) {
    if (!cpuHasAvx2()) GTEST_SKIP() << "no AVX2 on this CPU";
    const Complex& cx = smallComplex();
    ScoreReference narrow = makeScoreReference(cx.rec, cx.lig, 10.0f);
    ASSERT_TRUE(narrow.interfaceHolds);
    narrow.avx2 = false;
    ScoreReference wide = narrow;
    wide.avx2 = true;
    std::vector<std::int32_t> every(cx.rec.residues.size());
    for (std::size_t r = 0; r < every.size(); ++r) every[r] = static_cast<std::int32_t>(r);
    std::mt19937 random(27);
    std::uniform_real_distribution<double> angle(-0.6, 0.6), shift(-5.0, 5.0);
    ScoreWork narrowWork, wideWork;
    int touching = 0;
    for (int trial = 0; trial < 40; ++trial) {
        SCOPED_TRACE(trial);
        const RigidMotion motion = motionOf(cx.lig, angle(random), shift(random), shift(random), shift(random));
        Structure placed = cx.lig;
        placeRigid(cx.lig, motion, placed);
        SphereSet spheres;
        computeResidueSpheres(placed, spheres);
        // The interface's walk, and the index's path (its surface only is wide).
        for (const PoseSearch search : {PoseSearch{every, &spheres, nullptr}, PoseSearch{}}) {
            PoseScore a, b;
            scorePose(narrow, cx.rec, placed, motion, nullptr, search, narrowWork, a);
            scorePose(wide, cx.rec, placed, motion, nullptr, search, wideWork, b);
            for (const auto& [got, want] : {std::pair{b.elec, a.elec},
                                            {b.vdw, a.vdw},
                                            {b.bsa, a.bsa},
                                            {b.desolv, a.desolv},
                                            {b.mj, a.mj},
                                            {b.nisA, a.nisA},
                                            {b.nisC, a.nisC},
                                            {b.nisP, a.nisP},
                                            {b.prodigyDg, a.prodigyDg}}) {
                EXPECT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(want));
            }
            EXPECT_EQ(std::tie(b.contacts, b.recInterface, b.ligInterface, b.clashes, b.hbonds, b.saltBridges, b.icCC,
                               b.icCP, b.icCA, b.icPP, b.icPA, b.icAA),
                      std::tie(a.contacts, a.recInterface, a.ligInterface, a.clashes, a.hbonds, a.saltBridges, a.icCC,
                               a.icCP, a.icCA, a.icPP, a.icPA, a.icAA));
            touching += a.bsa > 0 ? 1 : 0;
        }
    }
    EXPECT_GT(touching, 30);
}

TEST(ScorePose, ProdigyDeltaGWorkedByHand) {
    PoseScore s;
    s.icCC = 3, s.icCA = 10, s.icPP = 2, s.icPA = 7, s.icCP = 5, s.icAA = 20, s.nisA = 40, s.nisC = 25;
    // -0.09459*3 - 0.10007*10 + 0.19577*2 - 0.22671*7 + 0.18681*40 + 0.13810*25 - 15.9433
    const double byHand = -0.28377 - 1.0007 + 0.39154 - 1.58697 + 7.4724 + 3.4525 - 15.9433;
    EXPECT_NEAR(prodigyDeltaG(s), byHand, 1e-9);
}

// With an energy: the energy at weight 1 plus the fitted terms, each term
// moving the score by its weight alone.
TEST(ScoreWeights, EveryRowNamesAColumnAndTheEnergyWeighsOne) {
    PoseScore s;
    s.energy = -1141.5f;
    EXPECT_DOUBLE_EQ(combinedScore(s), -1141.5);
    double elecWeight = 0;
    for (const ScoreWeight& w : scoreWeights(true)) {
        if (w.term == "energy") {
            EXPECT_EQ(w.weight, 1.0);
        }
        if (w.term == "elec") elecWeight = w.weight;
    }
    EXPECT_GT(elecWeight, 0.0);  // a favourable (negative) Coulomb energy lowers the score
    s.elec = -5;
    EXPECT_DOUBLE_EQ(combinedScore(s), -1141.5 - 5 * elecWeight);
    s.vdw = 10, s.desolv = -3;
    s.energy.reset();
    EXPECT_DOUBLE_EQ(combinedScore(s), -5 + -3 + 0.1 * 10);
    for (bool energy : {true, false}) {
        for (const ScoreWeight& w : scoreWeights(energy)) {
            EXPECT_TRUE(w.term == "energy" || w.term == "elec" || w.term == "vdw" || w.term == "desolv" ||
                        w.term == "mj" || w.term == "prodigy_dg" || w.term == "bsa")
                << w.term;
            EXPECT_FALSE(w.why.empty());
        }
    }
}

// FreeSASA's total area of a PDB file (its CLI, NACCESS radii), or a negative
// number when it does not run.
double freesasaTotal(const std::string& path, const std::string& algorithm) {
    test::TempDir capture;
    const std::string command = "freesasa " + algorithm + " --radii=naccess " + test::shellQuote(path) + " > " +
                                test::shellQuote(capture.file("out")) + " 2>/dev/null";
    if (std::system(command.c_str()) != 0) return -1;
    const std::string out = test::readFile(capture.file("out"));
    const std::size_t at = out.find("Total");
    if (at == std::string::npos) return -1;
    return std::stod(out.substr(out.find(':', at) + 1));
}

// The buried surface against FreeSASA's, from the free molecules' and the
// complex's totals. Poses moved without turning keep every atom's points where
// FreeSASA puts them (the same 100-point spiral, the same NACCESS radii), so its
// Shrake-Rupley must agree within 1 %; Lee-Richards, a different sampling of the
// same surface, within 2 %. (A turned pose moves the ligand's points with it,
// while FreeSASA samples each frame afresh: a molecule's area then changes by
// up to 0.5 % with its orientation alone, too much of a buried area to compare.)
TEST(ScorePose, BuriedSurfaceAgreesWithFreeSasa) {
    if (std::system("freesasa --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "freesasa is not installed";
    struct Case {
        std::string rec, lig;
    };
    const std::string bm4 = OSTREL_BM4;
    const Case cases[] = {{bm4 + "/1AY7/1AY7_r_u.pdb.gz", bm4 + "/1AY7/1AY7_l_u.pdb.gz"},
                          {OSTREL_EXAMPLES "/zdock/1CGI_r_u.pdb", OSTREL_EXAMPLES "/zdock/1CGI_l_u.pdb"},
                          {bm4 + "/2SIC/2SIC_r_u.pdb.gz", bm4 + "/2SIC/2SIC_l_u.pdb.gz"}};
    test::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lig);
        const Structure rec = readStructure(c.rec), lig = readStructure(c.lig);
        const ScoreReference ref = makeScoreReference(rec, lig);
        ScoreWork work;
        for (const RigidMotion& motion : {motionOf(lig, 0, 0, 0, 0), motionOf(lig, 0, 1.5, -1, 0.5)}) {
            Structure placed = lig;
            placeRigid(lig, motion, placed);
            PoseScore s;
            scorePose(ref, rec, placed, motion, nullptr, {}, work, s);
            test::writeFile(dir.file("rec.pdb"), formatPDB(rec));
            test::writeFile(dir.file("lig.pdb"), formatPDB(placed));
            test::writeFile(dir.file("complex.pdb"), formatPDB(rec) + formatPDB(placed));
            for (const auto& [algorithm, within] :
                 {std::pair<std::string, double>{"--shrake-rupley --resolution=100", 0.01}, {"--lee-richards", 0.02}}) {
                SCOPED_TRACE(algorithm);
                const double r = freesasaTotal(dir.file("rec.pdb"), algorithm);
                const double l = freesasaTotal(dir.file("lig.pdb"), algorithm);
                const double rl = freesasaTotal(dir.file("complex.pdb"), algorithm);
                ASSERT_GT(rl, 0);
                const double bsa = r + l - rl;
                EXPECT_GT(bsa, 300);
                EXPECT_NEAR(s.bsa, bsa, within * bsa) << s.bsa << " against " << bsa;
            }
        }
    }
}

}  // namespace
}  // namespace ostrel
