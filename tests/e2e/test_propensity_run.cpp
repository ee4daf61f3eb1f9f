// Runs of the built binary with -propensity: what is counted, the files, and
// that they do not depend on the thread count or on chunking.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string_view>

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
using Row = test::PropensityRow;
using Table = test::PropensityTable;

// Per receptor residue "chain/resSeq": the slots whose receptor file lists it.
std::map<std::string, std::int64_t> countRecFiles(const std::string& dir, const std::vector<int>& slots) {
    // Each file is read as whitespace-separated triples of residue name, number and chain, so line
    // breaks do not matter and an incomplete last triple is dropped. The key puts the chain first,
    // as in "A/47", to match Row::key. A residue listed once per file ends up with the number of
    // slots that touch it.
    std::map<std::string, std::int64_t> counts;
    for (const int n : slots) {
        std::istringstream in(readFile(dir + "/3hsy_A-3hsy_B_rec_" + std::to_string(n) + "_dockinter.txt"));
        for (std::string name, id, chain; in >> name >> id >> chain;) ++counts[chain + "/" + id];
    }
    return counts;
}

// Rows with a zero count are left out because countRecFiles has no key for a residue that no file
// lists. Without that filter the two maps could not be compared with ==.
std::map<std::string, std::int64_t> recCounts(const Table& t) {
    std::map<std::string, std::int64_t> counts;
    for (const Row& r : t.rows) {
        if (r.side == "rec" && r.count > 0) counts[r.key] = r.count;
    }
    return counts;
}

// On the scoredDocking set, the receptor residues the 50 best poses keep coming back to
// are the crystal interface, that is conformation 1's receptor file.
TEST(PropensityRun, BestFiftyFindTheCrystalInterface) {
    TempDir out;
    const test::RunResult r =
        runOstrel(out.str(), propensityArgs(scoredDocking, out.str(), {"-energy", "11", "-top", "50"}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    for (const char* suffix : propensityOutputs)
        EXPECT_TRUE(test::fs::exists(out.file(std::string("3hsy_A-3hsy_B") + suffix)));
    // The README shows this table's first rows and this picture.
    EXPECT_EQ(readFile(out.file("3hsy_A-3hsy_B_propensity.tsv")),
              readFile(OSTREL_FIXTURES "/scored_top50_propensity.tsv"));
    // The pictures are compared inside EXPECT_TRUE so that a mismatch prints the hint below rather
    // than both SVG texts in full.
    EXPECT_TRUE(readFile(out.file("3hsy_A-3hsy_B_propensity.svg")) ==
                readFile(OSTREL_EXAMPLES "/scored/3hsy_A-3hsy_B_propensity.svg"))
        << "examples/scored/3hsy_A-3hsy_B_propensity.svg is not current: run scripts/example_pictures.sh";
    const Table t = readTable(out.file("3hsy_A-3hsy_B_propensity.tsv"));
    EXPECT_EQ(t.head.at("conformations counted"), "50");
    EXPECT_EQ(t.head.at("energy column"), "11");
    EXPECT_EQ(t.head.at("top"), "50");
    EXPECT_EQ(t.head.at("cutoff"), "10");

    // A second run with only slot 1 selected writes the receptor file that countRecFiles reads
    // back, so the reference set comes from the residue files and not from the propensity table
    // under test.
    TempDir one;
    ASSERT_EQ(runOstrel(one.str(), {"-dockingFile", scoredDocking, "-pdbDir", OSTREL_EXAMPLES, "-rec", "3hsy_A", "-lig",
                                    "3hsy_B", "-o", one.str(), "-pose", "1"})
                  .status,
              0);
    const std::map<std::string, std::int64_t> crystal = countRecFiles(one.str(), {1});
    // Stops here if the reference is incomplete: with an empty map the loop over crystal further
    // down would check nothing and pass.
    ASSERT_EQ(crystal.size(), 93u);
    std::set<std::string> above;
    std::size_t recRows = 0, ligRows = 0;
    for (const Row& row : t.rows) {
        (row.side == "rec" ? recRows : ligRows) += 1;
        // The cell can be empty, and std::stod throws on an empty string, so the emptiness test
        // has to stay in front of the conversion.
        if (row.side == "rec" && !row.nip.empty() && std::stod(row.nip) > 0.2) above.insert(row.key);
    }
    EXPECT_EQ(recRows, 354u);  // every residue, counted or not
    EXPECT_EQ(ligRows, 376u);
    for (const auto& [key, count] : crystal) EXPECT_TRUE(above.count(key)) << key;
    // All 93 crystal residues are among these 97, so four more residues pass the 0.2 threshold
    // without being in the crystal interface. The loop above tests one direction only; this size
    // limits the extras.
    EXPECT_EQ(above.size(), 97u);  // as an independent count of the same poses finds
}

TEST(PropensityRun, SameFilesForEveryThreadCount) {
    // Keyed by file suffix. The run with one thread fills it and the runs with 3 and 8 threads are
    // compared with it, so a difference is reported against the single-threaded text.
    std::map<std::string, std::string> first;
    for (const char* threads : {"1", "3", "8"}) {
        SCOPED_TRACE(threads);
        TempDir out;
        const test::RunResult r = runOstrel(
            out.str(), propensityArgs(scoredDocking, out.str(), {"-energy", "11", "-format", "table", "-p", threads}));
        ASSERT_EQ(r.status, 0) << r.err;
        // Both suffix lists are joined so that the propensity files and the contact map files go
        // through the same comparison.
        std::vector<const char*> all(std::begin(propensityOutputs), std::end(propensityOutputs));
        all.insert(all.end(), std::begin(contactOutputs), std::end(contactOutputs));
        for (const char* suffix : all) {
            const std::string content = readFile(out.file(std::string("3hsy_A-3hsy_B") + suffix));
            if (first.count(suffix) == 0) {
                first[suffix] = content;
            } else {
                EXPECT_EQ(content, first[suffix]) << suffix;
            }
        }
    }
    // Equal files could still be equally empty. This line shows that the shared text counts all
    // 500 listed poses; a missing entry would give an empty string here and fail as well.
    EXPECT_NE(first["_propensity.tsv"].find("# conformations counted: 500\n"), std::string::npos);
}

// The 50 best poses keep coming back to the crystal contacts: every pair in at
// least half of them is a native contact (conformation 1 is the crystal pose).
TEST(PropensityRun, ContactMapOfTheBestFiftyHoldsTheNativeContacts) {
    TempDir best, crystal;
    const std::vector<std::string> bestFifty = {
        "-format", "table", "-energy", "11", "-top", "50", "-native", OSTREL_EXAMPLES "/scored/3hsy_B_native.pdb"};
    ASSERT_EQ(runOstrel(best.str(), propensityArgs(scoredDocking, best.str(), bestFifty)).status, 0);
    // README shows this picture: scripts/example_pictures.sh makes it again.
    EXPECT_TRUE(readFile(best.file("3hsy_A-3hsy_B_contacts.svg")) ==
                readFile(OSTREL_EXAMPLES "/scored/3hsy_A-3hsy_B_contacts.svg"))
        << "examples/scored/3hsy_A-3hsy_B_contacts.svg is not current: run scripts/example_pictures.sh";
    ASSERT_EQ(runOstrel(crystal.str(), propensityArgs(scoredDocking, crystal.str(), {"-format", "table", "-pose", "1"}))
                  .status,
              0);
    // Reads a contact table into rows of cells. Checks inside use EXPECT, since the ASSERT macros
    // return void and cannot stand in a lambda that returns a value.
    auto rowsOf = [](const std::string& path) {
        std::vector<std::vector<std::string>> rows;
        std::istringstream in(readFile(path));
        std::string line;
        // The empty body is intended: the loop ends with the first line that is not a comment
        // still in `line`, and that line must be the column header checked next.
        while (std::getline(in, line) && line.rfind("# ", 0) == 0) {
        }
        EXPECT_EQ(line + "\n",
                  "rec_chain\trec_resName\trec_resSeq\trec_iCode\tlig_chain\tlig_resName\tlig_resSeq\t"
                  "lig_iCode\tcount\tfraction\n");
        while (std::getline(in, line)) {
            std::vector<std::string> f;
            std::istringstream cells(line);
            // An empty cell between two tabs is kept as an empty string, so a blank insertion code
            // does not shift the later indices: f[8] is still the count and f[9] the fraction.
            for (std::string cell; std::getline(cells, cell, '\t');) f.push_back(cell);
            rows.push_back(f);
        }
        return rows;
    };
    std::set<std::string> native;
    for (const auto& f : rowsOf(crystal.file("3hsy_A-3hsy_B_contacts.tsv"))) {
        // With a single pose selected, a listed pair has been seen in 1 of 1 poses, hence count 1
        // and fraction 1.0000.
        EXPECT_EQ(f[8] + " " + f[9], "1 1.0000");
        // The key joins chain and number of both residues, in the form "A47-B12", without
        // insertion codes. The same expression is used for the lookup below, and the two must stay
        // alike.
        native.insert(f[0] + f[2] + "-" + f[4] + f[6]);
    }
    EXPECT_EQ(native.size(), 86u);  // the quality table's native contacts
    std::size_t half = 0;
    for (const auto& f : rowsOf(best.file("3hsy_A-3hsy_B_contacts.tsv"))) {
        // 25 is half of the 50 poses counted, so a pair seen 24 times is skipped and one seen 25
        // times must be native.
        if (std::stoi(f[8]) < 25) continue;
        ++half;
        EXPECT_TRUE(native.count(f[0] + f[2] + "-" + f[4] + f[6])) << f[2] << " " << f[6];
    }
    // Fixes how many pairs reached the threshold, so the loop cannot pass by finding none.
    EXPECT_EQ(half, 51u);
    // The native contacts marked, as one path, after the key's mark.
    const std::string svg = readFile(best.file("3hsy_A-3hsy_B_contacts.svg"));
    // The first match is the key's mark and the second the marks on the map. If the colour is
    // absent, key is npos and key + 1 wraps to 0, so the second search also fails and the
    // assertion catches it.
    const std::size_t key = svg.find("fill=\"#2166ac\""), marks = svg.find("fill=\"#2166ac\"", key + 1);
    ASSERT_NE(marks, std::string::npos);
    EXPECT_EQ(svg.find("fill=\"#2166ac\"", marks + 1), std::string::npos);
    // Cuts out the text from the last path start before the second fill up to that fill. The view
    // points into `svg`, which therefore has to outlive it. Each mark is a closed subpath ending
    // in Z, so 86 of them match the 86 native contacts.
    const std::string_view path = std::string_view(svg).substr(0, marks).substr(svg.rfind("<path d=\"", marks));
    EXPECT_EQ(std::count(path.begin(), path.end(), 'Z'), 86);
}

// The contact map and fcc clustering take each pose's contacts from one
// computation: together they write what each writes alone.
TEST(PropensityRun, ContactMapBesideFccClustering) {
    TempDir both, map, clusters;
    const std::vector<std::string> common = {"-format", "table", "-energy", "11", "-p", "3"};
    // Takes its argument by value and puts the shared options in front, which keeps energy column,
    // format and thread count identical in the runs being compared.
    auto with = [&](std::vector<std::string> extra) {
        extra.insert(extra.begin(), common.begin(), common.end());
        return extra;
    };
    ASSERT_EQ(runOstrel(both.str(), propensityArgs(scoredDocking, both.str(), with({"-cluster", "fcc"}))).status, 0);
    ASSERT_EQ(runOstrel(map.str(), propensityArgs(scoredDocking, map.str(), common)).status, 0);
    // Written out by hand instead of through propensityArgs, because this run must do the
    // clustering without -propensity.
    std::vector<std::string> alone = {"-dockingFile", scoredDocking, "-pdbDir", OSTREL_EXAMPLES, "-rec",     "3hsy_A",
                                      "-lig",         "3hsy_B",      "-o",      clusters.str(),  "-cluster", "fcc"};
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
    std::istringstream source(readFile(scoredDocking));
    std::string header, line;
    std::getline(source, header);
    // Maps a slot to its docking line without the last column. std::stoi stops after the leading
    // slot number, and cutting at the last space lets the test append an energy of its own.
    std::map<int, std::string> lines;
    while (std::getline(source, line)) lines[std::stoi(line)] = line.substr(0, line.rfind(' '));
    // The docking file lives outside the output folder, so the file counts below include nothing
    // but what the run wrote.
    const std::string docking = dir.file("dock.txt");
    test::writeFile(docking,
                    header + "\n" + lines[1] + " -5\n" + lines[2] + " -9\n" + lines[3] + " -9\n" + lines[5] + " -9\n");
    // `files` is the number of per-slot files, two for each slot written. Without a selection
    // slots 0 to 5 give 12, although 0 and 4 are unlisted; with -energy only listed slots remain,
    // so "top 9" gives 4 × 2 = 8. Slots 2, 3 and 5 tie at -9, and top 2 keeps 2 and 3.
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
        const test::RunResult r = runOstrel(out.str(), propensityArgs(docking, out.str(), c.extra));
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(test::listDir(out.str()).size(), c.files + 9);  // the contact map and the report page
        const Table t = readTable(out.file("3hsy_A-3hsy_B_propensity.tsv"));
        EXPECT_EQ(t.head.at("conformations counted"), std::to_string(c.counted.size()));
        // The header gives the lowest and highest slot counted, not a full list: 1, 2, 3 and 5
        // read "1-5" even though 4 is not among them.
        EXPECT_EQ(t.head.at("slots"), c.slots);
        // Compares the table with a recount from the files of the counted slots alone. Had slot 0
        // or 4 been counted too, residues in its file would raise the table's numbers above the
        // recount.
        EXPECT_EQ(recCounts(t), countRecFiles(out.str(), c.counted));
    }
}

// Counts of runs over chunks of one docking file add up to one direct run's.
TEST(PropensityRun, ChunkCountsSumToTheDirectRun) {
    TempDir direct;
    ASSERT_EQ(runOstrel(direct.str(), propensityArgs(scoredDocking, direct.str(), {"-format", "table"})).status, 0);
    const Table whole = readTable(direct.file("3hsy_A-3hsy_B_propensity.tsv"));
    std::vector<std::int64_t> sum(whole.rows.size(), 0);
    std::int64_t n = 0;
    // The ranges meet without overlap. Slot 0 is not listed, so they contribute 99, 250 and 151
    // poses, which makes the 500 checked at the end.
    for (const char* range : {"0-99", "100-349", "350-500"}) {
        SCOPED_TRACE(range);
        TempDir out;
        ASSERT_EQ(runOstrel(out.str(), propensityArgs(scoredDocking, out.str(), {"-format", "table", "-range", range}))
                      .status,
                  0);
        const Table part = readTable(out.file("3hsy_A-3hsy_B_propensity.tsv"));
        // Counts are added by row index. That works because a residue has its row even with count
        // zero, so every chunk lists the same residues in the same order; unequal sizes must stop
        // the test before the indexing.
        ASSERT_EQ(part.rows.size(), whole.rows.size());
        for (std::size_t i = 0; i < sum.size(); ++i) sum[i] += part.rows[i].count;
        n += std::stoll(part.head.at("conformations counted"));
    }
    EXPECT_EQ(n, 500);
    for (std::size_t i = 0; i < sum.size(); ++i) EXPECT_EQ(sum[i], whole.rows[i].count) << whole.rows[i].key;
}

}  // namespace
}  // namespace ostrel
