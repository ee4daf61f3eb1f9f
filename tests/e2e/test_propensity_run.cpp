// Runs of the built binary with -propensity: what is counted, the files, and
// that they do not depend on the thread count or on chunking.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <map>
#include <set>
#include <sstream>
#include <string_view>

#include "test_util.h"

namespace ostrel {
namespace {

using test::readFile;
using test::runOstrel;
using test::TempDir;

// Suffixes that follow the "3hsy_A-3hsy_B" stem. The merge tests expect exactly this many files,
// six, in an output folder when no contact tables were given, so a new propensity output means
// changing those counts as well as this list.
const char* const outputs[] = {"_propensity.tsv", "_rec_propensity.pdb", "_lig_propensity.pdb",
                               "_propensity.pml", "_propensity.cxc",      "_propensity.svg"};
// The contact map of the same run.
const char* const contactOutputs[] = {"_contacts.tsv", "_contacts.svg"};

// Builds the argument list of a propensity run. The extra options go last, so a test states only
// what differs from the common run. Since -propensity is always in the list, runs that must not
// have it spell out their arguments themselves.
std::vector<std::string> scoredArgs(const std::string& docking, const std::string& out,
                                    std::vector<std::string> extra) {
    std::vector<std::string> args = {"-dockingFile", docking, "-pdbDir", OSTREL_EXAMPLES, "-rec", "3hsy_A",
                                     "-lig", "3hsy_B", "-o", out, "-propensity"};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

// The macro has to be a string literal here, because it is joined to the path by literal
// concatenation.
const std::string scored = OSTREL_EXAMPLES "/scored/docking.txt";

// One residue row of a propensity table. The count is parsed, as tests sum and compare it, while
// fraction and nip stay text so that an empty nip cell can be told from a zero.
struct Row {
    // For example "A/4" for residue 4 of chain A without an insertion code. The residue name is
    // left out so that the keys match those countRecFiles builds from the interface files.
    std::string side, key;  // key: chain, resSeq, iCode
    std::int64_t count = 0;
    std::string fraction, nip;
};

// A propensity table in memory: the "# name: value" lines by name, and the residue rows in file
// order. The chunk test adds rows up by index and so depends on that order.
struct Table {
    std::map<std::string, std::string> head;  // "conformations counted" -> "50"
    std::vector<Row> rows;
};

// Parses a propensity table in three stages: "# " lines, the column header, then rows. Format
// errors are reported with EXPECT, since the fatal ASSERT macros need a function returning void;
// the caller thus gets whatever could be parsed.
Table readTable(const std::string& path) {
    Table t;
    std::istringstream in(readFile(path));
    std::string line;
    // rfind with position 0 can match only at the start, so this is a prefix test. The loop ends
    // with the first line that is not a "# " line still in the variable, and that line is checked
    // as the column header below.
    while (std::getline(in, line) && line.rfind("# ", 0) == 0) {
        const std::size_t colon = line.find(": ");
        // For "# slots: 1-20" the colon is at 7, so the name is the 5 characters from 2, "slots",
        // and the value starts at 9, "1-20". The first ": " splits the line, so a later one stays
        // in the value.
        t.head[line.substr(2, colon - 2)] = line.substr(colon + 2);
    }
    EXPECT_EQ(line, "side\tchain\tresName\tresSeq\tiCode\tcount\tfraction\tnip");
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, '\t');) f.push_back(cell);
        // Splitting with getline yields no cell after a final tab, so a row whose nip is empty
        // would come out with 7 fields. The missing empty one is put back to make 8.
        if (line.back() == '\t') f.emplace_back();
        EXPECT_EQ(f.size(), 8u) << line;
        // A malformed row has already failed the test; skipping it keeps the indexing below within
        // the fields that exist.
        if (f.size() != 8) continue;
        t.rows.push_back({f[0], f[1] + "/" + f[3] + f[4], std::stoll(f[5]), f[6], f[7]});
    }
    return t;
}

// Per receptor residue "chain/resSeq": the slots whose receptor file lists it.
std::map<std::string, std::int64_t> countRecFiles(const std::string& dir, const std::vector<int>& slots) {
    std::map<std::string, std::int64_t> counts;
    for (const int n : slots) {
        // Each file is read as whitespace-separated triples of name, id and chain. The name is
        // read only to step over it, and each triple adds one, so the count equals the number of
        // slots as long as a file lists a residue once.
        std::istringstream in(readFile(dir + "/3hsy_A-3hsy_B_rec_" + std::to_string(n) + "_dockinter.txt"));
        for (std::string name, id, chain; in >> name >> id >> chain;) ++counts[chain + "/" + id];
    }
    return counts;
}

// Brings the table into the form countRecFiles returns, so the two maps can be compared whole. The
// table has a row for every residue, but the interface files name only those in contact, so rows
// with count 0 must be dropped or the maps would differ.
std::map<std::string, std::int64_t> recCounts(const Table& t) {
    std::map<std::string, std::int64_t> counts;
    for (const Row& r : t.rows) {
        if (r.side == "rec" && r.count > 0) counts[r.key] = r.count;
    }
    return counts;
}

// On the scored set, the receptor residues the 50 best poses keep coming back to
// are the crystal interface, that is conformation 1's receptor file.
TEST(PropensityRun, BestFiftyFindTheCrystalInterface) {
    TempDir out;
    const test::RunResult r = runOstrel(out.str(), scoredArgs(scored, out.str(), {"-energy", "11", "-top", "50"}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    for (const char* suffix : outputs) EXPECT_TRUE(test::fs::exists(out.file(std::string("3hsy_A-3hsy_B") + suffix)));
    // The README shows this table's first rows and this picture.
    EXPECT_EQ(readFile(out.file("3hsy_A-3hsy_B_propensity.tsv")),
              readFile(OSTREL_FIXTURES "/scored_top50_propensity.tsv"));
    // Comparing inside EXPECT_TRUE keeps two whole pictures out of the failure message, which
    // EXPECT_EQ would print; the text below says what to do instead.
    EXPECT_TRUE(readFile(out.file("3hsy_A-3hsy_B_propensity.svg")) ==
                readFile(OSTREL_EXAMPLES "/scored/3hsy_A-3hsy_B_propensity.svg"))
        << "examples/scored/3hsy_A-3hsy_B_propensity.svg is not current: run scripts/example_pictures.sh";
    const Table t = readTable(out.file("3hsy_A-3hsy_B_propensity.tsv"));
    EXPECT_EQ(t.head.at("conformations counted"), "50");
    EXPECT_EQ(t.head.at("energy column"), "11");
    EXPECT_EQ(t.head.at("top"), "50");
    EXPECT_EQ(t.head.at("cutoff"), "10");

    // A second run without -propensity, limited to slot 1, gives the crystal interface from the
    // per-pose files rather than from the table under test.
    TempDir one;
    ASSERT_EQ(runOstrel(one.str(), {"-dockingFile", scored, "-pdbDir", OSTREL_EXAMPLES, "-rec", "3hsy_A", "-lig",
                                    "3hsy_B", "-o", one.str(), "-pose", "1"})
                  .status,
              0);
    const std::map<std::string, std::int64_t> crystal = countRecFiles(one.str(), {1});
    // Fixes the size first: with an empty interface the loop over it below would pass without
    // checking anything.
    ASSERT_EQ(crystal.size(), 93u);
    std::set<std::string> above;
    std::size_t recRows = 0, ligRows = 0;
    for (const Row& row : t.rows) {
        (row.side == "rec" ? recRows : ligRows) += 1;
        // The empty check has to come before std::stod, which throws on an empty string. The limit
        // is strict, so a nip of exactly 0.2 does not count as above.
        if (row.side == "rec" && !row.nip.empty() && std::stod(row.nip) > 0.2) above.insert(row.key);
    }
    EXPECT_EQ(recRows, 354u);  // every residue, counted or not
    EXPECT_EQ(ligRows, 376u);
    // Only one direction is required: each crystal residue must be above the limit, but others may
    // be too. With 93 crystal residues and 97 above, four lie outside the crystal interface.
    for (const auto& [key, count] : crystal) EXPECT_TRUE(above.count(key)) << key;
    EXPECT_EQ(above.size(), 97u);  // as an independent count of the same poses finds
}

// Runs the same job with 1, 3 and 8 threads and compares the files byte for byte. The
// single-threaded run comes first and serves as the reference, so a difference points to work that
// depends on how poses are shared among threads.
TEST(PropensityRun, SameFilesForEveryThreadCount) {
    std::map<std::string, std::string> first;
    for (const char* threads : {"1", "3", "8"}) {
        SCOPED_TRACE(threads);
        TempDir out;
        const test::RunResult r =
            runOstrel(out.str(), scoredArgs(scored, out.str(), {"-energy", "11", "-format", "table", "-p", threads}));
        ASSERT_EQ(r.status, 0) << r.err;
        std::vector<const char*> all(std::begin(outputs), std::end(outputs));
        all.insert(all.end(), std::begin(contactOutputs), std::end(contactOutputs));
        for (const char* suffix : all) {
            const std::string content = readFile(out.file(std::string("3hsy_A-3hsy_B") + suffix));
            // The first pass finds no entry and stores the content; later passes compare with it.
            // The suffix is the key, so the reference does not depend on the temporary folder's
            // path.
            if (first.count(suffix) == 0) {
                first[suffix] = content;
            } else {
                EXPECT_EQ(content, first[suffix]) << suffix;
            }
        }
    }
    // Equal files could still be equally wrong, so this checks that the runs counted all 500
    // listed conformations. If the table had never been stored, operator[] would give an empty
    // string and the search would fail.
    EXPECT_NE(first["_propensity.tsv"].find("# conformations counted: 500\n"), std::string::npos);
}

// The 50 best poses keep coming back to the crystal contacts: every pair in at
// least half of them is a native contact (conformation 1 is the crystal pose).
TEST(PropensityRun, ContactMapOfTheBestFiftyHoldsTheNativeContacts) {
    // The first folder takes the run over the 50 best poses, the second a run over pose 1 alone,
    // whose contact table then defines which pairs are native.
    TempDir best, crystal;
    const std::vector<std::string> bestFifty = {"-format", "table", "-energy", "11", "-top", "50",
                                                "-native", OSTREL_EXAMPLES "/scored/3hsy_B_native.pdb"};
    ASSERT_EQ(runOstrel(best.str(), scoredArgs(scored, best.str(), bestFifty)).status, 0);
    // README shows this picture: scripts/example_pictures.sh makes it again.
    EXPECT_TRUE(readFile(best.file("3hsy_A-3hsy_B_contacts.svg")) ==
                readFile(OSTREL_EXAMPLES "/scored/3hsy_A-3hsy_B_contacts.svg"))
        << "examples/scored/3hsy_A-3hsy_B_contacts.svg is not current: run scripts/example_pictures.sh";
    ASSERT_EQ(runOstrel(crystal.str(), scoredArgs(scored, crystal.str(), {"-format", "table", "-pose", "1"})).status,
              0);
    // Reads a contact table into rows of ten cells. No cell has to be restored at the end as in
    // readTable, because the last column, fraction, is filled; empty iCode cells in the middle
    // come out as empty strings, so the column numbers hold.
    auto rowsOf = [](const std::string& path) {
        std::vector<std::vector<std::string>> rows;
        std::istringstream in(readFile(path));
        std::string line;
        // The body is empty on purpose: the loop only steps past the "# " lines and leaves the
        // column header in the variable.
        while (std::getline(in, line) && line.rfind("# ", 0) == 0) {
        }
        EXPECT_EQ(line + "\n", "rec_chain\trec_resName\trec_resSeq\trec_iCode\tlig_chain\tlig_resName\tlig_resSeq\t"
                              "lig_iCode\tcount\tfraction\n");
        while (std::getline(in, line)) {
            std::vector<std::string> f;
            std::istringstream cells(line);
            for (std::string cell; std::getline(cells, cell, '\t');) f.push_back(cell);
            rows.push_back(f);
        }
        return rows;
    };
    std::set<std::string> native;
    for (const auto& f : rowsOf(crystal.file("3hsy_A-3hsy_B_contacts.tsv"))) {
        // With a single pose counted, a listed pair was seen in 1 of 1 conformations, so every row
        // has to read count 1 and fraction 1.0000.
        EXPECT_EQ(f[8] + " " + f[9], "1 1.0000");
        // The key is receptor chain and number, a dash, then ligand chain and number. Insertion
        // codes are not part of it; if two pairs fell together for that reason, the size check
        // below would come out short.
        native.insert(f[0] + f[2] + "-" + f[4] + f[6]);
    }
    EXPECT_EQ(native.size(), 86u);  // the quality table's native contacts
    std::size_t half = 0;
    for (const auto& f : rowsOf(best.file("3hsy_A-3hsy_B_contacts.tsv"))) {
        // 25 is half of the 50 poses counted, and a pair in exactly 25 of them is kept.
        if (std::stoi(f[8]) < 25) continue;
        ++half;
        EXPECT_TRUE(native.count(f[0] + f[2] + "-" + f[4] + f[6])) << f[2] << " " << f[6];
    }
    // Shows that the loop really checked pairs; if no pair reached half, it would pass without
    // testing one.
    EXPECT_EQ(half, 51u);
    // The native contacts outlined, as one path, beside the key's mark.
    const std::string svg = readFile(best.file("3hsy_A-3hsy_B_contacts.svg"));
    // The colour appears first in the key and then on the outline. If it is missing altogether,
    // key is npos and key + 1 wraps to 0, so the second search fails as well and the assertion
    // below catches both cases.
    const std::size_t key = svg.find("stroke=\"#2166ac\""), outline = svg.find("stroke=\"#2166ac\"", key + 1);
    ASSERT_NE(outline, std::string::npos);
    EXPECT_EQ(svg.find("stroke=\"#2166ac\"", outline + 1), std::string::npos);
    // Cuts the text off at the outline's stroke attribute and starts it at the last path element
    // opened before that, leaving the path data. Each closed square ends in one Z, so 86 of them
    // stand for the 86 native contacts. The view points into svg, which has to outlive it.
    const std::string_view path = std::string_view(svg).substr(0, outline).substr(svg.rfind("<path d=\"", outline));
    EXPECT_EQ(std::count(path.begin(), path.end(), 'Z'), 86);
}

// The contact map and fcc clustering take each pose's contacts from one
// computation: together they write what each writes alone.
TEST(PropensityRun, ContactMapBesideFccClustering) {
    TempDir both, map, clusters;
    const std::vector<std::string> common = {"-format", "table", "-energy", "11", "-p", "3"};
    // Puts the common options in front of the given ones. It works on its own copy, so common
    // stays unchanged for the other two runs.
    auto with = [&](std::vector<std::string> extra) {
        extra.insert(extra.begin(), common.begin(), common.end());
        return extra;
    };
    ASSERT_EQ(runOstrel(both.str(), scoredArgs(scored, both.str(), with({"-cluster", "fcc"}))).status, 0);
    ASSERT_EQ(runOstrel(map.str(), scoredArgs(scored, map.str(), common)).status, 0);
    // Written out in full because scoredArgs would add -propensity, and this run has to do the
    // clustering without the contact map.
    std::vector<std::string> alone = {"-dockingFile", scored, "-pdbDir", OSTREL_EXAMPLES, "-rec", "3hsy_A",
                                      "-lig", "3hsy_B", "-o", clusters.str(), "-cluster", "fcc"};
    alone.insert(alone.end(), common.begin(), common.end());
    ASSERT_EQ(runOstrel(clusters.str(), alone).status, 0);
    for (const char* suffix : contactOutputs) {
        const std::string name = std::string("3hsy_A-3hsy_B") + suffix;
        EXPECT_TRUE(readFile(both.file(name)) == readFile(map.file(name))) << suffix;
    }
    EXPECT_EQ(readFile(both.file("3hsy_A-3hsy_B_clusters.tsv")), readFile(clusters.file("3hsy_A-3hsy_B_clusters.tsv")));
}

// Slots the docking file does not list get their files but are not counted; -top
// takes the best energies, ties to the lower slot.
TEST(PropensityRun, UnlistedSlotsAndTopTies) {
    TempDir dir;
    std::istringstream source(readFile(scored));
    std::string header, line;
    std::getline(source, header);
    // Keeps each source line under its slot number, which std::stoi reads from the start of the
    // line. The text after the last space, the energy, is cut off so that the test can append one
    // of its own.
    std::map<int, std::string> lines;
    while (std::getline(source, line)) lines[std::stoi(line)] = line.substr(0, line.rfind(' '));
    const std::string docking = dir.file("dock.txt");
    // Slots 2, 3 and 5 tie at -9 and slot 1 is worse at -5; slots 0 and 4 are left out. Taking the
    // top 2 therefore has to choose among three equals, and the lower slots 2 and 3 win.
    test::writeFile(docking, header + "\n" + lines[1] + " -5\n" + lines[2] + " -9\n" + lines[3] + " -9\n" +
                                 lines[5] + " -9\n");
    // In files, each pose contributes two, receptor and ligand: slots 0 to 5 give 12 although only
    // four are counted, the top 2 give 4, and the four listed slots give 8. The slots text names
    // first to last, so "1-5" covers slot 4 although it is not listed.
    struct Case {
        const char* name;
        std::vector<std::string> extra;
        std::vector<int> counted;
        std::string slots;
        std::size_t files;
    } cases[] = {
        {"all slots: 0 and 4 are not listed", {}, {1, 2, 3, 5}, "1-5", 12},
        {"top 2 of three tied", {"-energy", "11", "-top", "2"}, {2, 3}, "2-3", 4},
        {"top beyond the listed", {"-energy", "11", "-top", "9"}, {1, 2, 3, 5}, "1-5", 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir out;
        const test::RunResult r = runOstrel(out.str(), scoredArgs(docking, out.str(), c.extra));
        ASSERT_EQ(r.status, 0) << r.err;
        // The 9 are the six propensity files, the two of the contact map and the report page. The
        // total also shows that -top limits which pose files are written, not just what is
        // counted.
        EXPECT_EQ(test::listDir(out.str()).size(), c.files + 9);  // the contact map and the report page
        const Table t = readTable(out.file("3hsy_A-3hsy_B_propensity.tsv"));
        EXPECT_EQ(t.head.at("conformations counted"), std::to_string(c.counted.size()));
        EXPECT_EQ(t.head.at("slots"), c.slots);
        // Compares the table with a count made from the pose files of the listed slots alone. Had
        // the unlisted slots 0 or 4 been counted, the numbers would be too high.
        EXPECT_EQ(recCounts(t), countRecFiles(out.str(), c.counted));
    }
}

// Counts of runs over chunks of one docking file add up to one direct run's.
TEST(PropensityRun, ChunkCountsSumToTheDirectRun) {
    TempDir direct;
    ASSERT_EQ(runOstrel(direct.str(), scoredArgs(scored, direct.str(), {"-format", "table"})).status, 0);
    const Table whole = readTable(direct.file("3hsy_A-3hsy_B_propensity.tsv"));
    // Sums are kept by row position, which works because every table lists all residues in the
    // same order, whether counted or not. Only counts are added: fraction and nip depend on the
    // number of conformations and do not add up across chunks.
    std::vector<std::int64_t> sum(whole.rows.size(), 0);
    std::int64_t n = 0;
    // The ranges meet without overlapping and include both ends. Slot 0 is not listed, so they
    // hold 99, 250 and 151 conformations, 500 together.
    for (const char* range : {"0-99", "100-349", "350-500"}) {
        SCOPED_TRACE(range);
        TempDir out;
        ASSERT_EQ(runOstrel(out.str(), scoredArgs(scored, out.str(), {"-format", "table", "-range", range})).status, 0);
        const Table part = readTable(out.file("3hsy_A-3hsy_B_propensity.tsv"));
        // This has to stop the test if it fails, since the next line indexes the part's rows up to
        // the length of the whole table.
        ASSERT_EQ(part.rows.size(), whole.rows.size());
        for (std::size_t i = 0; i < sum.size(); ++i) sum[i] += part.rows[i].count;
        n += std::stoll(part.head.at("conformations counted"));
    }
    EXPECT_EQ(n, 500);
    for (std::size_t i = 0; i < sum.size(); ++i) EXPECT_EQ(sum[i], whole.rows[i].count) << whole.rows[i].key;
}

// Runs the merge tool like runOstrel runs Ostrel.
test::RunResult runMerge(const std::string& cwd, const std::vector<std::string>& args) {
    // The captured output goes to a folder of its own, so listing the output folder shows only
    // what the tool wrote.
    TempDir capture;
    // The command passes through a shell, so every path and argument is quoted. With && a failed
    // cd keeps the tool from running in the wrong folder and shows up as a nonzero status.
    std::string command = "cd " + test::shellQuote(cwd) + " && " + test::shellQuote(OSTREL_MERGE_BINARY);
    for (const std::string& arg : args) command += " " + test::shellQuote(arg);
    command += " </dev/null >" + test::shellQuote(capture.file("out")) + " 2>" + test::shellQuote(capture.file("err"));
    const int raw = std::system(command.c_str());
    // std::system returns a wait status, not the exit code. A process that ended by a signal has
    // no exit code and is reported as -1, which no test expects.
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readFile(capture.file("out")), readFile(capture.file("err"))};
}

// Argument list of the merge tool, in the same pattern as scoredArgs. The last parameter is
// appended as it is, so tests also pass options such as -native through it, ahead of the tables or
// among them.
std::vector<std::string> mergeArgs(const std::string& out, std::vector<std::string> tables) {
    std::vector<std::string> args = {"-pdbDir", OSTREL_EXAMPLES, "-rec", "3hsy_A", "-lig", "3hsy_B", "-o", out};
    args.insert(args.end(), tables.begin(), tables.end());
    return args;
}

// A viewer script without the lines that load and show the best pose.
std::string withoutBestPose(const std::string& script) {
    std::string out;
    std::istringstream in(script);
    for (std::string line; std::getline(in, line);) {
        // The pose is named by its file in some lines and only by its model number, #3, in others,
        // so both are looked for. Each kept line gets its newline back, as getline removes it.
        if (line.find("best_pose") == std::string::npos && line.find("#3") == std::string::npos) out += line + "\n";
    }
    return out;
}

// The tests compare the whole error output with this text, so a change to the tool's usage message
// has to be made here too.
const std::string mergeUsage =
    "Usage: Ostrel-merge-propensity -pdbDir DIR -rec RECEPTOR -lig LIGAND -o OUTPUT [-native FILE] TABLE...\n"
    "  TABLE: a REC-LIG_propensity.tsv of Ostrel -propensity, one per chunk of the docking file,\n"
    "         and, to merge the contact map too, the REC-LIG_contacts.tsv of every chunk\n"
    "  -native FILE: the ROC AUC lines against this native ligand (-allowedMismatches N as for Ostrel)\n";

// Every file of a direct run, from the tables of runs over chunks of its docking file.
TEST(PropensityMerge, ChunksGiveTheDirectRunsFiles) {
    TempDir direct, merged;
    const std::vector<std::string> common = {"-format", "table", "-energy", "11"};
    ASSERT_EQ(runOstrel(direct.str(), scoredArgs(scored, direct.str(), common)).status, 0);
    // The folders must last until the merge has read the tables in them. Holding them by pointer
    // lets the vector grow without moving a TempDir.
    std::vector<std::unique_ptr<TempDir>> chunks;
    std::vector<std::string> tables;
    for (const char* range : {"0-0", "1-99", "100-349", "350-500"}) {  // slot 0 is not listed: nothing counted
        chunks.push_back(std::make_unique<TempDir>());
        const std::string dir = chunks.back()->str();
        std::vector<std::string> args = common;
        args.insert(args.end(), {"-range", range});
        ASSERT_EQ(runOstrel(dir, scoredArgs(scored, dir, args)).status, 0);
        tables.push_back(chunks.back()->file("3hsy_A-3hsy_B_propensity.tsv"));
    }
    // A chunk in which nothing was counted still writes a full table, with 0 and "none" in its
    // head, and the merge has to accept it as adding nothing.
    EXPECT_NE(readFile(tables[0]).find("# conformations counted: 0\n# slots: none\n"), std::string::npos);
    const test::RunResult r = runMerge(merged.str(), mergeArgs(merged.str(), tables));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // Only propensity tables were passed, so the merge writes the six propensity files and no
    // contact map.
    EXPECT_EQ(test::listDir(merged.str()).size(), 6u);
    for (const char* suffix : outputs) {
        SCOPED_TRACE(suffix);
        const std::string name = std::string("3hsy_A-3hsy_B") + suffix;
        EXPECT_EQ(readFile(merged.file(name)), readFile(direct.file(name)));
    }
}

// Ranges apart: the slots line names those merged, not the span from the
// lowest to the highest; a merged table merges again.
TEST(PropensityMerge, RangesApartAreNamed) {
    TempDir a, b, c, merged, again;
    const std::vector<std::string> common = {"-format", "table"};
    // Pairs each folder with its range; pointers are used so that the list refers to the folders
    // above and does not copy them.
    for (const auto& [dir, range] : {std::pair{&a, "0-100"}, std::pair{&b, "300-500"}, std::pair{&c, "101-150"}}) {
        std::vector<std::string> args = common;
        args.insert(args.end(), {"-range", range});
        ASSERT_EQ(runOstrel(dir->str(), scoredArgs(scored, dir->str(), args)).status, 0);
    }
    const std::string name = "3hsy_A-3hsy_B_propensity.tsv";
    // The higher range is given first on purpose: the slots line has to come out ascending
    // whatever the order of the arguments. The count is 100 for slots 1-100 plus 201 for 300-500,
    // that is 301.
    test::RunResult r = runMerge(merged.str(), mergeArgs(merged.str(), {b.file(name), a.file(name)}));
    ASSERT_EQ(r.status, 0) << r.err;
    const Table t = readTable(merged.file(name));
    EXPECT_EQ(t.head.at("slots"), "1-100, 300-500");  // slot 0 is not listed
    EXPECT_EQ(t.head.at("conformations counted"), "301");
    // Slots 101-150 begin right after 100, so the two ranges join into 1-150, while 300-500 stays
    // separate.
    r = runMerge(again.str(), mergeArgs(again.str(), {merged.file(name), c.file(name)}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readTable(again.file(name)).head.at("slots"), "1-150, 300-500");
    // The earlier merge already contains this chunk. The message blames the later argument and
    // names only the range that collides, 1-100, not the other range of the merged table.
    r = runMerge(again.str(), mergeArgs(again.str(), {merged.file(name), a.file(name)}));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, a.file(name) + ": slots 1-100 overlap those of " + merged.file(name) +
                         " (1-100): conformations would be counted twice\n");
}

// One table is a whole run: its -top and its AUC lines come through as a direct run's would.
TEST(PropensityMerge, ALoneTableOfAnyRunAndTablesOfNativeRuns) {
    const std::string native = OSTREL_EXAMPLES "/scored/3hsy_B_native.pdb";
    struct Case {
        const char* what;
        std::vector<std::string> run;                // the direct run's options
        std::vector<std::vector<std::string>> chunks;  // each chunk's options besides the run's
        std::vector<std::string> merge;              // the merge's options
        std::string err;                             // {table}: the first chunk's table
    };
    // An inner {} is one chunk without options of its own, so the first case merges a single
    // table. In the last case the chunks know the native but neither the direct run nor the merge
    // does, so their AUC lines must be dropped with a notice.
    const Case cases[] = {
        {"the best 50, one table", {"-energy", "11", "-top", "50"}, {{}}, {}, ""},
        {"chunks with -native, merged with it", {"-energy", "11", "-native", native},
         {{"-range", "0-200"}, {"-range", "201-500"}}, {"-native", native}, ""},
        {"the same merged without -native: no AUC, said", {"-energy", "11"},
         {{"-range", "0-200", "-native", native}, {"-range", "201-500", "-native", native}}, {},
         "{table} and 1 more tables: ROC AUC lines left out of the merged table; give -native FILE to compute "
         "them\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir direct, merged;
        std::vector<std::string> args = c.run;
        args.insert(args.end(), {"-format", "table"});
        ASSERT_EQ(runOstrel(direct.str(), scoredArgs(scored, direct.str(), args)).status, 0);
        std::vector<std::unique_ptr<TempDir>> chunks;
        std::vector<std::string> tables;
        for (const std::vector<std::string>& extra : c.chunks) {
            chunks.push_back(std::make_unique<TempDir>());
            std::vector<std::string> chunkArgs = args;
            chunkArgs.insert(chunkArgs.end(), extra.begin(), extra.end());
            const std::string dir = chunks.back()->str();
            ASSERT_EQ(runOstrel(dir, scoredArgs(scored, dir, chunkArgs)).status, 0);
            // Both tables of a chunk are passed, so the contact map is merged as well. The
            // expected notice still says "1 more tables" for two chunks, as it counts propensity
            // tables only.
            tables.push_back(chunks.back()->file("3hsy_A-3hsy_B_propensity.tsv"));
            tables.push_back(chunks.back()->file("3hsy_A-3hsy_B_contacts.tsv"));
        }
        std::vector<std::string> mergeOptions = c.merge;
        mergeOptions.insert(mergeOptions.end(), tables.begin(), tables.end());
        const test::RunResult r = runMerge(merged.str(), mergeArgs(merged.str(), mergeOptions));
        ASSERT_EQ(r.status, 0) << r.err;
        std::string err = c.err;
        // The path is known only once the chunk has run, so the placeholder, 7 characters long, is
        // replaced here.
        if (const std::size_t at = err.find("{table}"); at != std::string::npos) err.replace(at, 7, tables[0]);
        EXPECT_EQ(r.err, err);
        // A direct run against a native also shows its best pose in the viewer
        // scripts; counts alone cannot tell which pose that is.
        const bool bestPose = test::fs::exists(direct.file("3hsy_A-3hsy_B_best_pose.pdb"));
        for (const char* suffix : outputs) {
            SCOPED_TRACE(suffix);
            const std::string file = std::string("3hsy_A-3hsy_B") + suffix;
            const std::string script = suffix;
            // The length is tested first because size() - 4 is unsigned and would wrap around for
            // a shorter suffix. Only the two script formats may differ from the direct run; the
            // other files must match exactly.
            const bool viewer = script.size() > 4 && (script.substr(script.size() - 4) == ".pml" ||
                                                      script.substr(script.size() - 4) == ".cxc");
            EXPECT_EQ(readFile(merged.file(file)),
                      bestPose && viewer ? withoutBestPose(readFile(direct.file(file))) : readFile(direct.file(file)));
        }
        // The map outlines the native contacts when the merge knows the native, as the direct run does.
        EXPECT_TRUE(readFile(merged.file("3hsy_A-3hsy_B_contacts.tsv")) ==
                    readFile(direct.file("3hsy_A-3hsy_B_contacts.tsv")));
        const bool outlined = std::find(c.merge.begin(), c.merge.end(), "-native") != c.merge.end();
        // Both sides are truth values: the maps have to be equal unless the direct run had a
        // native that the merge was not given, in which case they have to differ.
        EXPECT_EQ(readFile(merged.file("3hsy_A-3hsy_B_contacts.svg")) ==
                      readFile(direct.file("3hsy_A-3hsy_B_contacts.svg")),
                  outlined || !bestPose);
    }
}

// Damages one valid table in one way at a time and checks the exit status, the exact message and
// that no file was written. The table covers slots 1-20, so N is 20 and a count of 1 has the
// fraction 0.0500.
TEST(PropensityMerge, RefusesTablesThatDoNotAddUp) {
    TempDir dir;
    const std::string good = dir.file("good.tsv");
    {
        TempDir out;
        const test::RunResult r =
            runOstrel(out.str(), scoredArgs(scored, out.str(), {"-format", "table", "-range", "1-20"}));
        ASSERT_EQ(r.status, 0);
        // Copied out of the run's folder, because the table is needed after that folder's scope
        // has ended.
        test::writeFile(good, readFile(out.file("3hsy_A-3hsy_B_propensity.tsv")));
    }
    const std::string text = readFile(good);
    // Writes a copy of the valid table with the first occurrence of one text replaced, and returns
    // its path. If the text is not found, replace throws, so a pattern that no longer fits the
    // table fails the test instead of passing an unchanged table on.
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
        {"the best N of a chunk", {good, variant("top.tsv", "# top: all", "# top: 5")}, 1,
         dir.file("top.tsv") + ": a run over the best 5 of a chunk does not add up with other chunks\n"},
        {"another cutoff", {good, variant("cut.tsv", "# cutoff: 10", "# cutoff: 8")}, 1,
         dir.file("cut.tsv") + ": cutoff 8 here, 10 in " + good + ": runs with other settings do not add up\n"},
        {"another residue", {variant("res.tsv", "rec\tA\tASN\t4\t", "rec\tA\tPHE\t5\t")}, 1,
         dir.file("res.tsv") + ":7: receptor residue A PHE 5 in the table, A ASN 4 in the structure " +
             OSTREL_EXAMPLES "/3hsy_A.pdb\n"},
        {"a count above N", {variant("count.tsv", "rec\tA\tASN\t4\t\t1\t", "rec\tA\tASN\t4\t\t21\t")}, 1,
         dir.file("count.tsv") + ":7: count is not a whole number up to N\n"},
        {"last row missing", {variant("short.tsv", text.substr(text.rfind('\n', text.size() - 2) + 1), "")}, 1,
         dir.file("short.tsv") + ":735: the table ends before the row of every residue\n"},
        {"a row cut short", {variant("cut-row.tsv", "\t1\t0.0500\t-0.0114\nrec\tA\tSER", "\nrec\tA\tSER")}, 1,
         dir.file("cut-row.tsv") + ":7: expected 8 tab-separated fields\n"},
        {"slots that do not match the count", {variant("slots.tsv", "# slots: 1-20", "# slots: none")}, 1,
         dir.file("slots.tsv") + ":2: slots do not match the conformation count\n"},
        {"a row beyond the residues", {variant("extra.tsv", "\nlig\tB\tTHR\t379\t\t0\t0.0000\t-0.2393\n",
                                               "\nlig\tB\tTHR\t379\t\t0\t0.0000\t-0.2393\nlig\tB\tTHR\t380\t\t0\t0.0000\t-0.2393\n")},
         1, dir.file("extra.tsv") + ":737: a row beyond the residues of both structures\n"},
        {"the same table twice", {good, good}, 1,
         good + ": slots 1-20 overlap those of " + good + " (1-20): conformations would be counted twice\n"},
        {"chunks that overlap", {good, variant("overlap.tsv", "# slots: 1-20", "# slots: 20-40")}, 1,
         dir.file("overlap.tsv") + ": slots 20-40 overlap those of " + good +
             " (1-20): conformations would be counted twice\n"},
        {"no table", {}, 2, mergeUsage},
        {"missing table", {good, dir.file("none.tsv")}, 1, "No such file: " + dir.file("none.tsv") + "\n"},
        {"an option misspelt is no table", {good, "-nativ", "n.pdb"}, 2, "Unknown option -nativ\n" + mergeUsage},
        {"no conformation counted, yet slots",
         {variant("zero.tsv", "# conformations counted: 20", "# conformations counted: 0")},
         1, dir.file("zero.tsv") + ":2: slots do not match the conformation count\n"},
        {"more conformations than slots",
         {variant("many.tsv", "# conformations counted: 20", "# conformations counted: 21")}, 1,
         dir.file("many.tsv") + ":2: slots do not match the conformation count\n"},
        {"ranges out of order", {variant("order.tsv", "# slots: 1-20", "# slots: 30-40, 1-20")}, 1,
         dir.file("order.tsv") + ":2: slots are not FIRST-LAST ranges, ascending: \"30-40, 1-20\"\n"},
        {"another energy column", {good, variant("energy.tsv", "# energy column: none", "# energy column: 11")}, 1,
         dir.file("energy.tsv") + ": energy column 11 here, none in " + good +
             ": runs with other settings do not add up\n"},
        {"a ligand row where a receptor row belongs", {variant("side.tsv", "rec\tA\tASN\t4\t", "lig\tA\tASN\t4\t")}, 1,
         dir.file("side.tsv") + ":7: ligand residue A ASN 4 in the table, receptor residue A ASN 4 in the structure " +
             OSTREL_EXAMPLES "/3hsy_A.pdb\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir out;
        const test::RunResult r = runMerge(out.str(), mergeArgs(out.str(), c.tables));
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, c.err);
        // All checks have to come before the first write, so a refused merge leaves the folder
        // empty.
        EXPECT_TRUE(test::listDir(out.str()).empty());
    }
}

// The contact tables of runs over chunks, given beside their propensity
// tables, are summed into the direct run's contact map; the propensity files
// stay as without them.
TEST(PropensityMerge, ContactTablesOfTheSameRunsAddUp) {
    TempDir direct, a, b, plain, merged, refused;
    // The direct run covers just the 40 slots that the two chunks split between them, so its
    // contact map is what their sum has to equal.
    ASSERT_EQ(runOstrel(direct.str(), scoredArgs(scored, direct.str(), {"-format", "table", "-range", "1-40"})).status,
              0);
    ASSERT_EQ(runOstrel(a.str(), scoredArgs(scored, a.str(), {"-format", "table", "-range", "1-20"})).status, 0);
    ASSERT_EQ(runOstrel(b.str(), scoredArgs(scored, b.str(), {"-format", "table", "-range", "21-40"})).status, 0);
    const std::string pa = a.file("3hsy_A-3hsy_B_propensity.tsv"), pb = b.file("3hsy_A-3hsy_B_propensity.tsv");
    const std::string ca = a.file("3hsy_A-3hsy_B_contacts.tsv"), cb = b.file("3hsy_A-3hsy_B_contacts.tsv");
    // A merge without contact tables, kept to show that adding them leaves the propensity files
    // unchanged.
    ASSERT_EQ(runMerge(plain.str(), mergeArgs(plain.str(), {pa, pb})).status, 0);
    EXPECT_EQ(test::listDir(plain.str()).size(), 6u);
    // The tables are mixed on purpose: a contact table finds its propensity table by the run both
    // describe, not by its place among the arguments. The merge then writes eight files, the six
    // propensity files and the two of the map.
    const test::RunResult r = runMerge(merged.str(), mergeArgs(merged.str(), {pa, cb, pb, ca}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(test::listDir(merged.str()).size(), 8u);
    for (const char* suffix : outputs) {
        const std::string name = std::string("3hsy_A-3hsy_B") + suffix;
        EXPECT_TRUE(readFile(merged.file(name)) == readFile(plain.file(name))) << suffix;
    }
    for (const char* suffix : contactOutputs) {
        const std::string name = std::string("3hsy_A-3hsy_B") + suffix;
        EXPECT_TRUE(readFile(merged.file(name)) == readFile(direct.file(name))) << suffix;
    }
    const std::string table = readFile(merged.file("3hsy_A-3hsy_B_contacts.tsv"));
    // Takes everything before the column header. The adjoining slots 1-20 and 21-40 are written as
    // one range, and 20 and 20 conformations add up to 40.
    EXPECT_EQ(table.substr(0, table.find("rec_chain")),
              "# conformations counted: 40\n# slots: 1-40\n# energy column: none\n# top: all\n"
              "# contact: a receptor and a ligand residue with a heavy-atom pair closer than 5 Å\n");

    // A chunk's contacts missing: refused before anything is written.
    const test::RunResult missing = runMerge(refused.str(), mergeArgs(refused.str(), {pa, ca, pb}));
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, pb + ": no contact table of the same run among the tables: the sums would miss its poses\n");
    EXPECT_TRUE(test::listDir(refused.str()).empty());
}

// A run over the best N: its one contact table merges with its one propensity
// table, as the run wrote them; beside another run's table it is refused.
TEST(PropensityMerge, TheContactTableOfARunOverTheBestN) {
    TempDir top, all, merged, refused;
    // Two runs over the same docking file, one over the best 50 and one over everything, so their
    // tables differ in count and in the -top setting.
    ASSERT_EQ(runOstrel(top.str(), scoredArgs(scored, top.str(), {"-format", "table", "-energy", "11", "-top", "50"}))
                  .status,
              0);
    ASSERT_EQ(runOstrel(all.str(), scoredArgs(scored, all.str(), {"-format", "table", "-energy", "11"})).status, 0);
    const std::string pt = top.file("3hsy_A-3hsy_B_propensity.tsv"), ct = top.file("3hsy_A-3hsy_B_contacts.tsv");
    const test::RunResult r = runMerge(merged.str(), mergeArgs(merged.str(), {pt, ct}));
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* suffix : contactOutputs) {
        const std::string name = std::string("3hsy_A-3hsy_B") + suffix;
        EXPECT_TRUE(readFile(merged.file(name)) == readFile(top.file(name))) << suffix;
    }
    // The contact table covers 50 conformations and the propensity table all of them, so the two
    // do not belong to one run. The message identifies the run by its count, its slots and its top
    // setting, where 1-458 spans the best 50.
    const test::RunResult other =
        runMerge(refused.str(), mergeArgs(refused.str(), {all.file("3hsy_A-3hsy_B_propensity.tsv"), ct}));
    EXPECT_EQ(other.status, 1);
    EXPECT_EQ(other.err, ct + ": no propensity table of the same run (50 conformations counted, slots 1-458, the best "
                              "50)\n");
    EXPECT_TRUE(test::listDir(refused.str()).empty());
}

// Where the merged files go: refused before anything is read or written when
// the place is no directory or an output would replace a table being merged.
TEST(PropensityMerge, RefusesOutputPlacesThatLoseData) {
    TempDir chunk;
    ASSERT_EQ(runOstrel(chunk.str(), scoredArgs(scored, chunk.str(), {"-format", "table", "-range", "1-20"})).status,
              0);
    const std::string table = chunk.file("3hsy_A-3hsy_B_propensity.tsv");
    const std::string text = readFile(table);
    TempDir other;
    test::writeFile(other.file("copy.tsv"), text);
    // In the first case the folder does not exist and the tool must not create it. In the second
    // the table at risk is given last, so the tool has to compare its outputs with every input and
    // not just the first.
    struct Case {
        const char* name;
        std::string out;
        std::vector<std::string> tables;
        std::string err;
    } cases[] = {
        {"a missing output folder", other.file("missing"), {other.file("copy.tsv")},
         "Cannot write to " + other.file("missing") + ": No such file or directory\n"},
        {"the output folder holds the table", chunk.str(), {other.file("copy.tsv"), table},
         "Refusing to write " + chunk.str() + "/3hsy_A-3hsy_B_propensity.tsv: it is the input table " + table + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken again for each case, so that a file added to the chunk folder by the refused merge
        // shows up as a difference.
        const std::vector<std::string> before = test::listDir(chunk.str());
        // The tool is started in a folder that exists rather than in the output folder, since a cd
        // into the missing one would fail before the tool could report it.
        const test::RunResult r = runMerge(other.str(), mergeArgs(c.out, c.tables));
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, c.err);
        EXPECT_TRUE(readFile(table) == text) << "the input table changed";
        EXPECT_EQ(test::listDir(chunk.str()), before);
        // The copy has to be the only entry, which shows both that nothing was written to the
        // working folder and that the missing output folder was not created.
        EXPECT_EQ(test::listDir(other.str()), std::vector<std::string>{"copy.tsv"});
    }
}

}  // namespace
}  // namespace ostrel
