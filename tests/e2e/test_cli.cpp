// Runs of the built binary: exact standard output, standard error, status and files.
#include <gtest/gtest.h>

#include "test_util.h"

namespace ostrel {
namespace {

using test::readFile;
using test::runOstrel;
using test::TempDir;

const std::string usage = readFile(OSTREL_FIXTURES "/usage.txt");
const std::string banner = "Computing 3hsy_A and 3hsy_B ...";

std::vector<std::string> exampleArgs(const std::string& out, std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"-dockingFile", OSTREL_EXAMPLES "/docking.txt", "-pdbDir", OSTREL_EXAMPLES,
                                     "-rec", "3hsy_A", "-lig", "3hsy_B", "-o", out};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

TEST(Cli, CommandLineErrors) {
    TempDir cwd;
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out, err;
    };
    const Case cases[] = {
        {{}, 2, usage, "The docking file has to be provided\n\n"},
        {{"-h"}, 0, usage, ""},
        {{"--help", "-rec", "R"}, 0, usage, ""},
        {{"-dockingFile", "d", "-pdbDir", "p", "-rec", "R", "-h"}, 0, usage, ""},
        {{"-dockingFile", "d", "-rec", "R", "-lig", "L"}, 2, usage, "The PDB directory has to be provided\n\n"},
        {{"-pose", "0", "-h"}, 2, "", "Specific conformation not valid\n"},
        {{"-pose", "abc"}, 2, "", "Specific conformation not valid\n"},
        {{"-dockingFile", "d", "-pdbDir", "p", "-rec", "R", "-o", "-lig"}, 2, usage, "Option -lig needs a value\n"},
        {{"-p", "2000"}, 2, "", "Thread count not valid: 2000 (at most 1024)\n"},
    };
    for (const Case& c : cases) {
        const test::RunResult r = runOstrel(cwd.str(), c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
    }
    EXPECT_TRUE(test::listDir(cwd.str()).empty());
}

TEST(Cli, ExampleRunWritesEverySlot) {
    TempDir out;
    const test::RunResult r = runOstrel(out.str(), exampleArgs(out.str()));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, banner + " done\n");
    EXPECT_EQ(r.err, "");
    const auto names = test::listDir(out.str());
    EXPECT_EQ(names.size(), 602u);
    for (const int n : {0, 1, 150, 300}) {
        EXPECT_TRUE(test::fs::exists(out.file("3hsy_A-3hsy_B_lig_" + std::to_string(n) + "_dockinter.txt")));
        EXPECT_TRUE(test::fs::exists(out.file("3hsy_A-3hsy_B_rec_" + std::to_string(n) + "_dockinter.txt")));
    }
    // The native pose: the 93 receptor residues within 10 Å of chain B in the crystal.
    const std::string native = readFile(out.file("3hsy_A-3hsy_B_rec_1_dockinter.txt"));
    EXPECT_EQ(std::count(native.begin(), native.end(), '\n'), 93);
    EXPECT_EQ(native.substr(0, 24), "LEU   44  A\nGLU   45  A\n");
}

TEST(Cli, HelpWithCompleteSettingsPrintsUsageThenRuns) {
    TempDir out;
    const test::RunResult r = runOstrel(out.str(), exampleArgs(out.str(), {"-h", "-pose", "3"}));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, usage + banner + " done\n");
}

TEST(Cli, PoseWritesOnePairAndOutOfRangePoseNothing) {
    TempDir out;
    test::RunResult r = runOstrel(out.str(), exampleArgs(out.str(), {"-pose", "7"}));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(test::listDir(out.str()),
              (std::vector<std::string>{"3hsy_A-3hsy_B_lig_7_dockinter.txt", "3hsy_A-3hsy_B_rec_7_dockinter.txt"}));
    TempDir none;
    r = runOstrel(none.str(), exampleArgs(none.str(), {"-pose", "301"}));
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, banner);
    EXPECT_EQ(r.err, "Conformation 301 is beyond the 301 slots of the docking file (0 to 300)\n");
    EXPECT_TRUE(test::listDir(none.str()).empty());
}

TEST(Cli, OutputFailures) {
    TempDir out;
    test::RunResult r = runOstrel(out.str(), exampleArgs(out.file("missing")));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, banner);
    EXPECT_EQ(r.err, "fopen: No such file or directory\n");

    // The file of slot 40 cannot be created: the run stops there and keeps slots 0 to 39.
    test::fs::create_directory(out.file("3hsy_A-3hsy_B_lig_40_dockinter.txt"));
    r = runOstrel(out.str(), exampleArgs(out.str()));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "fopen: Is a directory\n");
    EXPECT_EQ(test::listDir(out.str()).size(), 81u);
    EXPECT_TRUE(test::fs::exists(out.file("3hsy_A-3hsy_B_rec_39_dockinter.txt")));
    EXPECT_FALSE(test::fs::exists(out.file("3hsy_A-3hsy_B_rec_40_dockinter.txt")));
}

TEST(Cli, VerboseCreatesAnEmptyLog) {
    TempDir cwd;
    // "-o -v": the output directory is the text -v, and the log is created too.
    test::fs::create_directory(cwd.file("-v"));
    const test::RunResult r = runOstrel(cwd.str(), exampleArgs(".", {"-pose", "2", "-o", "-v"}));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(readFile(cwd.file("Ostrel.log")), "");
    EXPECT_TRUE(test::fs::exists(cwd.file("-v/3hsy_A-3hsy_B_rec_2_dockinter.txt")));
}

TEST(Cli, PlacedLigandOfTheLastSlot) {
    TempDir out, pdb, single;
    test::RunResult r = runOstrel(out.str(), exampleArgs(out.str(), {"-outputPDB", pdb.str()}));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(test::listDir(pdb.str()), std::vector<std::string>{"3hsy_B.pdb"});
    r = runOstrel(out.str(), exampleArgs(out.str(), {"-outputPDB", single.str(), "-pose", "300"}));
    EXPECT_EQ(r.status, 0);
    const std::string last = readFile(pdb.file("3hsy_B.pdb"));
    EXPECT_EQ(last, readFile(single.file("3hsy_B.pdb")));
    EXPECT_EQ(std::count(last.begin(), last.end(), '\n'), 3027);

    // Aimed at the input structure: refused before anything is written.
    const std::string before = readFile(OSTREL_EXAMPLES "/3hsy_B.pdb");
    TempDir out2;
    r = runOstrel(out2.str(), exampleArgs(out2.str(), {"-outputPDB", OSTREL_EXAMPLES}));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, std::string("Refusing to write the placed ligand to ") + OSTREL_EXAMPLES +
                         "/3hsy_B.pdb: it is the input file " + OSTREL_EXAMPLES + "/3hsy_B.pdb\n");
    EXPECT_EQ(readFile(OSTREL_EXAMPLES "/3hsy_B.pdb"), before);
    EXPECT_TRUE(test::listDir(out2.str()).empty());
}

}  // namespace
}  // namespace ostrel
