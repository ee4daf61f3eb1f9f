// The RMSDs from a placement's map and the run's sums against the same RMSDs
// measured atom by atom, on the shipped runs, and the guard that sends a pose
// near a printed boundary to the atoms.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "core/allocate.h"
#include "geometry/pose_placement.h"
#include "geometry/rigid_placement.h"
#include "geometry/rotation.h"
#include "geometry/zdock_motion.h"
#include "io/docking_io.h"
#include "output/funnel_svg.h"
#include "output/quality_table.h"
#include "quality/quality.h"
#include "quality/rigid_rmsd.h"
#include "quality_fixture.h"
#include "test_zdock.h"

namespace ostrel {
namespace {

using test::fromFile;
using test::MaskedStructure;
using test::referenceOf;

std::string rowOf(const PoseQuality& q) {
    std::string row;
    formatQualityRow(1, std::nullopt, q, row);
    return row;
}

struct Tally {
    int poses = 0;
    int closed = 0;  // poses with a measure from the sums
};

// Pose n started in placement; every measure compared.
void compareOnePose(const QualityReference& ref, QualityWork& work, PosePlacement& placement, Tally& tally) {
    const PoseQuality atoms = measurePose(ref, placement.placed(), work, &placement, RmsdPath::atoms);
    const std::optional<PoseMap> map = poseMapOf(placement);
    ASSERT_TRUE(map);
    const RigidRmsds sums = rigidRmsds(work.rigid, *map);
    EXPECT_LE(sums.irmsd.low, atoms.irmsd);
    EXPECT_GE(sums.irmsd.high, atoms.irmsd);
    EXPECT_LE(std::fabs(sums.irmsd.value - atoms.irmsd), 1e-4);
    if (atoms.irmsd > 0.01) {
        EXPECT_LT(sums.irmsd.high - sums.irmsd.low, 2e-4);
    }
    if (!ref.ligandSuperposed) {
        EXPECT_LE(sums.lrmsd.low, atoms.lrmsd);
        EXPECT_GE(sums.lrmsd.high, atoms.lrmsd);
        EXPECT_LE(std::fabs(sums.lrmsd.value - atoms.lrmsd), 1e-4);
        if (atoms.lrmsd > 0.01) {
            EXPECT_LT(sums.lrmsd.high - sums.lrmsd.low, 2e-4);
        }
        EXPECT_EQ(capriClass(atoms.fnat, sums.lrmsd.value, sums.irmsd.value), atoms.capri);
    }
    const PoseQuality fast = measurePose(ref, placement.placed(), work, &placement, RmsdPath::closedForm);
    EXPECT_EQ(rowOf(fast), rowOf(atoms));
    EXPECT_EQ(fast.capri, atoms.capri);
    if (!fast.exact) {
        ++tally.closed;
        EXPECT_LE(fast.dockqLow, atoms.dockq);
        EXPECT_GE(fast.dockqHigh, atoms.dockq);
        EXPECT_LE(fast.irmsdLow, atoms.irmsd);
        EXPECT_GE(fast.irmsdHigh, atoms.irmsd);
    } else {
        EXPECT_EQ(fast.lrmsd, atoms.lrmsd);
        EXPECT_EQ(fast.irmsd, atoms.irmsd);
    }
    ++tally.poses;
}

// Every step-th pose of a docking file.
Tally compareDockingRun(const std::string& rec, const std::string& lig, const std::string& native,
                        const std::string& docking, std::int32_t step) {
    const MaskedStructure r = fromFile(rec), l = fromFile(lig), n = fromFile(native);
    const QualityReference ref = referenceOf(r, l, n);
    QualityWork work = makeQualityWork(ref);
    const DockingResults dock = getDataForComplex(docking);
    float ra = 0, rb = 0, rg = 0;
    referenceAngles(l.pdb, ra, rb, rg);
    PosePlacement placement(l.pdb);
    Structure whole = allocate_placedCopy(l.pdb);
    Tally tally;
    for (std::int32_t c = 1; c < dock.nbConf; c += step) {
        SCOPED_TRACE(c);
        const Pose pose = poseOf(dock, c, ra, rb, rg);
        placement.start(poseTurns(l.pdb, r.pdb, pose));
        compareOnePose(ref, work, placement, tally);
        // Measured again with the backbone placed alone, as the funnel does: the
        // bits of the whole ligand placed and measured atom by atom.
        placeLigand(l.pdb, r.pdb, pose, whole);
        const PoseQuality atoms = measurePose(ref, whole, work);
        PosePlacement again(l.pdb);
        again.start(poseTurns(l.pdb, r.pdb, pose));
        const RmsdPair once = rmsdsOfPlacement(ref, work, again);
        EXPECT_EQ(once.asPlaced, atoms.lrmsd);
        EXPECT_EQ(once.after, atoms.irmsd);
    }
    return tally;
}

TEST(RigidRmsd, AgreesWithTheAtomsOnTheShippedRuns) {
    const std::string ex = OSTREL_EXAMPLES, bench = OSTREL_BENCH_DATA;
    {
        SCOPED_TRACE("scored example, the ligand superposed");
        const Tally t = compareDockingRun(ex + "/3hsy_A.pdb", ex + "/3hsy_B.pdb", ex + "/scored/3hsy_B_native.pdb",
                                          ex + "/scored/docking.txt", 1);
        EXPECT_GE(t.poses, 500);
        EXPECT_GT(t.closed, t.poses * 3 / 4);  // the iRMSD; that LRMSD is taken atom by atom
    }
    {
        SCOPED_TRACE("scored example both ways round, the receptor fixed");
        const Tally t = compareDockingRun(ex + "/scored/3hsy_B_native.pdb", ex + "/3hsy_A.pdb", ex + "/3hsy_A.pdb",
                                          ex + "/scored/docking.txt", 1);
        EXPECT_GT(t.closed, t.poses * 3 / 4);
    }
    {
        SCOPED_TRACE("bench pair");
        const Tally t = compareDockingRun(bench + "/3o21_ABC.pdb", bench + "/3o21_D.pdb", bench + "/3o21_D_native.pdb",
                                          bench + "/docking.txt", 13);
        EXPECT_GT(t.poses, 1500);
        EXPECT_GT(t.closed, t.poses * 3 / 4);
    }
    {
        SCOPED_TRACE("ZDOCK 1CGI");
        const test::Zdock1CGI z;
        const MaskedStructure rec{z.rec, heavyAtomsOneLocation(z.rec)}, lig{z.lig, heavyAtomsOneLocation(z.lig)};
        const MaskedStructure native = fromFile(std::string(test::zdockDir) + "/1CGI_l_u.pdb");
        const QualityReference ref = referenceOf(rec, lig, native);
        QualityWork work = makeQualityWork(ref);
        const ZdockFrame frame = zdockFrame(z.poses);
        PosePlacement placement(z.lig);
        Tally t;
        for (std::int32_t c = 1; c <= 54000; c += 37) {
            SCOPED_TRACE(c);
            placement.start(zdockMotion(z.poses, frame, c));
            compareOnePose(ref, work, placement, t);
        }
        EXPECT_GT(t.closed, t.poses * 3 / 4);
    }
}

// The contacts and clashes of the whole placed ligand, each asked alone of every atom.
struct LiteralQueries {
    std::vector<ResiduePair> pairs, clashPairs;
    ContactScratch scratch;
    void ask(const QualityReference& ref, const Structure& whole) {
        residuePairsInContact(ref.index, whole, {contactDistance, ContactRule::closerSquaredDouble}, pairs, scratch,
                              &ref.ligMask);
        if (!ref.recCounted.empty()) {
            std::erase_if(pairs, [&](const ResiduePair& p) { return ref.recCounted[std::size_t(p.rec)] == 0; });
        }
        residuePairsInContact(ref.index, whole, {heavyClashDistance, ContactRule::closerSquaredDouble}, clashPairs,
                              scratch, &ref.ligHeavy);
    }
};

// The runs of residues skipped first change no contact nor clash, and the one
// walk that finds both gives each query's own answer: against the literal
// queries (every residue asked, each query alone) on the whole placed ligand.
TEST(RigidRmsd, SkippedRunsOfResiduesChangeNoContact) {
    const std::string bench = OSTREL_BENCH_DATA;
    const MaskedStructure r = fromFile(bench + "/3o21_ABC.pdb"), l = fromFile(bench + "/3o21_D.pdb"),
                          n = fromFile(bench + "/3o21_D_native.pdb");
    const QualityReference ref = referenceOf(r, l, n);
    ASSERT_FALSE(ref.nearGroups.grid.everywhere);
    QualityReference literal = ref;
    literal.near.residueGrid.everywhere = literal.near.atomGrid.everywhere = true;
    QualityWork work = makeQualityWork(ref), literalWork = makeQualityWork(literal);
    const DockingResults dock = getDataForComplex(bench + "/docking.txt");
    float ra = 0, rb = 0, rg = 0;
    referenceAngles(l.pdb, ra, rb, rg);
    PosePlacement placement(l.pdb, true);  // what nobody asked for reads NaN
    Structure whole = allocate_placedCopy(l.pdb);
    std::size_t asked = 0, literalAsked = 0;
    int touching = 0, clashing = 0;
    LiteralQueries alone;
    for (std::int32_t c = 1; c < dock.nbConf; c += 7) {
        SCOPED_TRACE(c);
        const Pose pose = poseOf(dock, c, ra, rb, rg);
        placement.start(poseTurns(l.pdb, r.pdb, pose));
        placeLigand(l.pdb, r.pdb, pose, whole);
        const PoseQuality fast = measurePose(ref, placement.placed(), work, &placement, RmsdPath::closedForm);
        const PoseQuality slow = measurePose(literal, whole, literalWork);
        ASSERT_EQ(work.pairs, literalWork.pairs);
        ASSERT_EQ(work.clashPairs, literalWork.clashPairs);
        alone.ask(ref, whole);
        ASSERT_EQ(work.pairs, alone.pairs);
        ASSERT_EQ(work.clashPairs, alone.clashPairs);
        clashing += work.clashPairs.empty() ? 0 : 1;
        EXPECT_EQ(rowOf(fast), rowOf(slow));
        asked += work.askedHeavy.size(), literalAsked += literalWork.askedHeavy.size();
        touching += work.pairs.empty() ? 0 : 1;
    }
    EXPECT_GT(touching, 1000);
    EXPECT_GT(clashing, 0);  // the bench pair seldom clashes; ZDOCK often
    EXPECT_LT(asked * 20, literalAsked);

    // ZDOCK's poses, most of the ligand against the receptor.
    const test::Zdock1CGI z;
    const MaskedStructure zr{z.rec, heavyAtomsOneLocation(z.rec)}, zl{z.lig, heavyAtomsOneLocation(z.lig)};
    const QualityReference zref = referenceOf(zr, zl, fromFile(std::string(test::zdockDir) + "/1CGI_l_u.pdb"));
    QualityReference zliteral = zref;
    zliteral.near.residueGrid.everywhere = zliteral.near.atomGrid.everywhere = true;
    QualityWork zwork = makeQualityWork(zref), zliteralWork = makeQualityWork(zliteral);
    const ZdockFrame frame = zdockFrame(z.poses);
    PosePlacement zplacement(z.lig, true);
    Structure zwhole = allocate_placedCopy(z.lig);
    int ztouching = 0, zclashing = 0;
    for (std::int32_t c = 1; c <= 54000; c += 53) {
        SCOPED_TRACE(c);
        const RigidMotion m = zdockMotion(z.poses, frame, c);
        zplacement.start(m);
        placeRigid(z.lig, m, zwhole);
        measurePose(zref, zplacement.placed(), zwork, &zplacement, RmsdPath::closedForm);
        measurePose(zliteral, zwhole, zliteralWork);
        ASSERT_EQ(zwork.pairs, zliteralWork.pairs);
        ASSERT_EQ(zwork.clashPairs, zliteralWork.clashPairs);
        alone.ask(zref, zwhole);
        ASSERT_EQ(zwork.pairs, alone.pairs);
        ASSERT_EQ(zwork.clashPairs, alone.clashPairs);
        ztouching += zwork.pairs.empty() ? 0 : 1;
        zclashing += zwork.clashPairs.empty() ? 0 : 1;
    }
    EXPECT_GT(ztouching, 500);
    EXPECT_GT(zclashing, 10);
}

TEST(RigidRmsd, PrintsAlikeKnowsTheBoundaries) {
    struct Case {
        double low, high, scale;
        bool alike;
    };
    const Case cases[] = {
        {1.0004, 1.000499, 1e3, true},   {1.0004, 1.0005, 1e3, false},   {1.0005, 1.0006, 1e3, false},
        {0.99949, 0.99951, 1e3, false},  {0.0, 0.0004, 1e3, true},       {0.0, 0.0005, 1e3, false},
        {180.8241, 180.8244, 1e3, true}, {0.12344, 0.123449, 1e4, true}, {0.12344, 0.12345, 1e4, false},
        {2.0, 2.0, 1e3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.low << " " << c.high << " " << c.scale);
        EXPECT_EQ(printsAlike(c.low, c.high, c.scale), c.alike);
    }
}

// The ligand as its own native, moved by a shift along x: its LRMSD is the
// shift. A shift on a printed boundary is measured by the atoms, one clear of
// it by the sums.
TEST(RigidRmsd, APoseNearABoundaryIsMeasuredByItsAtoms) {
    const std::string ex = OSTREL_EXAMPLES;
    const MaskedStructure rec = fromFile(ex + "/scored/3hsy_B_native.pdb"), lig = fromFile(ex + "/3hsy_A.pdb");
    const QualityReference ref = referenceOf(rec, lig, lig);
    ASSERT_FALSE(ref.ligandSuperposed);
    QualityWork work = makeQualityWork(ref);
    PosePlacement placement(lig.pdb);
    struct Case {
        double shift;
        bool bySums;
    };
    // 1.0005 prints between 1.000 and 1.001.
    const Case cases[] = {{1.0005, false}, {1.0002, true}, {3.2502, true}, {3.2505, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shift);
        RigidMotion shift;
        shift.t = {c.shift, 0, 0};
        placement.start(shift);
        const PoseQuality atoms = measurePose(ref, placement.placed(), work, &placement, RmsdPath::atoms);
        const PoseQuality fast = measurePose(ref, placement.placed(), work, &placement, RmsdPath::closedForm);
        EXPECT_NEAR(atoms.lrmsd, c.shift, 1e-5);
        // The atoms' value to the bit, or the sums'.
        const double sums = rigidRmsds(work.rigid, *poseMapOf(placement)).lrmsd.value;
        EXPECT_EQ(fast.lrmsd, c.bySums ? sums : atoms.lrmsd);
        EXPECT_NE(sums, atoms.lrmsd);
        EXPECT_FALSE(fast.exact);  // the iRMSD, 0 here, is far from a boundary
        EXPECT_EQ(rowOf(fast), rowOf(atoms));
    }
}

FunnelPoint boundedPoint(std::int32_t conf, float irmsd, float spread, float dockq) {
    FunnelPoint p{conf, static_cast<float>(conf), irmsd,          dockq, CapriClass::incorrect,
                  0,    irmsd - spread,           irmsd + spread, dockq, dockq};
    return p;
}

TEST(RigidRmsd, TheFunnelAsksForThePointsItCouldDrawOtherwise) {
    FunnelPlot plot;
    plot.points = {boundedPoint(1, 10.0f, 0.0f, 0.1f), boundedPoint(2, 40.0f, 1e-5f, 0.05f),
                   boundedPoint(3, 12.0f, 0.0f, 0.2f)};
    // The farthest, bounded, comes first and alone.
    EXPECT_EQ(unsettledPoints(plot), std::vector<std::size_t>{1});
    plot.points[1].irmsdLow = plot.points[1].irmsdHigh = plot.points[1].irmsd;
    EXPECT_TRUE(unsettledPoints(plot).empty());
    // A point a hundred-thousandth of an Å wide is left alone unless it spans
    // a hundredth of a pixel; a wide one is not.
    plot.points.push_back(boundedPoint(4, 20.3f, 1e-6f, 0.3f));
    plot.points.push_back(boundedPoint(5, 21.0f, 0.05f, 0.3f));
    EXPECT_EQ(unsettledPoints(plot), std::vector<std::size_t>{4});
    // Cluster centres and the ringed pose always, as their labels move with them.
    plot.points[3].clusterRank = 1;
    EXPECT_EQ(unsettledPoints(plot), (std::vector<std::size_t>{3, 4}));
    plot.points[3].clusterRank = 0;
    plot.markedConf = 4;
    EXPECT_EQ(unsettledPoints(plot), (std::vector<std::size_t>{3, 4}));
    plot.markedConf = 1;  // exact already
    EXPECT_EQ(unsettledPoints(plot), std::vector<std::size_t>{4});
}

}  // namespace
}  // namespace ostrel
