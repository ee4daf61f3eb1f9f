#include <gtest/gtest.h>

#include "core/allocate.h"
#include "run/run.h"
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
    checkOutputIsNoInput(s);  // a directory of its own is fine
    for (const std::string& out : {dir.str(), dir.file("alias"), dir.str() + "/./"}) {
        s.outputPDB = out;
        const Error e = errorOf([&] { checkOutputIsNoInput(s); });
        EXPECT_EQ(e.message, "Refusing to write the placed ligand to " + out + "/L.pdb: it is the input file " +
                                 dir.str() + "/L.pdb\n");
        EXPECT_EQ(e.status, exitFailure);
    }
    EXPECT_EQ(test::readFile(dir.file("L.pdb")), "input");
}

}  // namespace
}  // namespace ostrel
