// ZDOCK's header against the structures of a run.
#include <gtest/gtest.h>

#include <filesystem>

#include "io/structure_io.h"
#include "io/zdock_io.h"
#include "run/zdock_inputs.h"
#include "test_util.h"

namespace ostrel {
namespace {

using test::errorOf;

// The receptor line holds the middle of the receptor's box: so on every shipped
// run, which is what the check rests on. (The ligand line is not the ligand's
// box or mean in most of them, before or after the initial turn: it cannot be checked.)
TEST(ZdockReceptor, EveryShippedRunGivesItsHeadersCentre) {
    std::vector<std::pair<std::string, std::string>> runs = {
        {OSTREL_EXAMPLES "/zdock/1CGI.zd3.0.2.fg.fixed.out", OSTREL_EXAMPLES "/zdock/1CGI_r_u.pdb"}};
    for (const auto& entry : std::filesystem::directory_iterator(OSTREL_BM4)) {
        if (!entry.is_directory()) continue;
        const std::string c = entry.path().filename().string();
        runs.emplace_back(entry.path().string() + "/" + c + ".zd3.0.2.fg.fixed.out.gz",
                          entry.path().string() + "/" + c + "_r_u.pdb.gz");
    }
    ASSERT_EQ(runs.size(), 41u);
    // Named references, not a structured binding: clang 14 cannot capture one in a lambda.
    for (const auto& run : runs) {
        const std::string& zdockFile = run.first;
        const std::string& receptorFile = run.second;
        SCOPED_TRACE(zdockFile);
        const ZdockResults z = getZdockPoses(zdockFile, "", "");
        EXPECT_EQ(errorOf([&] { checkZdockReceptor(z, readStructure(receptorFile), zdockFile, receptorFile); }).status,
                  -1);
    }
}

TEST(ZdockReceptor, AnotherReceptorIsRefusedWithBothCentres) {
    const std::string zdockFile = OSTREL_FIXTURES "/zdock/1CGI_first3.out";
    const std::string receptorFile = OSTREL_EXAMPLES "/zdock/1CGI_r_u.pdb";
    ZdockResults z = getZdockPoses(zdockFile, "", "");
    Structure rec = readStructure(receptorFile);
    // Within the tolerance: the header's three decimals.
    for (float& y : rec.y) y += 0.009f;
    EXPECT_EQ(errorOf([&] { checkZdockReceptor(z, rec, zdockFile, receptorFile); }).status, -1);
    for (float& y : rec.y) y += 0.002f;
    const Error e = errorOf([&] { checkZdockReceptor(z, rec, zdockFile, receptorFile); });
    EXPECT_EQ(e.status, exitFailure);
    EXPECT_EQ(e.message,
              zdockFile + ":3: ZDOCK's receptor was centred at (23.866, 25.809, 23.110), but the atoms of " +
                  receptorFile +
                  " are centred at (23.8660, 25.8205, 23.1095) (the middle of their box, as ZDOCK takes it): "
                  "not the receptor these poses were docked to\n");
    // The five-line form: what its receptor line holds is not known.
    z.receptorTurned = true;
    EXPECT_EQ(errorOf([&] { checkZdockReceptor(z, rec, zdockFile, receptorFile); }).status, -1);
}

TEST(ZdockNames, WhatTheCommandLineLeavesIsTakenFromTheHeader) {
    ZdockResults z;
    z.receptorFile = "/runs/1AHW_r_u.pdb.ms";
    z.ligandFile = "1AHW_l_u.ms";
    RunSettings s;
    s.dockingFile = "cases/1AHW/z.out";
    takeNamesFromZdock(s, z);
    EXPECT_EQ(s.pdbDir, "cases/1AHW");
    EXPECT_EQ(s.receptor, "1AHW_r_u");
    EXPECT_EQ(s.ligand, "1AHW_l_u");
    RunSettings given;
    given.dockingFile = "z.out";
    given.receptor = "R";
    takeNamesFromZdock(given, z);
    EXPECT_EQ(given.pdbDir, ".");
    EXPECT_EQ(given.receptor, "R");
    EXPECT_EQ(given.ligand, "1AHW_l_u");
    for (const auto& [file, name] : std::vector<std::pair<std::string, std::string>>{{"a/b/X.pdb.ms", "X"},
                                                                                     {"X.ms", "X"},
                                                                                     {"X.pdb", "X"},
                                                                                     {"X.pdb.gz", "X"},
                                                                                     {"X.cif", "X"},
                                                                                     {"X", "X"},
                                                                                     {".ms", ".ms"}}) {
        EXPECT_EQ(zdockStructureName(file), name) << file;
    }
}

TEST(ZdockNames, AHeaderNameThatIsAFolderIsAnErrorAtItsLine) {
    ZdockResults z;
    z.receptorFile = "runs/";
    z.receptorLine = 3;
    z.ligandFile = "1AHW_l_u.pdb.ms";
    z.ligandLine = 4;
    RunSettings s;
    s.dockingFile = "z.out";
    const auto e = errorOf([&] { takeNamesFromZdock(s, z); });
    EXPECT_EQ(e.status, exitFailure);
    EXPECT_EQ(e.message, "z.out:3: ZDOCK's receptor file \"runs/\" names no structure; give it with -rec\n");
    // Named on the command line, the header's name is not needed.
    RunSettings given;
    given.dockingFile = "z.out";
    given.receptor = "R";
    takeNamesFromZdock(given, z);
    EXPECT_EQ(given.receptor, "R");
    z.ligandFile = "/";
    given.ligand.clear();
    EXPECT_EQ(errorOf([&] { takeNamesFromZdock(given, z); }).message,
              "z.out:4: ZDOCK's ligand file \"/\" names no structure; give it with -lig\n");
}

}  // namespace
}  // namespace ostrel
