// Contact counts: per pose, their sum, the map's order, and the tables of
// chunks read back and summed, on hand-made tables.
#include <gtest/gtest.h>

#include "contacts/contact_map.h"
#include "contacts/contact_map_analysis.h"
#include "contacts/contact_merge.h"
#include "contacts/pose_contacts.h"
#include "core/allocate.h"
#include "geometry/rotation.h"
#include "io/docking_io.h"
#include "io/structure_io.h"
#include "output/contact_table.h"
#include "run/run.h"
#include "test_molecule.h"
#include "test_util.h"

namespace ostrel {
namespace {

// Follows contact counts along their whole path: poses are added one at a time, counts are summed,
// and the sum becomes a map with fractions and an order. A run over real structures must reach the
// same counts as a plain loop over its poses. The map is then written as a table, read back
// against the two structures, and the tables of several chunks are added up, each matched to the
// propensity run it belongs to. The refusals are checked by their exact messages, because those
// tell the user which file and line to look at.
TEST(ContactMap, CountsAddUpAndSortByCountThenResidues) {
    ContactCounts a, b;
    // Pose 7 comes before 3, so the first and last conformation must be found by comparison and
    // not by order of arrival.
    addPoseContacts(a, 7, {{0, 1}, {2, 0}});
    addPoseContacts(a, 3, {{2, 0}});
    addPoseContacts(b, 12, {{0, 1}, {1, 1}, {2, 0}});
    // A pose without contacts still counts in nbConf and so lowers every fraction: pair (2, 0)
    // occurs in 3 of 4 poses, 0.75.
    addPoseContacts(b, 10, {});
    ContactCounts sum = a;
    addContactCounts(sum, b);
    EXPECT_EQ(sum.nbConf, 4);
    EXPECT_EQ(sum.firstConf, 3);
    EXPECT_EQ(sum.lastConf, 12);
    RunSettings settings;
    settings.receptor = "R";
    settings.ligand = "L";
    const std::vector<ContactPair> native = {{1, 1}};
    const ContactMap map = contactMapOf(sum, settings, &native);
    ASSERT_EQ(map.pairs.size(), 3u);
    EXPECT_EQ(map.pairs[0].pair, (ContactPair{2, 0}));
    EXPECT_EQ(map.pairs[0].count, 3);
    EXPECT_DOUBLE_EQ(map.pairs[0].fraction, 0.75);
    EXPECT_EQ(map.pairs[1].pair, (ContactPair{0, 1}));  // 2 each: receptor residue order
    EXPECT_EQ(map.pairs[2].pair, (ContactPair{1, 1}));
    EXPECT_TRUE(map.hasNative);
    EXPECT_EQ(map.title, "Contact map of R (receptor) and L (ligand) over 4 conformations");
}

// A run's counts: every counted pose's contacts (as the maps of cubes find
// them, pose by pose, apart from the run), once, whatever the workers; a slot
// the docking file does not list is not counted.
TEST(ContactMapAnalysis, CountsEveryCountedPoseOnceWhateverTheWorkers) {
    const Structure rec = readStructure(OSTREL_EXAMPLES, "3hsy_A");
    const Structure lig = readStructure(OSTREL_EXAMPLES, "3hsy_B");
    DockingResults dock = getDataForComplex(OSTREL_EXAMPLES "/scored/docking.txt");
    // Slot 7 lies inside the range 1 to 60 and is marked as unlisted, so the run has to skip it by
    // itself.
    dock.listed[7] = 0;
    float ra = 0, rb = 0, rg = 0;
    referenceAngles(lig, ra, rb, rg);
    const PoseContactsReference ref = makePoseContactsReference(rec, lig);
    PoseContactsWork work;
    std::vector<ResiduePair> pairs;
    // One buffer for all poses; each placement starts again from lig, so no pose builds on the one
    // before.
    Structure placed = allocate_placedCopy(lig);
    ContactCounts want;
    for (std::int32_t n = 1; n <= 60; ++n) {
        if (n == 7) continue;
        placeLigand(lig, rec, poseOf(dock, n, ra, rb, rg), placed);
        poseContacts(ref, placed, work, pairs);
        addPoseContacts(want, n, contactPairsOf(pairs));
    }
    // Makes sure that the comparison below rests on plenty of pairs and not on two nearly empty
    // maps.
    ASSERT_GT(want.pairs.size(), 300u);
    for (const int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        // A fresh folder for each thread count, so files left by the first run cannot satisfy the
        // checks of the second.
        test::TempDir out;
        RunSettings s;
        s.outputDir = out.str();
        s.receptor = "3hsy_A";
        s.ligand = "3hsy_B";
        s.format = OutputFormat::table;
        s.firstConf = 1;
        s.lastConf = 60;
        s.nbThreads = threads;
        std::vector<std::unique_ptr<RunAnalysis>> analyses;
        analyses.push_back(std::make_unique<ContactMapAnalysis>(s, rec, lig));
        runConformations(s, dock, rec, lig, selectConformations(s, dock), analyses);
        // The cast is valid because the only analysis in the list was created above as a
        // ContactMapAnalysis.
        const ContactCounts& got = static_cast<const ContactMapAnalysis&>(*analyses[0]).counts();
        // 60 slots less the unlisted one; the range still reads 1 to 60, since slot 7 lies inside
        // it.
        EXPECT_EQ(got.nbConf, 59);
        EXPECT_EQ(got.firstConf, 1);
        EXPECT_EQ(got.lastConf, 60);
        EXPECT_EQ(got.pairs, want.pairs);
        EXPECT_TRUE(test::fs::exists(out.file("3hsy_A-3hsy_B_contacts.tsv")));
        EXPECT_TRUE(test::fs::exists(out.file("3hsy_A-3hsy_B_contacts.svg")));
    }
}

// Two residues per molecule, the second of the receptor with an insertion code.
struct Pair {
    Structure rec = test::molecule({{{0, 0, 0}}, {{1, 0, 0}}});
    Structure lig = test::molecule({{{5, 0, 0}}, {{6, 0, 0}}});
    Pair() {
        // Number and insertion code share one fixed-width field, here 52 and A, which the table
        // splits into two columns.
        std::snprintf(rec.residues[1].idRes.data(), rec.residues[1].idRes.size(), "  52A");
        // The ligand needs a chain of its own, because rows name a residue by its chain as well.
        lig.residues[0].chain = lig.residues[1].chain = 'B';
    }
};

const std::string head =
    "# conformations counted: 5\n# slots: 1-9\n# energy column: 11\n# top: all\n"
    "# contact: a receptor and a ligand residue with a heavy-atom pair closer than 5 Å\n";

std::string table(const std::string& rows, const std::string& top = head) { return top + contactHeader + rows; }

TEST(ContactMerge, ReadsWhatTheWriterWrites) {
    const Pair p;
    ContactCounts counts;
    // Odd poses have both pairs and even ones only (1, 0), which gives counts of 5 and 3. The
    // poses are out of order, yet the range read back must be 1 to 9.
    for (int conf : {1, 4, 9, 5, 2})
        addPoseContacts(counts, conf,
                        conf % 2 ? std::vector<ContactPair>{{1, 0}, {0, 1}} : std::vector<ContactPair>{{1, 0}});
    RunSettings settings;
    settings.energyColumn = 11;
    const std::string text =
        formatContactTable(contactMapOf(counts, settings, nullptr), p.rec.residues, p.lig.residues);
    LineReader lines = LineReader::fromText(text, "c.tsv");
    ContactTableHead h;
    // The counts are returned, while the settings named in the head go to h as text.
    const ContactCounts back = readContactCounts(lines, p.rec, p.lig, h);
    EXPECT_EQ(back.nbConf, 5);
    EXPECT_EQ(back.firstConf, 1);
    EXPECT_EQ(back.lastConf, 9);
    EXPECT_EQ(back.pairs, counts.pairs);
    EXPECT_EQ(h.energyColumn, "11");
    EXPECT_EQ(h.top, "all");
}

TEST(ContactMerge, RefusesTablesThatDoNotBelongNamingFileAndLine) {
    const Pair p;
    // A valid row that other cases build on: receptor residue 52A with ligand residue 0, in 3 of
    // the 5 poses, so 0.6.
    const std::string good = "A\tGLY\t52\tA\tB\tGLY\t0\t\t3\t0.6000\n";
    // Each text breaks one rule, so its message can come only from that rule. A new case has to
    // keep everything before its fault valid, or an earlier check would answer instead.
    struct Case {
        const char* name;
        std::string text;
        std::string err;
    } cases[] = {
        {"no header", head, "t.tsv:5: the table ends before its header line\n"},
        {"a comment line without its colon", "# conformations counted: 5\n# slots 1-9\n" + head,
         "t.tsv:2: comment line without \": \": \"# slots 1-9\"\n"},
        {"another rule",
         table("", "# conformations counted: 5\n# slots: 1-9\n# energy column: 11\n# top: all\n# contact: 4 Å\n"),
         "t.tsv:5: another contact rule: \"4 \\xc3\\x85\"\n"},
        {"a head without slots",
         table("",
               "# conformations counted: 5\n# energy column: 11\n# top: all\n# contact: a receptor and a ligand "
               "residue with a heavy-atom pair closer than 5 Å\n"),
         "t.tsv:5: the head lacks one of conformations counted, slots, energy column, top, contact\n"},
        {"no such residue", table("A\tGLY\t53\t\tB\tGLY\t0\t\t3\t0.6000\n"),
         "t.tsv:7: no receptor residue A GLY 53 in the structure\n"},
        {"another name", table("A\tALA\t52\tA\tB\tGLY\t0\t\t3\t0.6000\n"),
         "t.tsv:7: no receptor residue A ALA 52 A in the structure\n"},
        {"a ligand residue", table("A\tGLY\t52\tA\tA\tGLY\t0\t\t3\t0.6000\n"),
         "t.tsv:7: no ligand residue A GLY 0 in the structure\n"},
        {"a count above N", table("A\tGLY\t52\tA\tB\tGLY\t0\t\t6\t1.2000\n"),
         "t.tsv:7: count is not a whole number from 1 to N\n"},
        {"a zero count", table("A\tGLY\t52\tA\tB\tGLY\t0\t\t0\t0.0000\n"),
         "t.tsv:7: count is not a whole number from 1 to N\n"},
        {"a pair twice", table(good + "A\tGLY\t0\t\tB\tGLY\t1\t\t1\t0.2000\n" + good),
         "t.tsv:9: the pair of line 7 again\n"},
        {"a row cut short", table("A\tGLY\t52\tA\tB\tGLY\t0\t\t3\n"), "t.tsv:7: expected 10 tab-separated fields\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LineReader lines = LineReader::fromText(c.text, "t.tsv");
        ContactTableHead h;
        const Error e = test::errorOf([&] { readContactCounts(lines, p.rec, p.lig, h); });
        EXPECT_EQ(e.message, c.err);
        EXPECT_EQ(e.status, 1);
    }

    // Two residues with one key (two models of a chain): a row naming it could be either.
    Pair twice;
    // Gives the second receptor residue the same chain, name and number as the first.
    std::snprintf(twice.rec.residues[1].idRes.data(), twice.rec.residues[1].idRes.size(), "   0 ");
    LineReader lines = LineReader::fromText(table("A\tGLY\t0\t\tB\tGLY\t0\t\t3\t0.6000\n"), "t.tsv");
    ContactTableHead h;
    EXPECT_EQ(test::errorOf([&] { readContactCounts(lines, twice.rec, twice.lig, h); }).message,
              "t.tsv:7: receptor residue A GLY 0 names more than one residue of the structure\n");
}

// One contact table per propensity table, of the same run.
TEST(ContactMerge, SumsOneTablePerChunk) {
    const Pair p;
    test::TempDir dir;
    // Returns the full path, because the messages of sumContactTables begin with it.
    auto write = [&](const std::string& name, const std::string& text) {
        test::writeFile(dir.file(name), text);
        return dir.file(name);
    };
    const std::string first = write("a_contacts.tsv", table("A\tGLY\t52\tA\tB\tGLY\t0\t\t3\t0.6000\n"));
    const std::string second = write(
        "b_contacts.tsv", table("A\tGLY\t52\tA\tB\tGLY\t0\t\t2\t0.5000\nA\tGLY\t0\t\tB\tGLY\t1\t\t4\t1.0000\n",
                                "# conformations counted: 4\n# slots: 10-19\n# energy column: 11\n# top: all\n"
                                "# contact: a receptor and a ligand residue with a heavy-atom pair closer than 5 Å\n"));
    // Conformations counted and first and last slot; these tie a contact table to its propensity
    // table.
    const std::vector<ChunkRun> chunks = {{"a.tsv", 5, 1, 9}, {"b.tsv", 4, 10, 19}};
    // The tables are passed in the opposite order to the chunks: they are matched by their heads,
    // not by position.
    const ContactCounts sum = sumContactTables(p.rec, p.lig, {second, first}, chunks, "11");
    EXPECT_EQ(sum.nbConf, 9);
    EXPECT_EQ(sum.firstConf, 1);
    EXPECT_EQ(sum.lastConf, 19);
    // The pair found in both tables adds up, 3 + 2 = 5; the one found only in the second keeps its
    // 4.
    EXPECT_EQ(sum.pairs.at({1, 0}), 5);
    EXPECT_EQ(sum.pairs.at({0, 1}), 4);
    // No contact tables at all is accepted and gives empty counts, although giving only some of
    // them is an error.
    EXPECT_TRUE(sumContactTables(p.rec, p.lig, {}, chunks, "11").pairs.empty());

    const std::string top =
        write("top_contacts.tsv",
              table("",
                    "# conformations counted: 5\n# slots: 1-9\n# energy column: 11\n# top: 5\n"
                    "# contact: a receptor and a ligand residue with a heavy-atom pair closer than 5 Å\n"));
    // The chunks stay the same throughout; only the list of tables or the energy column changes.
    // In the second case the first table is given twice, and its chunk is already used up by the
    // first copy.
    struct Case {
        const char* name;
        std::vector<std::string> tables;
        std::string energy;
        std::string err;
    } cases[] = {
        {"a chunk without its table",
         {first},
         "11",
         "b.tsv: no contact table of the same run among the tables: the sums would miss its poses\n"},
        {"a table of no chunk",
         {first, second, first},
         "11",
         first + ": no propensity table of the same run (5 conformations counted, slots 1-9)\n"},
        {"another energy column", {first, second}, "none", first + ": energy column 11, the propensity tables' none\n"},
        {"the best N of a chunk",
         {top},
         "11",
         top + ": a run over the best 5 of a chunk does not add up with other chunks\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(test::errorOf([&] { sumContactTables(p.rec, p.lig, c.tables, chunks, c.energy); }).message, c.err);
    }
    // The best N of one run, with that run's propensity table alone, is that run's map.
    const std::vector<ChunkRun> bestRun = {{"top.tsv", 5, 1, 9, "5"}};
    EXPECT_EQ(sumContactTables(p.rec, p.lig, {top}, bestRun, "11").nbConf, 5);
    // Count and slots agree here, but the run took all poses and the table only the best 5, so
    // they do not match.
    EXPECT_EQ(test::errorOf([&] {
                  sumContactTables(p.rec, p.lig, {top}, {{"all.tsv", 5, 1, 9, "all"}}, "11");
              }).message,
              top + ": no propensity table of the same run (5 conformations counted, slots 1-9, the best 5)\n");
    // The opposite mismatch: a table over all poses against a run over the best 5.
    EXPECT_EQ(test::errorOf([&] { sumContactTables(p.rec, p.lig, {first}, bestRun, "11"); }).message,
              first + ": no propensity table of the same run (5 conformations counted, slots 1-9)\n");
    // The kind of table is told from the end of its file name; neither of these paths has to
    // exist.
    EXPECT_TRUE(isContactTable("out/R-L_contacts.tsv"));
    EXPECT_FALSE(isContactTable("out/R-L_propensity.tsv"));
}

}  // namespace
}  // namespace ostrel
