#include <gtest/gtest.h>

#include <stdexcept>

#include "core/allocate.h"
#include "io/zdock_io.h"
#include "run/run.h"
#include "test_molecule.h"
#include "test_util.h"

namespace ostrel {
namespace {

using test::errorOf;

TEST(Run, SelectedConformations) {
    const docking_results dock = allocate_dockingResults(301);
    RunSettings s;
    ConformationRange r = selectConformations(s, dock);
    EXPECT_EQ(r.first, 0);
    EXPECT_EQ(r.last, 300);
    s.target_conf = 300;
    r = selectConformations(s, dock);
    EXPECT_EQ(r.first, 300);
    EXPECT_EQ(r.last, 300);
    s.target_conf = 301;
    Error e = errorOf([&] { selectConformations(s, dock); });
    EXPECT_EQ(e.message, "Conformation 301 is beyond the 301 slots of the docking file (0 to 300)\n");
    EXPECT_EQ(e.status, exitUsage);
    s.target_conf = -1;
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

TEST(Run, PdbOutputOntoAnInputIsRefused) {
    test::TempDir dir;
    test::writeFile(dir.file("L.pdb"), "input");
    test::writeFile(dir.file("dock.txt"), "input");
    test::fs::create_directory(dir.file("out"));
    test::fs::create_directory_symlink(dir.path(), dir.file("alias"));
    RunSettings s;
    s.pdbDir = dir.str();
    s.receptor = "R";
    s.ligand = "L";
    s.dockingFile = dir.file("dock.txt");
    s.constructPDB = 1;
    s.outputPDB = dir.file("out");
    const pdb_values fits;
    checkOutputIsNoInput(s, fits);  // a directory of its own is fine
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
    const pdb_values rec = test::molecule({{{0, 0, 0}}});
    const pdb_values lig = test::molecule({{{0, 0, 1}}});
    zdock_results z;
    z.gridSize = 4;
    z.spacing = 1;
    z.angles.assign(1, {0, 0, 0});
    z.grid.assign(1, {0, 0, 0});
    z.score.assign(1, 5.0f);
    const docking_results dock = zdockDockingResults(z);
    test::TempDir dir;
    RunSettings s;
    s.outputDir = dir.str();
    s.receptor = "R";
    s.ligand = "L";
    s.format = OutputFormat::table;
    for (const bool flag : {false, true}) {
        s.zdock = flag;
        const Error e = errorOf([&] {
            runConformations(s, dock, rec, lig, selectConformations(s, dock), {}, flag ? nullptr : &z);
        });
        EXPECT_EQ(e.message, "internal error: ZDOCK's poses without -zdock, or -zdock without them\n");
    }
    s.zdock = true;
    runConformations(s, dock, rec, lig, selectConformations(s, dock), {}, &z);
    EXPECT_EQ(test::readFile(dir.file("R-L_interface.tsv")), "conf\tside\tchain\tresName\tresSeq\tiCode\n"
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
    pdb_values wide = allocate_pdb(1);
    std::snprintf(wide.residues[0].longChain.data(), wide.residues[0].longChain.size(), "AA");
    checkOutputIsNoInput(s, pdb_values{});  // L.pdb is written, next to L.cif
    Error e = errorOf([&] { checkOutputIsNoInput(s, wide); });
    EXPECT_EQ(e.message, "Refusing to write the placed ligand to " + dir.str() + "/L.cif: it is the input file " +
                             dir.str() + "/L.cif\n");
    s.ligand = "N";
    s.nativeFile = dir.file("N.pdb");
    s.pdbDir = dir.file("elsewhere");
    e = errorOf([&] { checkOutputIsNoInput(s, pdb_values{}); });
    EXPECT_EQ(e.message, "Refusing to write the placed ligand to " + dir.str() + "/N.pdb: it is the input file " +
                             dir.str() + "/N.pdb\n");
    EXPECT_EQ(test::readFile(dir.file("L.cif")), "input");
    EXPECT_EQ(test::readFile(dir.file("N.pdb")), "input");
}

// An analysis whose every pose meets an exception of the standard library.
class FailingAnalysis : public RunAnalysis {
    struct Consumer : PoseConsumer {
        void addPose(const PoseView&, std::string&) override { throw std::length_error("a row too long"); }
    };

public:
    std::unique_ptr<PoseConsumer> makeConsumer() const override { return std::make_unique<Consumer>(); }
    void merge(PoseConsumer&) override {}
    void finish(OutputFile*) override {}
};

TEST(Run, AStandardExceptionInAWorkerEndsTheRunAsAnError) {
    for (const int threads : {1, 3}) {
        SCOPED_TRACE(threads);
        test::TempDir dir;
        const pdb_values rec = test::molecule({{{0, 0, 0}, {1, 0, 0}}, {{2, 0, 0}}});
        const pdb_values lig = test::molecule({{{0, 0, 1}}, {{0, 1, 1}}});
        docking_results dock = allocate_dockingResults(6);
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

}  // namespace
}  // namespace ostrel
