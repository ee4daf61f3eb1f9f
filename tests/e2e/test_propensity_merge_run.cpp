// Runs of Ostrel-merge-propensity on the tables of -propensity runs: chunks
// give the direct run's files, ranges apart are named, tables of one run over
// the best N or of -native runs, the contact tables beside, and the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>

#include "propensity_run.h"
#include "test_util.h"

namespace ostrel {
namespace {

using test::contactOutputs;
using test::propensityArgs;
using test::propensityOutputs;
using test::readFile;
using test::readTable;
using test::runOstrel;
using test::scoredDocking;
using test::TempDir;
using Table = test::PropensityTable;

// Runs the merge tool like runOstrel runs Ostrel.
test::RunResult runMerge(const std::string& cwd, const std::vector<std::string>& args) {
    // The captured output goes into a directory of its own. Callers list the output folder
    // afterwards and count its files, so capture files beside them would make those checks fail.
    TempDir capture;
    // The redirections added below bind to the tool, not to cd. If cd fails, the tool never
    // starts, the shell's non-zero status comes back and no capture file is made.
    std::string command = "cd " + test::shellQuote(cwd) + " && " + test::shellQuote(OSTREL_MERGE_BINARY);
    for (const std::string& arg : args) command += " " + test::shellQuote(arg);
    // Standard input is /dev/null, so the tool cannot wait for a terminal. The two output streams
    // are kept apart because the tests compare standard error as a whole, character by character.
    command += " </dev/null >" + test::shellQuote(capture.file("out")) + " 2>" + test::shellQuote(capture.file("err"));
    const int raw = std::system(command.c_str());
    // std::system returns a wait status, not an exit code, so it must be unpacked before it can be
    // compared with 1 or 2. A shell ended by a signal, or a failed std::system call, gives -1,
    // which matches no status expected here.
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readFile(capture.file("out")), readFile(capture.file("err"))};
}

// The entries of tables follow -o in the order given, and nothing checks that they are tables.
// Callers use this to pass options such as -native FILE in front of the paths; an empty list gives
// a command line without tables, which the tool answers with its usage.
std::vector<std::string> mergeArgs(const std::string& out, std::vector<std::string> tables) {
    std::vector<std::string> args = {"-pdbDir", OSTREL_EXAMPLES, "-rec", "3hsy_A", "-lig", "3hsy_B", "-o", out};
    args.insert(args.end(), tables.begin(), tables.end());
    return args;
}

// A viewer script without the lines that load and show the best pose.
std::string withoutBestPose(const std::string& script) {
    // Lines are rebuilt with a newline after each, so a script whose last line lacked one would
    // gain it. The pose is named best_pose in one script language and is model #3 in the other,
    // hence the two patterns. The second matches any text with "#3" in it, a colour code included,
    // so a new script line with such text would be dropped here as well.
    std::string out;
    std::istringstream in(script);
    for (std::string line; std::getline(in, line);) {
        if (line.find("best_pose") == std::string::npos && line.find("#3") == std::string::npos) out += line + "\n";
    }
    return out;
}

// The whole usage text, compared exactly: alone when no table is given, and after the "Unknown
// option" line when an option is misspelt. A change of the tool's wording has to be repeated here.
const std::string mergeUsage =
    "Usage: Ostrel-merge-propensity -pdbDir DIR -rec RECEPTOR -lig LIGAND -o OUTPUT [-native FILE] TABLE...\n"
    "  TABLE: a REC-LIG_propensity.tsv of Ostrel -propensity, one per chunk of the docking file,\n"
    "         and, to merge the contact map too, the REC-LIG_contacts.tsv of every chunk\n"
    "  -native FILE: the ROC AUC lines against this native ligand (-allowedMismatches N as for Ostrel)\n";

// Every file of a direct run, from the tables of runs over chunks of its docking file.
TEST(PropensityMerge, ChunksGiveTheDirectRunsFiles) {
    TempDir direct, merged;
    const std::vector<std::string> common = {"-format", "table", "-energy", "11"};
    // The reference is one run over the whole docking file. The chunk runs below start from the
    // same common options, since tables made with another energy column would be refused.
    ASSERT_EQ(runOstrel(direct.str(), propensityArgs(scoredDocking, direct.str(), common)).status, 0);
    // Each chunk needs its own directory because every run writes the same file names. The vector
    // keeps the directories alive until the merge has read the tables.
    std::vector<std::unique_ptr<TempDir>> chunks;
    std::vector<std::string> tables;
    // The ranges touch but do not overlap, as a shared slot would be refused as counted twice. The
    // first chunk lists no conformation, so the merge also has to accept a table with a count of
    // 0.
    for (const char* range : {"0-0", "1-99", "100-349", "350-500"}) {  // slot 0 is not listed: nothing counted
        chunks.push_back(std::make_unique<TempDir>());
        const std::string dir = chunks.back()->str();
        std::vector<std::string> args = common;
        args.insert(args.end(), {"-range", range});
        ASSERT_EQ(runOstrel(dir, propensityArgs(scoredDocking, dir, args)).status, 0);
        tables.push_back(chunks.back()->file("3hsy_A-3hsy_B_propensity.tsv"));
    }
    // Confirms that the first chunk really is the empty case: a count of 0 goes with "none" for
    // the slots. Any other pairing of zero and slots is refused in the tests further down.
    EXPECT_NE(readFile(tables[0]).find("# conformations counted: 0\n# slots: none\n"), std::string::npos);
    const test::RunResult r = runMerge(merged.str(), mergeArgs(merged.str(), tables));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // Only propensity tables were given, so 6 files are written and no contact map. With the
    // contact tables added the number is 8.
    EXPECT_EQ(test::listDir(merged.str()).size(), 6u);
    for (const char* suffix : propensityOutputs) {
        SCOPED_TRACE(suffix);
        const std::string name = std::string("3hsy_A-3hsy_B") + suffix;
        EXPECT_EQ(readFile(merged.file(name)), readFile(direct.file(name)));
    }
}

// Ranges apart: the slots line names those merged, not the span from the
// lowest to the highest, in the contact table as in the propensity table; a
// merged table merges again.
TEST(PropensityMerge, RangesApartAreNamed) {
    TempDir a, b, c, merged, again;
    const std::vector<std::string> common = {"-format", "table"};
    // std::pair deduces its types from decayed arguments, so string literals of different lengths
    // all become const char* and the three pairs share one type, which the braced list in this
    // loop requires.
    for (const auto& [dir, range] : {std::pair{&a, "0-100"}, std::pair{&b, "300-500"}, std::pair{&c, "101-150"}}) {
        std::vector<std::string> args = common;
        args.insert(args.end(), {"-range", range});
        ASSERT_EQ(runOstrel(dir->str(), propensityArgs(scoredDocking, dir->str(), args)).status, 0);
    }
    const std::string name = "3hsy_A-3hsy_B_propensity.tsv", contacts = "3hsy_A-3hsy_B_contacts.tsv";
    // The higher range is given first, for both kinds of table, so the ascending slots line below
    // must come from sorting and not from the order of the arguments.
    test::RunResult r = runMerge(
        merged.str(), mergeArgs(merged.str(), {b.file(name), a.file(name), b.file(contacts), a.file(contacts)}));
    ASSERT_EQ(r.status, 0) << r.err;
    const Table t = readTable(merged.file(name));
    EXPECT_EQ(t.head.at("slots"), "1-100, 300-500");  // slot 0 is not listed
    // Slots 1-100 give 100 conformations and 300-500 give 201, together 301. The gap from 101 to
    // 299 adds nothing.
    EXPECT_EQ(t.head.at("conformations counted"), "301");
    // rfind with position 0 can match only at the start, so this tests that the file begins with
    // these two lines.
    EXPECT_EQ(readFile(merged.file(contacts)).rfind("# conformations counted: 301\n# slots: 1-100, 300-500\n", 0), 0u);
    // The merged table is now an input, so the output goes to another folder: the tool refuses to
    // write over a table it is merging.
    r = runMerge(again.str(),
                 mergeArgs(again.str(), {merged.file(name), c.file(name), merged.file(contacts), c.file(contacts)}));
    ASSERT_EQ(r.status, 0) << r.err;
    // Slots 101-150 continue 1-100, so the two join into 1-150 while 300-500 stays apart. The
    // count grows by 50, from 301 to 351.
    EXPECT_EQ(readTable(again.file(name)).head.at("slots"), "1-150, 300-500");
    EXPECT_EQ(readFile(again.file(contacts)).rfind("# conformations counted: 351\n# slots: 1-150, 300-500\n", 0), 0u);
    r = runMerge(again.str(), mergeArgs(again.str(), {merged.file(name), a.file(name)}));
    EXPECT_EQ(r.status, 1);
    // The message names the later table first, and of the earlier one only the range that
    // collides: 1-100, not the full list "1-100, 300-500".
    EXPECT_EQ(r.err, a.file(name) + ": slots 1-100 overlap those of " + merged.file(name) +
                         " (1-100): conformations would be counted twice\n");
}

// One table is a whole run: its -top and its AUC lines come through as a direct run's would.
TEST(PropensityMerge, ALoneTableOfAnyRunAndTablesOfNativeRuns) {
    const std::string native = OSTREL_EXAMPLES "/scored/3hsy_B_native.pdb";
    struct Case {
        const char* what;
        std::vector<std::string> run;                  // the direct run's options
        std::vector<std::vector<std::string>> chunks;  // each chunk's options besides the run's
        std::vector<std::string> merge;                // the merge's options
        std::string err;                               // {table}: the first chunk's table
    };
    // In the first case {{}} is one chunk with no further options, so the same run is done again
    // in another folder; {} would mean no chunk at all. In the third case only the chunks know the
    // native, so the direct run has no AUC lines either and the merge must leave them out. It
    // still succeeds, with a note on standard error. That note says "1 more tables" although four
    // paths are passed: contact tables are not counted.
    const Case cases[] = {
        {"the best 50, one table", {"-energy", "11", "-top", "50"}, {{}}, {}, ""},
        {"chunks with -native, merged with it",
         {"-energy", "11", "-native", native},
         {{"-range", "0-200"}, {"-range", "201-500"}},
         {"-native", native},
         ""},
        {"the same merged without -native: no AUC, said",
         {"-energy", "11"},
         {{"-range", "0-200", "-native", native}, {"-range", "201-500", "-native", native}},
         {},
         "{table} and 1 more tables: ROC AUC lines left out of the merged table; give -native FILE to compute "
         "them\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir direct, merged;
        std::vector<std::string> args = c.run;
        args.insert(args.end(), {"-format", "table"});
        ASSERT_EQ(runOstrel(direct.str(), propensityArgs(scoredDocking, direct.str(), args)).status, 0);
        std::vector<std::unique_ptr<TempDir>> chunks;
        std::vector<std::string> tables;
        for (const std::vector<std::string>& extra : c.chunks) {
            chunks.push_back(std::make_unique<TempDir>());
            // Chunks start from the run's own options, so what stands in run, such as -energy or
            // -native, reaches both sides of the comparison. Options in chunks reach the chunk
            // runs alone.
            std::vector<std::string> chunkArgs = args;
            chunkArgs.insert(chunkArgs.end(), extra.begin(), extra.end());
            const std::string dir = chunks.back()->str();
            ASSERT_EQ(runOstrel(dir, propensityArgs(scoredDocking, dir, chunkArgs)).status, 0);
            // The propensity table is added before the contact table, so tables[0] is the first
            // chunk's propensity table, the path that replaces {table} below.
            tables.push_back(chunks.back()->file("3hsy_A-3hsy_B_propensity.tsv"));
            tables.push_back(chunks.back()->file("3hsy_A-3hsy_B_contacts.tsv"));
        }
        std::vector<std::string> mergeOptions = c.merge;
        mergeOptions.insert(mergeOptions.end(), tables.begin(), tables.end());
        const test::RunResult r = runMerge(merged.str(), mergeArgs(merged.str(), mergeOptions));
        ASSERT_EQ(r.status, 0) << r.err;
        std::string err = c.err;
        // The table's path is known only while the test runs, so the 7 characters of {table} are
        // replaced here. Cases that expect no message have nothing to find and stay empty.
        if (const std::size_t at = err.find("{table}"); at != std::string::npos) err.replace(at, 7, tables[0]);
        EXPECT_EQ(r.err, err);
        // A direct run against a native also shows its best pose in the viewer
        // scripts; counts alone cannot tell which pose that is.
        const bool bestPose = test::fs::exists(direct.file("3hsy_A-3hsy_B_best_pose.pdb"));
        for (const char* suffix : propensityOutputs) {
            SCOPED_TRACE(suffix);
            const std::string file = std::string("3hsy_A-3hsy_B") + suffix;
            const std::string script = suffix;
            // The length is tested first because substr with size() - 4 on a shorter string would
            // wrap around to a huge position and throw.
            const bool viewer = script.size() > 4 && (script.substr(script.size() - 4) == ".pml" ||
                                                      script.substr(script.size() - 4) == ".cxc");
            // Only the direct script is filtered. The merged one is compared as written, so a best
            // pose line appearing there would fail the test.
            EXPECT_EQ(readFile(merged.file(file)),
                      bestPose && viewer ? withoutBestPose(readFile(direct.file(file))) : readFile(direct.file(file)));
        }
        // The map outlines the native contacts when the merge knows the native, as the direct run does.
        EXPECT_TRUE(readFile(merged.file("3hsy_A-3hsy_B_contacts.tsv")) ==
                    readFile(direct.file("3hsy_A-3hsy_B_contacts.tsv")));
        const bool outlined = std::find(c.merge.begin(), c.merge.end(), "-native") != c.merge.end();
        // Compares two truth values: whether the maps are equal, and whether they should be. A
        // difference is expected only if the direct run had a native that the merge was not given.
        // None of the three cases is like that, so equal maps are expected in each.
        EXPECT_EQ(
            readFile(merged.file("3hsy_A-3hsy_B_contacts.svg")) == readFile(direct.file("3hsy_A-3hsy_B_contacts.svg")),
            outlined || !bestPose);
    }
}

// One real table over slots 1-20 is altered in one place per variant, so each refusal can be
// traced to a single rule. Every case checks the exit status, the exact message and that the
// output folder stays empty.
TEST(PropensityMerge, RefusesTablesThatDoNotAddUp) {
    TempDir dir;
    const std::string good = dir.file("good.tsv");
    {
        TempDir out;
        const test::RunResult r =
            runOstrel(out.str(), propensityArgs(scoredDocking, out.str(), {"-format", "table", "-range", "1-20"}));
        ASSERT_EQ(r.status, 0);
        test::writeFile(good, readFile(out.file("3hsy_A-3hsy_B_propensity.tsv")));
    }
    const std::string text = readFile(good);
    // Replaces the first occurrence of from and returns the new file's path. The text must occur
    // in the table, or replace throws std::out_of_range. The whole case array is built before the
    // loop starts, so variants need different names; a repeated one would overwrite an earlier
    // case's table.
    auto variant = [&](const std::string& name, const std::string& from, const std::string& to) {
        std::string changed = text;
        changed.replace(changed.find(from), from.size(), to);
        test::writeFile(dir.file(name), changed);
        return dir.file(name);
    };
    struct Case {
        const char* name;
        std::vector<std::string> tables;
        int status;
        std::string err;
    } cases[] = {
        {"the best N of a chunk",
         {good, variant("top.tsv", "# top: all", "# top: 5")},
         1,
         dir.file("top.tsv") + ": a run over the best 5 of a chunk does not add up with other chunks\n"},
        {"another cutoff",
         {good, variant("cut.tsv", "# cutoff: 10", "# cutoff: 8")},
         1,
         dir.file("cut.tsv") + ": cutoff 8 here, 10 in " + good + ": runs with other settings do not add up\n"},
        {"another residue",
         {variant("res.tsv", "rec\tA\tASN\t4\t", "rec\tA\tPHE\t5\t")},
         1,
         dir.file("res.tsv") + ":7: receptor residue A PHE 5 in the table, A ASN 4 in the structure " +
             OSTREL_EXAMPLES "/3hsy_A.pdb\n"},
        {"a count above N",
         {variant("count.tsv", "rec\tA\tASN\t4\t\t1\t", "rec\tA\tASN\t4\t\t21\t")},
         1,
         dir.file("count.tsv") + ":7: count is not a whole number up to N\n"},
        {"last row missing",
         {variant("short.tsv", text.substr(text.rfind('\n', text.size() - 2) + 1), "")},
         1,
         dir.file("short.tsv") + ":735: the table ends before the row of every residue\n"},
        {"a row cut short",
         {variant("cut-row.tsv", "\t1\t0.0500\t-0.0114\nrec\tA\tSER", "\nrec\tA\tSER")},
         1,
         dir.file("cut-row.tsv") + ":7: expected 8 tab-separated fields\n"},
        {"slots that do not match the count",
         {variant("slots.tsv", "# slots: 1-20", "# slots: none")},
         1,
         dir.file("slots.tsv") + ":2: slots do not match the conformation count\n"},
        {"a row beyond the residues",
         {variant("extra.tsv", "\nlig\tB\tTHR\t379\t\t0\t0.0000\t-0.2393\n",
                  "\nlig\tB\tTHR\t379\t\t0\t0.0000\t-0.2393\nlig\tB\tTHR\t380\t\t0\t0.0000\t-0.2393\n")},
         1,
         dir.file("extra.tsv") + ":737: a row beyond the residues of both structures\n"},
        {"the same table twice",
         {good, good},
         1,
         good + ": slots 1-20 overlap those of " + good + " (1-20): conformations would be counted twice\n"},
        {"chunks that overlap",
         {good, variant("overlap.tsv", "# slots: 1-20", "# slots: 20-40")},
         1,
         dir.file("overlap.tsv") + ": slots 20-40 overlap those of " + good +
             " (1-20): conformations would be counted twice\n"},
        {"no table", {}, 2, mergeUsage},
        {"missing table", {good, dir.file("none.tsv")}, 1, "No such file: " + dir.file("none.tsv") + "\n"},
        {"an option misspelt is no table", {good, "-nativ", "n.pdb"}, 2, "Unknown option -nativ\n" + mergeUsage},
        {"no conformation counted, yet slots",
         {variant("zero.tsv", "# conformations counted: 20", "# conformations counted: 0")},
         1,
         dir.file("zero.tsv") + ":2: slots do not match the conformation count\n"},
        {"more conformations than slots",
         {variant("many.tsv", "# conformations counted: 20", "# conformations counted: 21")},
         1,
         dir.file("many.tsv") + ":2: slots do not match the conformation count\n"},
        {"ranges out of order",
         {variant("order.tsv", "# slots: 1-20", "# slots: 30-40, 1-20")},
         1,
         dir.file("order.tsv") + ":2: slots are not FIRST-LAST ranges, ascending: \"30-40, 1-20\"\n"},
        {"another energy column",
         {good, variant("energy.tsv", "# energy column: none", "# energy column: 11")},
         1,
         dir.file("energy.tsv") + ": energy column 11 here, none in " + good +
             ": runs with other settings do not add up\n"},
        {"a ligand row where a receptor row belongs",
         {variant("side.tsv", "rec\tA\tASN\t4\t", "lig\tA\tASN\t4\t")},
         1,
         dir.file("side.tsv") + ":7: ligand residue A ASN 4 in the table, receptor residue A ASN 4 in the structure " +
             OSTREL_EXAMPLES "/3hsy_A.pdb\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder per case, so that a file left by one case cannot be taken for the output of
        // another.
        TempDir out;
        const test::RunResult r = runMerge(out.str(), mergeArgs(out.str(), c.tables));
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, c.err);
        // An empty folder shows that the tables are checked before the first output is opened,
        // also when the error is in the last row or in the second table.
        EXPECT_TRUE(test::listDir(out.str()).empty());
    }
}

// The contact tables of runs over chunks, given beside their propensity
// tables, are summed into the direct run's contact map; the propensity files
// stay as without them.
TEST(PropensityMerge, ContactTablesOfTheSameRunsAddUp) {
    TempDir direct, a, b, plain, merged, refused;
    ASSERT_EQ(
        runOstrel(direct.str(), propensityArgs(scoredDocking, direct.str(), {"-format", "table", "-range", "1-40"}))
            .status,
        0);
    ASSERT_EQ(runOstrel(a.str(), propensityArgs(scoredDocking, a.str(), {"-format", "table", "-range", "1-20"})).status,
              0);
    ASSERT_EQ(
        runOstrel(b.str(), propensityArgs(scoredDocking, b.str(), {"-format", "table", "-range", "21-40"})).status, 0);
    const std::string pa = a.file("3hsy_A-3hsy_B_propensity.tsv"), pb = b.file("3hsy_A-3hsy_B_propensity.tsv");
    const std::string ca = a.file("3hsy_A-3hsy_B_contacts.tsv"), cb = b.file("3hsy_A-3hsy_B_contacts.tsv");
    // The same two propensity tables merged without contact tables, as the reference for the claim
    // that adding them changes no propensity file.
    ASSERT_EQ(runMerge(plain.str(), mergeArgs(plain.str(), {pa, pb})).status, 0);
    EXPECT_EQ(test::listDir(plain.str()).size(), 6u);
    // The contact tables are given crosswise, b's after a's propensity table and the reverse.
    // Pairing by position would match slots 1-20 with 21-40, so the tool has to go by what the
    // tables say about their runs.
    const test::RunResult r = runMerge(merged.str(), mergeArgs(merged.str(), {pa, cb, pb, ca}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(test::listDir(merged.str()).size(), 8u);
    for (const char* suffix : propensityOutputs) {
        const std::string name = std::string("3hsy_A-3hsy_B") + suffix;
        // Comparing inside EXPECT_TRUE keeps a failure short: EXPECT_EQ would print both files.
        // The suffix tells which one differs.
        EXPECT_TRUE(readFile(merged.file(name)) == readFile(plain.file(name))) << suffix;
    }
    for (const char* suffix : contactOutputs) {
        const std::string name = std::string("3hsy_A-3hsy_B") + suffix;
        EXPECT_TRUE(readFile(merged.file(name)) == readFile(direct.file(name))) << suffix;
    }
    const std::string table = readFile(merged.file("3hsy_A-3hsy_B_contacts.tsv"));
    // Everything before the column names is compared. Ranges 1-20 and 21-40 touch and are
    // therefore written as 1-40. If "rec_chain" were not found, substr would return the whole
    // table and the comparison would fail.
    EXPECT_EQ(table.substr(0, table.find("rec_chain")),
              "# conformations counted: 40\n# slots: 1-40\n# energy column: none\n# top: all\n"
              "# contact: a receptor and a ligand residue with a heavy-atom pair closer than 5 Å\n");

    // A chunk's contacts missing: refused before anything is written.
    const test::RunResult missing = runMerge(refused.str(), mergeArgs(refused.str(), {pa, ca, pb}));
    // Contact tables are all or nothing: once one is given, each propensity table needs its
    // partner. Here the map would cover slots 1-20 while the propensity covers 1-40.
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, pb + ": no contact table of the same run among the tables: the sums would miss its poses\n");
    EXPECT_TRUE(test::listDir(refused.str()).empty());
}

// A run over the best N: its one contact table merges with its one propensity
// table, as the run wrote them; beside another run's table it is refused.
TEST(PropensityMerge, TheContactTableOfARunOverTheBestN) {
    TempDir top, all, merged, refused;
    ASSERT_EQ(runOstrel(top.str(),
                        propensityArgs(scoredDocking, top.str(), {"-format", "table", "-energy", "11", "-top", "50"}))
                  .status,
              0);
    // The same docking file and energy column without -top, so this run differs from the other in
    // how many conformations it counts.
    ASSERT_EQ(
        runOstrel(all.str(), propensityArgs(scoredDocking, all.str(), {"-format", "table", "-energy", "11"})).status,
        0);
    const std::string pt = top.file("3hsy_A-3hsy_B_propensity.tsv"), ct = top.file("3hsy_A-3hsy_B_contacts.tsv");
    // The best 50 of a whole run cannot be added to other chunks, but a lone pair of tables needs
    // no adding and comes through unchanged.
    const test::RunResult r = runMerge(merged.str(), mergeArgs(merged.str(), {pt, ct}));
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* suffix : contactOutputs) {
        const std::string name = std::string("3hsy_A-3hsy_B") + suffix;
        EXPECT_TRUE(readFile(merged.file(name)) == readFile(top.file(name))) << suffix;
    }
    const test::RunResult other =
        runMerge(refused.str(), mergeArgs(refused.str(), {all.file("3hsy_A-3hsy_B_propensity.tsv"), ct}));
    EXPECT_EQ(other.status, 1);
    // The message describes the run of the contact table that found no partner. Its slots are a
    // span, not a count: 50 conformations lie within 1-458.
    EXPECT_EQ(other.err, ct + ": no propensity table of the same run (50 conformations counted, slots 1-458, the best "
                              "50)\n");
    EXPECT_TRUE(test::listDir(refused.str()).empty());
}

// Where the merged files go: refused before anything is read or written when
// the place is no directory or an output would replace a table being merged.
TEST(PropensityMerge, RefusesOutputPlacesThatLoseData) {
    TempDir chunk;
    ASSERT_EQ(runOstrel(chunk.str(), propensityArgs(scoredDocking, chunk.str(), {"-format", "table", "-range", "1-20"}))
                  .status,
              0);
    const std::string table = chunk.file("3hsy_A-3hsy_B_propensity.tsv");
    const std::string text = readFile(table);
    TempDir other;
    // A copy outside the chunk's folder gives the first case a valid table, so that only the
    // output place can be the reason for the refusal. In the second case it comes first, so the
    // check must look beyond the first table.
    test::writeFile(other.file("copy.tsv"), text);
    struct Case {
        const char* name;
        std::string out;
        std::vector<std::string> tables;
        std::string err;
    } cases[] = {
        {"a missing output folder",
         other.file("missing"),
         {other.file("copy.tsv")},
         "Cannot write to " + other.file("missing") + ": No such file or directory\n"},
        {"the output folder holds the table",
         chunk.str(),
         {other.file("copy.tsv"), table},
         "Refusing to write " + chunk.str() + "/3hsy_A-3hsy_B_propensity.tsv: it is the input table " + table + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken before the merge, to be compared with the listing afterwards: the refused run may
        // neither add nor remove a file beside the input table.
        const std::vector<std::string> before = test::listDir(chunk.str());
        const test::RunResult r = runMerge(other.str(), mergeArgs(c.out, c.tables));
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, c.err);
        // The names in the listing would not show a table overwritten in place, so its contents
        // are compared too.
        EXPECT_TRUE(readFile(table) == text) << "the input table changed";
        EXPECT_EQ(test::listDir(chunk.str()), before);
        // Only the copy is left, so the tool has not created the output folder named "missing" on
        // its own.
        EXPECT_EQ(test::listDir(other.str()), std::vector<std::string>{"copy.tsv"});
    }
}

}  // namespace
}  // namespace ostrel
