// Runs of the built binary: exact standard output, standard error, status and files.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "core/version.h"
#include "test_util.h"

namespace ostrel {
namespace {

using test::readFile;
using test::runOstrel;
using test::TempDir;

// The two fixtures are joined in this order and compared byte for byte with the whole standard
// output, so a change to the help text needs the same change in the fixtures.
const std::string usage = readFile(OSTREL_FIXTURES "/usage.txt") + readFile(OSTREL_FIXTURES "/usage_extra.txt");
// There is no newline here on purpose: a run that succeeds adds " done" to the same line, while
// one that fails after the banner ends it with a bare newline.
const std::string banner = "Computing 3hsy_A and 3hsy_B ...";

// The extra options go after the fixed ones, so a test can give an option a second time and have
// the later value win. VerboseCreatesAnEmptyLog relies on this to replace "-o".
std::vector<std::string> exampleArgs(const std::string& out, std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"-dockingFile", OSTREL_EXAMPLES "/docking.txt",
                                     "-pdbDir",      OSTREL_EXAMPLES,
                                     "-rec",         "3hsy_A",
                                     "-lig",         "3hsy_B",
                                     "-o",           out};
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
    // The command line is judged from left to right: "-pose 0 -h" stops at the bad pose and never
    // reaches the help, whereas "--help -rec R" prints the usage with status 0 although settings
    // are missing. Missing settings and missing values put the usage on standard output beside the
    // error; invalid values and unknown options give the error alone.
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
        // "-v" makes its log only for a command line that is accepted.
        {{"-v"}, 2, usage, "The docking file has to be provided\n\n"},
        {{"-v", "-h"}, 0, usage, ""},
        {{"-v", "-dockingFile", "d", "-pdbDir", "p", "-rec", "R", "-lig", "L", "-cutoff", "0x10"},
         2,
         "",
         "Contact distance not valid: 0x10 (a number above 0 and at most 100)\n"},
        // A misspelt option stops the run before anything is read or written.
        {{"-verbose", "-h"}, 2, "", "Unknown option -verbose (did you mean --verbose?)\n"},
        {{"-dockingFile", "d", "-pdbDir", "p", "-rec", "R", "-lig", "L", "-cluser", "fcc"},
         2,
         "",
         "Unknown option -cluser (did you mean -cluster?)\n"},
    };
    // The checks are EXPECTs, so one failing case does not hide the later ones; the trace names
    // the arguments of the case that failed.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const test::RunResult r = runOstrel(cwd.str(), c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
    }
    // The cases share one working directory, so a file left by one of them, a log included, shows
    // here.
    EXPECT_TRUE(test::listDir(cwd.str()).empty());
}

TEST(Cli, ExampleRunWritesEverySlot) {
    TempDir out;
    // The output directory is also the working directory, so a stray file such as a log would
    // raise the count below.
    const test::RunResult r = runOstrel(out.str(), exampleArgs(out.str()));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, banner + " done\n");
    EXPECT_EQ(r.err, "");
    const auto names = test::listDir(out.str());
    // The docking file has 301 slots, 0 to 300, and each gives a ligand and a receptor file: 301 *
    // 2 = 602.
    EXPECT_EQ(names.size(), 602u);
    // Both ends of the slot range, the native pose in slot 1 and one slot from the middle.
    for (const int n : {0, 1, 150, 300}) {
        EXPECT_TRUE(test::fs::exists(out.file("3hsy_A-3hsy_B_lig_" + std::to_string(n) + "_dockinter.txt")));
        EXPECT_TRUE(test::fs::exists(out.file("3hsy_A-3hsy_B_rec_" + std::to_string(n) + "_dockinter.txt")));
    }
    // The native pose: the 93 receptor residues within 10 Å of chain B in the crystal.
    const std::string native = readFile(out.file("3hsy_A-3hsy_B_rec_1_dockinter.txt"));
    // Each residue takes one line, so the newlines count the residues.
    EXPECT_EQ(std::count(native.begin(), native.end(), '\n'), 93);
    // A line is 12 characters with its newline (name, blank, 5-character key, blank, chain), so 24
    // characters are exactly the first two residues.
    EXPECT_EQ(native.substr(0, 24), "LEU   44  A\nGLU   45  A\n");
}

// With every required setting present, "-h" does not end the run: the usage comes first and the
// normal output follows. The "-h" cases of CommandLineErrors lack settings and stop after the
// usage.
TEST(Cli, HelpWithCompleteSettingsPrintsUsageThenRuns) {
    TempDir out;
    const test::RunResult r = runOstrel(out.str(), exampleArgs(out.str(), {"-h", "-pose", "3"}));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, usage + banner + " done\n");
}

// "--version" alone, or with a whole run's options: the version, nothing run,
// nothing written, no log; a bad option value before it is still an error.
TEST(Cli, VersionPrintsTheProjectsVersionAndRunsNothing) {
    // The expected text is built from projectVersion(), so a new version number needs no edit
    // here.
    const std::string version = "Ostrel " + std::string(projectVersion()) + "\n";
    EXPECT_NE(projectVersion(), "");
    TempDir out;
    const struct {
        std::vector<std::string> args;
        int status;
        std::string out, err;
    } cases[] = {
        {{"--version"}, 0, version, ""},
        {exampleArgs(out.str(), {"--version", "-v"}), 0, version, ""},
        {{"-h", "--version"}, 0, usage + version, ""},
        {{"-pose", "0", "--version"}, 2, "", "Specific conformation not valid\n"},
    };
    for (const auto& c : cases) {
        const test::RunResult r = runOstrel(out.str(), c.args);
        // The first argument is enough to tell the cases apart, as each of the four starts with a
        // different one.
        EXPECT_EQ(r.status, c.status) << c.args.front();
        EXPECT_EQ(r.out, c.out) << c.args.front();
        EXPECT_EQ(r.err, c.err) << c.args.front();
    }
    // One case passes "-v" with a complete set of options, so this also proves that "--version"
    // keeps the log from being created.
    EXPECT_TRUE(test::listDir(out.str()).empty());
}

TEST(Cli, PoseWritesOnePairAndOutOfRangePoseNothing) {
    TempDir out;
    test::RunResult r = runOstrel(out.str(), exampleArgs(out.str(), {"-pose", "7"}));
    EXPECT_EQ(r.status, 0);
    // The comparison is of whole lists in order, so an additional file fails it as surely as a
    // missing one.
    EXPECT_EQ(test::listDir(out.str()),
              (std::vector<std::string>{"3hsy_A-3hsy_B_lig_7_dockinter.txt", "3hsy_A-3hsy_B_rec_7_dockinter.txt"}));
    TempDir none;
    // Slots count from 0, so 301 is the first number past the end. That is known only once the
    // docking file has been read, which is why the banner is already out when the error comes.
    r = runOstrel(none.str(), exampleArgs(none.str(), {"-pose", "301"}));
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, banner + "\n");
    EXPECT_EQ(r.err, "Conformation 301 is beyond the 301 slots of the docking file (0 to 300)\n");
    EXPECT_TRUE(test::listDir(none.str()).empty());
}

TEST(Cli, OutputFailures) {
    TempDir out;
    // The output directory is not created for the user. This failure gives status 1, where a bad
    // option or an impossible slot gives 2.
    test::RunResult r = runOstrel(out.str(), exampleArgs(out.file("missing")));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, banner + "\n");
    EXPECT_EQ(r.err, "Cannot write to " + out.file("missing") + ": No such file or directory\n");

    // The file of slot 40 cannot be created: one worker stops there and keeps
    // slots 0 to 39 (more workers keep what each had written).
    test::fs::create_directory(out.file("3hsy_A-3hsy_B_lig_40_dockinter.txt"));
    // A single worker takes the slots in order, which makes the number of files left behind
    // predictable.
    r = runOstrel(out.str(), exampleArgs(out.str(), {"-p", "1"}));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "fopen: Is a directory\n");
    // Slots 0 to 39 give 40 * 2 = 80 files, and the directory standing in the way is the 81st
    // entry.
    EXPECT_EQ(test::listDir(out.str()).size(), 81u);
    EXPECT_TRUE(test::fs::exists(out.file("3hsy_A-3hsy_B_rec_39_dockinter.txt")));
    // The ligand file of slot 40 fails first, and the worker must not go on to the receptor file
    // of the same slot.
    EXPECT_FALSE(test::fs::exists(out.file("3hsy_A-3hsy_B_rec_40_dockinter.txt")));
}

TEST(Cli, VerboseCreatesAnEmptyLog) {
    TempDir cwd;
    // "-o -v": the output directory is the text -v, and the log is created too.
    test::fs::create_directory(cwd.file("-v"));
    // exampleArgs already gives "-o ."; the second "-o" overrides it. The value "-v" is relative,
    // so it names the directory made above in the working directory.
    const test::RunResult r = runOstrel(cwd.str(), exampleArgs(".", {"-pose", "2", "-o", "-v"}));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(readFile(cwd.file("Ostrel.log")), "");
    EXPECT_TRUE(test::fs::exists(cwd.file("-v/3hsy_A-3hsy_B_rec_2_dockinter.txt")));
}

TEST(Cli, PlacedLigandOfTheLastSlot) {
    TempDir out, pdb, single;
    // All slots place the ligand into the same file name, so a full run leaves a single PDB file,
    // which has to be the one of the last slot.
    test::RunResult r = runOstrel(out.str(), exampleArgs(out.str(), {"-outputPDB", pdb.str()}));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(test::listDir(pdb.str()), std::vector<std::string>{"3hsy_B.pdb"});
    // Slot 300 placed alone is the reference for what the full run must leave behind. It needs a
    // PDB directory of its own, or it would overwrite the file it is compared with.
    r = runOstrel(out.str(), exampleArgs(out.str(), {"-outputPDB", single.str(), "-pose", "300"}));
    EXPECT_EQ(r.status, 0);
    const std::string last = readFile(pdb.file("3hsy_B.pdb"));
    EXPECT_EQ(last, readFile(single.file("3hsy_B.pdb")));
    EXPECT_EQ(std::count(last.begin(), last.end(), '\n'), 3027);

    // Aimed at the input structure: refused before anything is written.
    const std::string before = readFile(OSTREL_EXAMPLES "/3hsy_B.pdb");
    // A fresh directory, because the first one already holds files and the test must see that
    // nothing was written.
    TempDir out2;
    r = runOstrel(out2.str(), exampleArgs(out2.str(), {"-outputPDB", OSTREL_EXAMPLES}));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, std::string("Refusing to write the placed ligand to ") + OSTREL_EXAMPLES +
                         "/3hsy_B.pdb: it is the input file " + OSTREL_EXAMPLES + "/3hsy_B.pdb\n");
    EXPECT_EQ(readFile(OSTREL_EXAMPLES "/3hsy_B.pdb"), before);
    EXPECT_TRUE(test::listDir(out2.str()).empty());
}

// Every file of a directory, by name.
std::map<std::string, std::string> contents(const TempDir& dir) {
    // The map is keyed by file name, so comparing two of them checks the set of names as well as
    // each text.
    std::map<std::string, std::string> all;
    for (const std::string& name : test::listDir(dir.str())) all[name] = readFile(dir.file(name));
    return all;
}

// A pipe can be read only once and cannot be rewound, so this covers a docking file that is not a
// regular file. The command goes through the shell to set up the pipe, with each path quoted.
TEST(Cli, DockingFileFromAPipe) {
    TempDir piped, plain;
    const std::string command = "cat " + test::shellQuote(OSTREL_EXAMPLES "/docking.txt") + " | " +
                                test::shellQuote(OSTREL_BINARY) + " -dockingFile /dev/stdin -pdbDir " +
                                test::shellQuote(OSTREL_EXAMPLES) + " -rec 3hsy_A -lig 3hsy_B -o " +
                                test::shellQuote(piped.str()) + " -range 0-20 >/dev/null";
    // The status of a pipeline is that of its last command, here the binary and not cat.
    ASSERT_EQ(std::system(command.c_str()), 0);
    ASSERT_EQ(runOstrel(plain.str(), exampleArgs(plain.str(), {"-range", "0-20"})).status, 0);
    EXPECT_EQ(contents(piped), contents(plain));
}

TEST(Cli, ThreadsWriteTheSameFiles) {
    TempDir one, four, pdb1, pdb4;
    // One worker gives the reference. The PDB directories are compared too, since with four
    // workers the last slot's ligand must remain whichever of them finishes last.
    ASSERT_EQ(runOstrel(one.str(), exampleArgs(one.str(), {"-p", "1", "-outputPDB", pdb1.str()})).status, 0);
    const test::RunResult r = runOstrel(four.str(), exampleArgs(four.str(), {"-p", "4", "-outputPDB", pdb4.str()}));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, banner + " done\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(contents(one), contents(four));
    EXPECT_EQ(contents(pdb1), contents(pdb4));
    // More threads than conformations.
    TempDir few;
    // Only three conformations for 64 threads: the surplus threads must neither fail nor add
    // files, so 3 * 2 = 6 remain.
    ASSERT_EQ(runOstrel(few.str(), exampleArgs(few.str(), {"-p", "64", "-range", "3-5"})).status, 0);
    EXPECT_EQ(test::listDir(few.str()).size(), 6u);
    // A slot's file must not depend on which other slots were chosen: slot 4 of the range equals
    // slot 4 of the full run.
    EXPECT_EQ(readFile(few.file("3hsy_A-3hsy_B_rec_4_dockinter.txt")),
              readFile(one.file("3hsy_A-3hsy_B_rec_4_dockinter.txt")));
}

// The table holds, row by row, what the per-conformation files hold.
std::string tableFromFiles(const TempDir& dir, int first, int last) {
    std::string table = "conf\tside\tchain\tresName\tresSeq\tiCode\n";
    // Text made only of blanks becomes empty: the first erase gets npos as its count and removes
    // everything, and in the second npos + 1 wraps to 0.
    auto trim = [](std::string t) {
        t.erase(0, t.find_first_not_of(' '));
        t.erase(t.find_last_not_of(' ') + 1);
        return t;
    };
    for (int n = first; n <= last; ++n) {
        // Within a conformation the ligand rows come before the receptor rows; the table is
        // compared as one text, so this order matters.
        for (const char* side : {"lig", "rec"}) {
            std::istringstream lines(
                readFile(dir.file(std::string("3hsy_A-3hsy_B_") + side + "_" + std::to_string(n) + "_dockinter.txt")));
            std::string line;
            while (std::getline(lines, line)) {
                // "%s %s %c": a 3-character name, the 5-character key, the chain.
                const std::string name = line.substr(0, 3), key = line.substr(4, 5);
                const char chain = line[10];
                // Blank chains and insertion codes become empty fields, so a row keeps its six
                // columns. In conformation 1 the receptor line "LEU   44  A" becomes 1, rec, A,
                // LEU, 44 and an empty last field.
                table += std::to_string(n) + "\t" + side + "\t" + (chain == ' ' ? "" : std::string(1, chain)) + "\t" +
                         trim(name) + "\t" + trim(key.substr(0, 4)) + "\t" + (key[4] == ' ' ? "" : key.substr(4, 1)) +
                         "\n";
            }
        }
    }
    return table;
}

TEST(Cli, TableHoldsWhatTheFilesHold) {
    TempDir files, table1, table4, both;
    ASSERT_EQ(runOstrel(files.str(), exampleArgs(files.str())).status, 0);
    ASSERT_EQ(runOstrel(table1.str(), exampleArgs(table1.str(), {"-format", "table"})).status, 0);
    ASSERT_EQ(runOstrel(table4.str(), exampleArgs(table4.str(), {"-format", "table", "-p", "4"})).status, 0);
    // With "-format table" the table replaces the files per conformation, so it is the only entry.
    EXPECT_EQ(test::listDir(table1.str()), std::vector<std::string>{"3hsy_A-3hsy_B_interface.tsv"});
    const std::string table = readFile(table1.file("3hsy_A-3hsy_B_interface.tsv"));
    EXPECT_EQ(table, tableFromFiles(files, 0, 300));
    EXPECT_EQ(readFile(table4.file("3hsy_A-3hsy_B_interface.tsv")), table);
    ASSERT_EQ(runOstrel(both.str(), exampleArgs(both.str(), {"-format", "both", "-p", "3"})).status, 0);
    // "both" writes the 602 files and the table: 603.
    EXPECT_EQ(test::listDir(both.str()).size(), 603u);
    EXPECT_EQ(readFile(both.file("3hsy_A-3hsy_B_interface.tsv")), table);
}

// The example's interfaces as this implementation first wrote them (the table
// holds exactly what the files hold): any change to placement, pruning or the
// search that moves one residue shows here, with the first line that differs.
TEST(Cli, ExampleInterfacesMatchTheGoldenTable) {
    TempDir out;
    ASSERT_EQ(runOstrel(out.str(), exampleArgs(out.str(), {"-format", "table", "-p", "3"})).status, 0);
    std::istringstream got(readFile(out.file("3hsy_A-3hsy_B_interface.tsv")));
    std::istringstream want(readFile(OSTREL_FIXTURES "/example_interface.tsv"));
    std::string a, b;
    // The line number starts at 1 and includes the header, so it matches what an editor shows for
    // the golden table.
    for (int line = 1;; ++line) {
        // Both streams are read on every turn before either result is tested, which keeps them in
        // step. If one table is shorter, exactly one of the two flags is false and the assertion
        // below reports "(end)" for it.
        const bool more = static_cast<bool>(std::getline(got, a)), expected = static_cast<bool>(std::getline(want, b));
        if (!more && !expected) break;
        ASSERT_TRUE(more && expected && a == b) << "line " << line << ": got \"" << (more ? a : "(end)")
                                                << "\", golden \"" << (expected ? b : "(end)") << "\"";
    }
}

TEST(Cli, CutoffTenChangesNothingAndSmallerCutoffsListSubsets) {
    TempDir plain, ten, six;
    ASSERT_EQ(runOstrel(plain.str(), exampleArgs(plain.str(), {"-range", "0-60"})).status, 0);
    ASSERT_EQ(runOstrel(ten.str(), exampleArgs(ten.str(), {"-range", "0-60", "-cutoff", "10"})).status, 0);
    // Giving 10 explicitly must match a run without "-cutoff", in file names and in every byte.
    EXPECT_EQ(contents(plain), contents(ten));
    ASSERT_EQ(runOstrel(six.str(), exampleArgs(six.str(), {"-range", "0-60", "-cutoff", "6"})).status, 0);
    const auto small = contents(six), large = contents(plain);
    int shrank = 0;
    for (const auto& [name, text] : small) {
        if (name.find("_rec_") == std::string::npos) continue;  // the ligand's first partners need not nest
        std::istringstream lines(text);
        std::string line;
        while (std::getline(lines, line)) EXPECT_NE(large.at(name).find(line + "\n"), std::string::npos) << name;
        // Counts the receptor files that got shorter; the comparison adds 1 or 0.
        shrank += text.size() < large.at(name).size();
    }
    // Identical lists would also pass the subset check, so some of the 61 receptor files must
    // really have lost residues.
    EXPECT_GT(shrank, 10);
}

TEST(Cli, RangeSelectsSlotsAndBadRangesWriteNothing) {
    TempDir out;
    // Both ends of a range belong to it: 0-2 is three slots, so six files.
    test::RunResult r = runOstrel(out.str(), exampleArgs(out.str(), {"-range", "0-2"}));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(test::listDir(out.str()).size(), 6u);
    TempDir none;
    struct Case {
        std::vector<std::string> extra;
        std::string out, err;
    };
    // Only 299-301 gets as far as the banner, because the number of slots comes from the docking
    // file. Its first two slots exist, yet the whole range is refused and neither is written.
    const Case cases[] = {
        {{"-range", "5-"}, "", "Conformation range not valid: 5- (expected FIRST-LAST, FIRST <= LAST)\n"},
        {{"-range", "9-3"}, "", "Conformation range not valid: 9-3 (expected FIRST-LAST, FIRST <= LAST)\n"},
        {{"-range", "a-b"}, "", "Conformation range not valid: a-b (expected FIRST-LAST, FIRST <= LAST)\n"},
        {{"-range", "1-2", "-pose", "2"}, "", "Options -pose and -range cannot be combined\n"},
        {{"-range", "299-301"},
         banner + "\n",
         "Range 299-301 is beyond the 301 slots of the docking file (0 to 300)\n"},
        {{"-cutoff", "0"}, "", "Contact distance not valid: 0 (a number above 0 and at most 100)\n"},
        {{"-format", "json"}, "", "Output format not valid: json (files, table or both)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.extra));
        r = runOstrel(none.str(), exampleArgs(none.str(), c.extra));
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
    }
    // All the refused runs share this directory, so one check at the end covers them.
    EXPECT_TRUE(test::listDir(none.str()).empty());
}

}  // namespace
}  // namespace ostrel
