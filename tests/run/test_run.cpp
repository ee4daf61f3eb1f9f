/*
 * Exercises the steps of a run from settings to output: choosing conformations, bounding their
 * number beforehand, refusing output paths that are inputs, and passing poses through analyses.
 * Most cases build small structures and docking results in memory, call one step, and compare the
 * returned range, the written table or the Error caught by errorOf. Two RunAnalysis classes serve
 * as probes: an analysis supplies consumers through makeConsumer, these receive poses through
 * addPose, and their tallies return through merge. The tests that use the probes run with one
 * thread and with three.
 */
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

#include "core/allocate.h"
#include "geometry/rotation.h"
#include "io/docking_io.h"
#include "io/pdb_io.h"
#include "io/structure_io.h"
#include "io/zdock_io.h"
#include "run/run.h"
#include "test_molecule.h"
#include "test_util.h"

namespace ostrel {
namespace {

using test::errorOf;

TEST(Run, SelectedConformations) {
    // 301 slots are numbered 0 to 300, so 300 is the last pose accepted and 301 the first refused.
    const DockingResults dock = allocate_dockingResults(301);
    RunSettings s;
    ConformationRange r = selectConformations(s, dock);
    EXPECT_EQ(r.first, 0);
    EXPECT_EQ(r.last, 300);
    s.targetConf = 300;
    r = selectConformations(s, dock);
    EXPECT_EQ(r.first, 300);
    EXPECT_EQ(r.last, 300);
    s.targetConf = 301;
    Error e = errorOf([&] { selectConformations(s, dock); });
    EXPECT_EQ(e.message, "Conformation 301 is beyond the 301 slots of the docking file (0 to 300)\n");
    EXPECT_EQ(e.status, exitUsage);
    // -1 means not set, while 0 is a real slot: the range 0-0 selects one conformation.
    s.targetConf = -1;
    s.firstConf = 0;
    s.lastConf = 0;
    r = selectConformations(s, dock);
    EXPECT_EQ(r.first, 0);
    EXPECT_EQ(r.last, 0);
    s.lastConf = 301;
    e = errorOf([&] { selectConformations(s, dock); });
    EXPECT_EQ(e.message, "Range 0-301 is beyond the 301 slots of the docking file (0 to 300)\n");
    EXPECT_EQ(e.status, exitUsage);
}

// What the reach map's choice is made from, before the docking file is read:
// never fewer slots than the selection then holds.
TEST(Run, SlotsAtMostBoundTheSelection) {
    // With a range the bound is last - first + 1, so 3 to 9 gives 7, and a top of 4 lowers that to
    // 4. A single pose gives 1 even with a top of 300. With nothing set the slot count is still
    // unknown, hence the largest int64.
    struct Case {
        std::int32_t pose, first, last, top;
        std::int64_t most;
    } cases[] = {{-1, -1, -1, 0, std::numeric_limits<std::int64_t>::max()},
                 {7, -1, -1, 0, 1},
                 {-1, 3, 9, 0, 7},
                 {-1, 0, 0, 0, 1},
                 {-1, 3, 9, 4, 4},
                 {-1, -1, -1, 300, 300},
                 {7, -1, -1, 300, 1}};
    const DockingResults dock = allocate_dockingResults(301);
    for (const Case& c : cases) {
        RunSettings s;
        s.targetConf = c.pose, s.firstConf = c.first, s.lastConf = c.last, s.topN = c.top;
        EXPECT_EQ(slotsAtMost(s), c.most) << c.pose << " " << c.first << "-" << c.last << " top " << c.top;
        // At least, not equal: with nothing set the bound is the largest int64 while the selection
        // holds 301 slots.
        EXPECT_GE(slotsAtMost(s), selectConformations(s, dock).size());
    }
}

TEST(Run, PdbOutputOntoAnInputIsRefused) {
    test::TempDir dir;
    test::writeFile(dir.file("L.pdb"), "input");
    test::writeFile(dir.file("dock.txt"), "input");
    test::fs::create_directory(dir.file("out"));
    // A link inside the directory that points back to it, so the same L.pdb can be reached by a
    // second path.
    test::fs::create_directory_symlink(dir.path(), dir.file("alias"));
    RunSettings s;
    s.pdbDir = dir.str();
    s.receptor = "R";
    s.ligand = "L";
    s.dockingFile = dir.file("dock.txt");
    s.constructPDB = 1;
    s.outputPDB = dir.file("out");
    const Structure fits;
    checkOutputIsNoInput(s, fits);  // a directory of its own is fine
    // Three spellings of the input directory: its plain path, the link, and a path with a dot
    // component. Comparing the strings alone would miss the last two. The message names the output
    // as the setting spells it and the input by pdbDir.
    for (const std::string& out : {dir.str(), dir.file("alias"), dir.str() + "/./"}) {
        s.outputPDB = out;
        const Error e = errorOf([&] { checkOutputIsNoInput(s, fits); });
        EXPECT_EQ(e.message, "Refusing to write the placed ligand to " + out + "/L.pdb: it is the input file " +
                                 dir.str() + "/L.pdb\n");
        EXPECT_EQ(e.status, exitFailure);
    }
    EXPECT_EQ(test::readFile(dir.file("L.pdb")), "input");
}

TEST(Run, ZdockPosesComeWithTheZdockSetting) {
    const Structure rec = test::molecule({{{0, 0, 0}}});
    const Structure lig = test::molecule({{{0, 0, 1}}});
    ZdockResults z;
    z.gridSize = 4;
    z.spacing = 1;
    z.angles.assign(1, {0, 0, 0});
    z.grid.assign(1, {0, 0, 0});
    z.score.assign(1, 5.0f);
    const DockingResults dock = zdockDockingResults(z);
    test::TempDir dir;
    RunSettings s;
    s.outputDir = dir.str();
    s.receptor = "R";
    s.ligand = "L";
    s.format = OutputFormat::table;
    // Both mismatches: poses handed over with the setting off, then the setting on with a null
    // pointer.
    for (const bool flag : {false, true}) {
        s.zdock = flag;
        const Error e = errorOf(
            [&] { runConformations(s, dock, rec, lig, selectConformations(s, dock), {}, flag ? nullptr : &z); });
        EXPECT_EQ(e.message, "internal error: ZDOCK's poses without -zdock, or -zdock without them\n");
    }
    s.zdock = true;
    runConformations(s, dock, rec, lig, selectConformations(s, dock), {}, &z);
    // The only pose is conformation 1, since ZDOCK's poses have no slot 0. The iCode field is
    // empty, so each row ends in a tab.
    EXPECT_EQ(test::readFile(dir.file("R-L_interface.tsv")),
              "conf\tside\tchain\tresName\tresSeq\tiCode\n"
              "1\tlig\tA\tGLY\t0\t\n1\trec\tA\tGLY\t0\t\n");
}

// The mmCIF output a ligand with a wide name gets, and the native file, are inputs too.
TEST(Run, MmcifOutputOrNativeOntoAnInputIsRefused) {
    test::TempDir dir;
    test::writeFile(dir.file("L.cif"), "input");
    test::writeFile(dir.file("N.pdb"), "input");
    RunSettings s;
    s.pdbDir = dir.str();
    s.receptor = "R";
    s.ligand = "L";
    s.dockingFile = dir.file("dock.txt");
    s.constructPDB = 1;
    s.outputPDB = dir.str();
    Structure wide = allocate_pdb(1);
    // A two-letter chain name exceeds the single chain column of the PDB format, so this ligand is
    // written as mmCIF.
    std::snprintf(wide.residues[0].longChain.data(), wide.residues[0].longChain.size(), "AA");
    checkOutputIsNoInput(s, Structure{});  // L.pdb is written, next to L.cif
    Error e = errorOf([&] { checkOutputIsNoInput(s, wide); });
    EXPECT_EQ(e.message, "Refusing to write the placed ligand to " + dir.str() + "/L.cif: it is the input file " +
                             dir.str() + "/L.cif\n");
    s.ligand = "N";
    s.nativeFile = dir.file("N.pdb");
    // Pointing pdbDir elsewhere leaves the native file as the only input that N.pdb can clash
    // with.
    s.pdbDir = dir.file("elsewhere");
    e = errorOf([&] { checkOutputIsNoInput(s, Structure{}); });
    EXPECT_EQ(e.message, "Refusing to write the placed ligand to " + dir.str() + "/N.pdb: it is the input file " +
                             dir.str() + "/N.pdb\n");
    EXPECT_EQ(test::readFile(dir.file("L.cif")), "input");
    EXPECT_EQ(test::readFile(dir.file("N.pdb")), "input");
}

// An analysis whose every pose meets an exception of the standard library.
class FailingAnalysis : public RunAnalysis {
    struct Consumer : PoseConsumer {
        // Throws a standard exception, not the program's own Error, so the run itself has to turn
        // it into one.
        void addPose(const PoseView&, std::string&) override { throw std::length_error("a row too long"); }
    };

public:
    FinishPhase phase() const override { return FinishPhase::scoring; }
    std::unique_ptr<PoseConsumer> makeConsumer() const override { return std::make_unique<Consumer>(); }
    void merge(PoseConsumer&) override {}
    void finish(OutputFile*) override {}
};

TEST(Run, AStandardExceptionInAWorkerEndsTheRunAsAnError) {
    // An exception that leaves a thread's function ends the process through std::terminate, so
    // with several threads it has to be caught in the worker and carried to the caller.
    for (const int threads : {1, 3}) {
        SCOPED_TRACE(threads);
        test::TempDir dir;
        const Structure rec = test::molecule({{{0, 0, 0}, {1, 0, 0}}, {{2, 0, 0}}});
        const Structure lig = test::molecule({{{0, 0, 1}}, {{0, 1, 1}}});
        DockingResults dock = allocate_dockingResults(6);
        for (std::size_t n = 1; n < 6; ++n) dock.listed[n] = 1;
        RunSettings s;
        s.outputDir = dir.str();
        s.receptor = "R";
        s.ligand = "L";
        s.format = OutputFormat::table;
        s.nbThreads = threads;
        std::vector<std::unique_ptr<RunAnalysis>> analyses;
        analyses.push_back(std::make_unique<FailingAnalysis>());
        const Error e = errorOf([&] { runConformations(s, dock, rec, lig, selectConformations(s, dock), analyses); });
        EXPECT_EQ(e.message, "internal error: a row too long\n");
        EXPECT_EQ(e.status, exitFailure);
        EXPECT_TRUE(test::listDir(dir.str()).empty());  // the unfinished table goes
    }
}

// A consumer that says nothing of the atoms it reads sees every one placed, as
// placeLigand places it; one that says it asks sees what the search placed.
class AtomWatch : public RunAnalysis {
public:
    FinishPhase phase() const override { return FinishPhase::scoring; }
    // whole counts poses whose atoms report allPlaced; wholeAndRight counts those whose
    // coordinates equal a fresh placement, whatever allPlaced says.
    struct Seen {
        std::int64_t poses = 0, wholeAndRight = 0, whole = 0;
    };
    AtomWatch(bool asks, const Structure& rec, const Structure& lig, const DockingResults& dock)
        : asks_(asks), rec_(rec), lig_(lig), dock_(dock) {
        // Worked out once here; the consumers only read these angles when they place the ligand
        // again.
        referenceAngles(lig, ra_, rb_, rg_);
    }

    class Consumer : public PoseConsumer {
    public:
        // Each consumer has its own copy to place into, so consumers on different threads share
        // nothing that they write.
        explicit Consumer(const AtomWatch& watch) : watch_(watch), whole_(allocate_placedCopy(watch.lig_)) {}
        PlacedAtoms placedAtoms() const override { return watch_.asks_ ? PlacedAtoms::asked : PlacedAtoms::every; }
        void addPose(const PoseView& pose, std::string&) override {
            ++seen.poses;
            // A failed ASSERT only returns from addPose; the pose is then counted in poses but in
            // neither of the other tallies.
            ASSERT_NE(pose.atoms, nullptr);
            if (pose.atoms->allPlaced()) ++seen.whole;
            placeLigand(watch_.lig_, watch_.rec_, poseOf(watch_.dock_, pose.conf, watch_.ra_, watch_.rb_, watch_.rg_),
                        whole_);
            // Adds 1 or 0. Coordinates are compared exactly, so the run has to match placeLigand
            // to the last bit, and one atom left at another position is enough to miss.
            seen.wholeAndRight += pose.placed.x == whole_.x && pose.placed.y == whole_.y && pose.placed.z == whole_.z;
        }
        Seen seen;

    private:
        const AtomWatch& watch_;
        Structure whole_;
    };

    std::unique_ptr<PoseConsumer> makeConsumer() const override { return std::make_unique<Consumer>(*this); }
    // The cast holds because makeConsumer creates only this Consumer type. The sums do not depend
    // on the order in which consumers are merged.
    void merge(PoseConsumer& c) override {
        const Seen& s = static_cast<Consumer&>(c).seen;
        seen.poses += s.poses, seen.wholeAndRight += s.wholeAndRight, seen.whole += s.whole;
    }
    void finish(OutputFile*) override {}
    Seen seen;

private:
    bool asks_;
    // Held by reference, so the structures and the docking results must outlive the analysis.
    const Structure& rec_;
    const Structure& lig_;
    const DockingResults& dock_;
    float ra_ = 0, rb_ = 0, rg_ = 0;
};

TEST(Run, AConsumerThatDoesNotSayWhatItReadsSeesEveryAtomPlaced) {
    const Structure rec = readStructure(OSTREL_EXAMPLES, "3hsy_A");
    const Structure lig = readStructure(OSTREL_EXAMPLES, "3hsy_B");
    const DockingResults dock = getDataForComplex(OSTREL_EXAMPLES "/docking.txt");
    for (const int threads : {1, 3}) {
        SCOPED_TRACE(threads);
        test::TempDir dir;
        RunSettings s;
        s.outputDir = dir.str();
        s.receptor = "3hsy_A";
        s.ligand = "3hsy_B";
        s.format = OutputFormat::table;
        s.nbThreads = threads;
        s.firstConf = 1;
        s.lastConf = 120;
        // Alone, the asking consumer leaves most poses placed only in part ...
        std::vector<std::unique_ptr<RunAnalysis>> asking;
        asking.push_back(std::make_unique<AtomWatch>(true, rec, lig, dock));
        runConformations(s, dock, rec, lig, selectConformations(s, dock), asking);
        const AtomWatch::Seen alone = static_cast<AtomWatch&>(*asking[0]).seen;
        EXPECT_EQ(alone.poses, 120);
        EXPECT_LT(alone.whole, 10);
        // ... and with one that does not say, every pose is whole, for both.
        std::vector<std::unique_ptr<RunAnalysis>> both;
        both.push_back(std::make_unique<AtomWatch>(true, rec, lig, dock));
        both.push_back(std::make_unique<AtomWatch>(false, rec, lig, dock));
        runConformations(s, dock, rec, lig, selectConformations(s, dock), both);
        for (const auto& analysis : both) {
            const AtomWatch::Seen& seen = static_cast<AtomWatch&>(*analysis).seen;
            EXPECT_EQ(seen.poses, 120);
            EXPECT_EQ(seen.whole, 120);
            EXPECT_EQ(seen.wholeAndRight, 120);
        }
    }
}

}  // namespace
}  // namespace ostrel
