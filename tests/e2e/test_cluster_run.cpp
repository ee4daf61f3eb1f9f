// Runs with -cluster and -models on the scored example through the built
// binary: the cluster table for any thread count, the models as complexes a
// reader such as Biopython or DockQ takes, and the refusals.
#include <gtest/gtest.h>

#include <iterator>
#include <sstream>

#include <algorithm>
#include <filesystem>
#include <map>
#include <cstdio>
#include <set>
#include <sstream>

#include "scored_run.h"
#include "test_util.h"

namespace ostrel {
namespace {

using test::linesOf;
using test::readFile;
using test::runOstrel;
using test::scoredArgs;
using test::tabFields;
using test::TempDir;

// Each test runs the binary through runOstrel into temporary directories, checks the exit status,
// and compares messages and written files with values worked out again from the input or from
// another output of the same run. Arguments come from scoredArgs plus a test's own extras, or are
// spelled out where other structures or paths are needed. The cluster table is read through
// rowsOf, and the tests then index its fields by position: 0 rank, 2 size, 3 centre, 4 centre
// energy, 5 mean energy, and the members last. Tables with a best member also have its value at 6
// and the model at 7. The tests share only the two constants below, so they can run in any order.
const std::string banner = "Computing 3hsy_A and 3hsy_B ...";
const std::string native = OSTREL_EXAMPLES "/scored/3hsy_B_native.pdb";

// The table's rows (no comments, no header), each as wide as the header: the
// centre's columns, or those and the best member's when it ranks or stands;
// with -native the model's measures after the members are left out.
std::vector<std::vector<std::string>> rowsOf(const std::string& table) {
    // A failed check in here does not stop the function: the rows come back as they are, and the
    // caller must itself assert that there are enough of them.
    std::vector<std::vector<std::string>> rows;
    std::size_t columns = 0;
    // These names count as the measures only when they end a line, so the newline is added in the
    // search.
    const std::string measures = "\tirmsd\tlrmsd\tdockq\tcapri";
    const bool measured = table.find(measures + "\n") != std::string::npos;
    for (std::string line : linesOf(table)) {
        // Comment lines are skipped before any cutting, since they have no tabs to count back
        // over.
        if (line.rfind("# ", 0) == 0) continue;
        // Finds the fourth tab from the end and cuts there, on the header as on the rows. Each "-
        // 1" steps past the tab just found, otherwise rfind would return the same one again. A row
        // ending "1,5", "2.0", "3.0", "0.5", "medium" then ends in "1,5", so row.back() is the
        // member list with or without -native.
        if (measured)
            line = line.substr(0, line.rfind('\t', line.rfind('\t', line.rfind('\t', line.rfind('\t') - 1) - 1) - 1));
        // A zero width means that the header has not been met yet, so the first line that is no
        // comment is taken as the header.
        if (columns == 0) {
            // The table's own comments say which header to expect. The newline in front ties the
            // match to the start of a line, which also means the comment cannot be the very first
            // line.
            const bool model = table.find("\n# model: ") != std::string::npos;
            const bool byScore = table.find("\n# ranked by: the best member's score\n") != std::string::npos;
            EXPECT_EQ(
                line,
                !model ? "rank\tcluster\tsize\tcentre\tcentre_energy\tmean_energy_best4\tmembers"
                : byScore
                    ? "rank\tcluster\tsize\tcentre\tcentre_energy\tmean_energy_best4\tbest_score\tmodel\tmembers"
                    : "rank\tcluster\tsize\tcentre\tcentre_energy\tmean_energy_best4\tbest_energy\tmodel\tmembers");
            // Seven columns without a model and nine with one, counted after the measures are cut.
            columns = tabFields(line).size();
            continue;
        }
        rows.push_back(tabFields(line));
        // A row of the wrong width is reported but still returned, so the tests' fixed indices are
        // only as good as this check.
        EXPECT_EQ(rows.back().size(), columns) << line;
    }
    return rows;
}

// The run with one worker gives the reference. It is checked for consistency first, then the runs
// with more threads must repeat it byte for byte.
TEST(ClusterRun, SameTableForEveryThreadCount) {
    for (const char* method : {"fcc", "rmsd"}) {
        SCOPED_TRACE(method);
        TempDir one;
        // One worker, whatever the machine's default.
        const test::RunResult r =
            runOstrel(one.str(), scoredArgs(one.str(), {"-energy", "11", "-cluster", method, "-p", "1"}));
        ASSERT_EQ(r.status, 0) << r.err;
        // Both streams are compared whole, so any extra note or progress text in a plain run fails
        // here.
        EXPECT_EQ(r.out, banner + " done\n");
        EXPECT_EQ(r.err, "");
        const std::string expected = readFile(one.file("3hsy_A-3hsy_B_clusters.tsv"));
        const auto rows = rowsOf(expected);
        ASSERT_GT(rows.size(), 3u);
        // Kept across all rows of a table, so that a conformation listed in two clusters fails,
        // not only one listed twice in the same cluster.
        std::set<std::string> seen;
        std::size_t members = 0;
        for (const auto& row : rows) {
            std::istringstream list(row.back());
            std::string conf;
            std::vector<std::string> confs;
            while (std::getline(list, conf, ',')) {
                EXPECT_TRUE(seen.insert(conf).second) << conf;
                confs.push_back(conf);
            }
            EXPECT_EQ(std::to_string(confs.size()), row[2]);
            // The rank "-" marks the row of the unclustered, which has no centre to put first.
            if (row[0] != "-") {
                EXPECT_EQ(confs.at(0), row[3]) << row[0];  // the centre first
            }
            members += confs.size();
        }
        // Together with the uniqueness check above, a sum of 500 means that none is lost and none
        // is counted twice.
        EXPECT_EQ(members, 500u);  // every conformation once, in a cluster or unclustered
        // An uneven count beside an even one, so that the work is divided in different ways.
        for (const char* threads : {"8", "3"}) {
            TempDir many;
            ASSERT_EQ(
                runOstrel(many.str(), scoredArgs(many.str(), {"-energy", "11", "-cluster", method, "-p", threads}))
                    .status,
                0);
            EXPECT_EQ(readFile(many.file("3hsy_A-3hsy_B_clusters.tsv")), expected) << threads;
        }
    }
}

// Ranked by the mean of the 4 best, as HADDOCK ranks: the table as it was
// before the best member could rank or stand for a cluster.
TEST(ClusterRun, TheNativePoseIsInTheBestFccCluster) {
    // Ranking and representative are both given, so this test does not depend on their defaults.
    TempDir out;
    ASSERT_EQ(runOstrel(out.str(), scoredArgs(out.str(), {"-energy", "11", "-cluster", "fcc", "-rankBy", "energy",
                                                          "-representative", "centre"}))
                  .status,
              0);
    const std::string table = readFile(out.file("3hsy_A-3hsy_B_clusters.tsv"));
    const auto head = linesOf(table);
    // The eight opening comments are fixed in wording and order. A new comment among them must be
    // added here too, while one after them goes unnoticed by this check.
    EXPECT_EQ(std::vector<std::string>(head.begin(), head.begin() + 8),
              (std::vector<std::string>{"# method: fcc", "# fcc cutoff: 0.6", "# strictness: 0.75", "# minimum size: 4",
                                        "# contacts: residue pairs with a heavy-atom pair closer than 5 A",
                                        "# energy column: 11", "# ranked by: energy (mean of the 4 best members)",
                                        "# conformations clustered: 500"}));
    const auto rows = rowsOf(table);
    // The commas put around the list make ",1," match conformation 1 alone, and not 11 or 21, also
    // when it is the first or last member.
    EXPECT_NE(("," + rows.at(0).back() + ",").find(",1,"), std::string::npos);
    // The unclustered come last whatever the ranking, which the loops over the ranked rows in the
    // next tests rely on.
    EXPECT_EQ(rows.back()[0], "-");
    EXPECT_EQ(rows.back()[1], "unclustered");
}

// Every ranking with every representative, judged from the energies the docking
// file gives: the model is the centre or the member of lowest energy (ties to
// the lower conformation), the rows follow their ranking's key, and -models
// writes each cluster's model.
TEST(ClusterRun, RankingsAndRepresentativesFollowTheEnergies) {
    // Keyed by the conformation as text, just as the member lists give it, so that members can be
    // looked up without conversion.
    std::map<std::string, double> energyOf;
    for (const std::string& line : linesOf(readFile(OSTREL_EXAMPLES "/scored/docking.txt"))) {
        std::istringstream words(line);
        std::vector<std::string> f;
        for (std::string w; words >> w;) f.push_back(w);
        // Field 11 counts from 1, hence index 10. Shorter lines and the header are passed over.
        if (f.size() >= 11 && f[0] != "conf") energyOf[f[0]] = std::stod(f[10]);
    }
    for (const char* ranking : {"size", "energy", "best"}) {
        for (const char* representative : {"centre", "best"}) {
            SCOPED_TRACE(std::string(ranking) + " " + representative);
            TempDir out, models;
            const test::RunResult r = runOstrel(
                out.str(), scoredArgs(out.str(), {"-energy", "11", "-cluster", "fcc", "-rankBy", ranking,
                                                  "-representative", representative, "-models", models.str()}));
            ASSERT_EQ(r.status, 0) << r.err;
            const std::string table = readFile(out.file("3hsy_A-3hsy_B_clusters.tsv"));
            // The columns for the best member appear when it either ranks or stands for the
            // cluster. With size or energy and the centre, the table has neither them nor the "#
            // model:" comment.
            const bool shows = std::string(ranking) == "best" || std::string(representative) == "best";
            EXPECT_EQ(table.find("\n# model: ") != std::string::npos, shows);
            const auto rows = rowsOf(table);
            ASSERT_GT(rows.size(), 3u);
            // Lower than any key met here, so that the first row passes.
            double previous = -1e30;
            // Written as i + 1 < size because size() - 1 would wrap round on an empty table.
            for (std::size_t i = 0; i + 1 < rows.size(); ++i) {  // the last row: the unclustered
                const auto& row = rows[i];
                std::istringstream list(row.back());
                std::string best, conf;
                while (std::getline(list, conf, ',')) {
                    // Ties are settled on the numbers, not the text: as strings "10" would come
                    // before "9".
                    if (best.empty() || energyOf.at(conf) < energyOf.at(best) ||
                        (energyOf.at(conf) == energyOf.at(best) && std::stoi(conf) < std::stoi(best))) {
                        best = conf;
                    }
                }
                // Without the model column the centre is the model, so its column is read instead.
                const std::string model = shows ? row[7] : row[3];
                EXPECT_EQ(model, std::string(representative) == "best" ? best : row[3]) << row[0];
                if (shows) {
                    EXPECT_DOUBLE_EQ(std::stod(row[6]), energyOf.at(best)) << row[0];
                }
                // Each ranking is turned into a key that must not fall from row to row. Sizes are
                // negated for this: 30 then 12 become -30 then -12. Equal keys may follow each
                // other in either order.
                const double key = std::string(ranking) == "best"     ? energyOf.at(best)
                                   : std::string(ranking) == "energy" ? std::stod(row[5])
                                                                      : -std::stod(row[2]);
                EXPECT_GE(key, previous) << row[0];
                previous = key;
                // The file carries the cluster's rank, not its number. Looking for one per row
                // works because fcc gives 8 clusters on this example, below the 10 models written
                // by default.
                const auto pdb = linesOf(readFile(models.file("3hsy_A-3hsy_B_cluster_" + row[0] + ".pdb")));
                EXPECT_EQ(pdb.at(0), "REMARK   conformation " + model);
            }
        }
    }
}

// -rankBy score: each cluster ranked by the lowest score of a member, that
// member its model; the quality table's lines by score follow its score column.
TEST(ClusterRun, RankedByScoreTheBestScoredMemberStands) {
    // The scores are taken from the quality table, which -native brings, and the cluster table is
    // then judged by them.
    TempDir out;
    const test::RunResult r =
        runOstrel(out.str(), scoredArgs(out.str(), {"-energy", "11", "-score", "-native", native, "-cluster", "fcc",
                                                    "-rankBy", "score", "-representative", "best"}));
    ASSERT_EQ(r.status, 0) << r.err;
    std::map<std::string, double> scoreOf;
    std::map<std::string, std::string> capriOf;
    std::vector<std::pair<double, int>> byScore;
    std::size_t scoreColumn = 0;
    for (const std::string& line : linesOf(readFile(out.file("3hsy_A-3hsy_B_quality.tsv")))) {
        if (line.rfind("#", 0) == 0) continue;
        const std::vector<std::string> f = tabFields(line);
        if (f[0] == "conf") {
            // The score column is found by name, so the header must come before the rows. If the
            // name were missing, the index would equal the header's width and f.at() below would
            // throw on the first row.
            scoreColumn = static_cast<std::size_t>(std::find(f.begin(), f.end(), "score") - f.begin());
            continue;
        }
        scoreOf[f[0]] = std::stod(f.at(scoreColumn));
        capriOf[f[0]] = f[8];
        // Score first and conformation second, so that the plain sort further down puts equal
        // scores in order of conformation.
        byScore.push_back({scoreOf[f[0]], std::stoi(f[0])});
    }
    // Makes sure that every pose has a score before members are looked up with at().
    ASSERT_EQ(scoreOf.size(), 500u);
    const std::string table = readFile(out.file("3hsy_A-3hsy_B_clusters.tsv"));
    EXPECT_NE(table.find("# ranked by: the best member's score\n"
                         "# model: the best member by score (ties to the lower conformation)\n"),
              std::string::npos);
    EXPECT_NE(table.find("\tbest_score\tmodel\tmembers\tirmsd\tlrmsd\tdockq\tcapri\n"), std::string::npos);
    const auto rows = rowsOf(table);
    double previous = -1e300;
    // The last row, the unclustered, is again left out.
    for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
        std::istringstream list(rows[i].back());
        std::string best, conf;
        while (std::getline(list, conf, ',')) {
            if (best.empty() || scoreOf.at(conf) < scoreOf.at(best) ||
                (scoreOf.at(conf) == scoreOf.at(best) && std::stoi(conf) < std::stoi(best))) {
                best = conf;
            }
        }
        EXPECT_EQ(rows[i][7], best) << rows[i][0];
        // The cluster table may round the score, so half a unit in the fourth decimal is allowed.
        // The order below is checked on the quality table's values instead, free of that rounding.
        EXPECT_NEAR(std::stod(rows[i][6]), scoreOf.at(best), 5e-5) << rows[i][0];
        EXPECT_GE(scoreOf.at(best), previous);
        previous = scoreOf.at(best);
    }
    // The first acceptable pose by score, from the table's own columns.
    std::sort(byScore.begin(), byScore.end());
    // Counts the poses ahead of the first that is not "incorrect". The rank in the table starts
    // from 1, so two incorrect poses in front give first = 2 and rank 3.
    std::size_t first = 0;
    while (first < byScore.size() && capriOf.at(std::to_string(byScore[first].second)) == "incorrect") ++first;
    const std::string quality = readFile(out.file("3hsy_A-3hsy_B_quality.tsv"));
    EXPECT_NE(quality.find("# first rank by score: acceptable or better " + std::to_string(first + 1) + ", "),
              std::string::npos);
    EXPECT_NE(quality.find("# top 1 cluster (fcc, ranked by the best member's score): "), std::string::npos);
}

// The report page gathers the analyses' sections; models alone have none, and no page is written.
TEST(ClusterRun, ModelsAloneWriteNoReportPage) {
    // No analysis is asked for, only one pose and its model. The listings are compared whole, so
    // an unexpected file in either directory fails the test.
    TempDir out, models;
    const test::RunResult r = runOstrel(out.str(), scoredArgs(out.str(), {"-pose", "1", "-models", models.str()}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(test::listDir(models.str()),
              (std::vector<std::string>{"3hsy_A-3hsy_B_1.pdb", "3hsy_A-3hsy_B_models.pdb"}));
    // The interface table is still written, and it is the only output.
    EXPECT_EQ(test::listDir(out.str()), std::vector<std::string>{"3hsy_A-3hsy_B_interface.tsv"});
}

// Models against what the other outputs say of the same pose.
TEST(ClusterRun, ModelIsTheComplexOfThePose) {
    // One run writes the models, the quality table and the placed ligand, so all three describe
    // the same poses and can be compared as text.
    TempDir out, models, placed;
    const test::RunResult r =
        runOstrel(out.str(), scoredArgs(out.str(), {"-energy", "11", "-native", native, "-range", "0-3", "-models",
                                                    models.str(), "-outputPDB", placed.str()}));
    ASSERT_EQ(r.status, 0) << r.err;
    // The range starts at 0 but no file has that number: conformation 0 gets no model.
    EXPECT_EQ(test::listDir(models.str()),
              (std::vector<std::string>{"3hsy_A-3hsy_B_1.pdb", "3hsy_A-3hsy_B_2.pdb", "3hsy_A-3hsy_B_3.pdb",
                                        "3hsy_A-3hsy_B_models.pdb"}));
    const auto model = linesOf(readFile(models.file("3hsy_A-3hsy_B_3.pdb")));
    const auto rec = linesOf(readFile(OSTREL_EXAMPLES "/3hsy_A.pdb"));
    const auto lig = linesOf(readFile(OSTREL_EXAMPLES "/3hsy_B.pdb"));
    // -outputPDB leaves one file for the ligand, holding the last pose of the range, which is why
    // model 3 is the one compared atom by atom.
    const auto outputPDB = linesOf(readFile(placed.file("3hsy_B.pdb")));  // the last slot, 3
    std::vector<std::string> recAtoms, ligAtoms;
    for (const std::string& l : rec)
        if (l.rfind("ATOM", 0) == 0) recAtoms.push_back(l);
    for (const std::string& l : lig)
        if (l.rfind("ATOM", 0) == 0) ligAtoms.push_back(l);
    const auto quality = linesOf(readFile(out.file("3hsy_A-3hsy_B_quality.tsv")));
    std::size_t header = 0;  // the column names; conformation 0 is no docking result
    while (header < quality.size() && quality[header].rfind("conf\t", 0) != 0) ++header;
    for (int conf = 1; conf <= 3; ++conf) {  // each model's remarks give its row of the quality table
        // The rows follow the header in order of conformation from 1, so the offset is the
        // conformation itself. The assertion after this guards that.
        const auto row = tabFields(quality.at(header + std::size_t(conf)));
        ASSERT_EQ(row.at(0), std::to_string(conf));
        const auto head = linesOf(readFile(models.file("3hsy_A-3hsy_B_" + std::to_string(conf) + ".pdb")));
        EXPECT_EQ(head.at(0), "REMARK   conformation " + row[0]);
        EXPECT_EQ(head.at(1), "REMARK   energy " + row[1]);
        EXPECT_EQ(head.at(2), "REMARK   DockQ " + row[7] + ", CAPRI " + row[8]);
    }
    const auto row3 = tabFields(quality.at(header + 3));
    // Three remarks, the receptor, TER, the ligand, TER and END. It has to be an assertion, since
    // the lines below index the model without further checks.
    ASSERT_EQ(model.size(), 3 + recAtoms.size() + 1 + ligAtoms.size() + 2);
    EXPECT_EQ(model[0], "REMARK   conformation 3");
    EXPECT_EQ(model[1], "REMARK   energy " + row3[1]);
    EXPECT_EQ(model[2], "REMARK   DockQ " + row3[7] + ", CAPRI " + row3[8]);
    std::size_t at = 3;
    // The receptor's lines are copied through unchanged, character for character. The index then
    // runs on through the rest of the file.
    for (const std::string& l : recAtoms) EXPECT_EQ(model[at++], l);  // numbered from 1 as read
    EXPECT_EQ(model[at++], "TER");
    std::set<char> recChains, ligChains;
    // Index 21 is column 22 of a PDB atom line, the chain.
    for (const std::string& l : recAtoms) recChains.insert(l[21]);
    for (std::size_t a = 0; a < ligAtoms.size(); ++a, ++at) {
        const std::string& l = model[at];
        // With N receptor atoms the first ligand atom is N + 1, so the TER between them takes no
        // serial of its own.
        EXPECT_EQ(std::stoul(l.substr(6, 5)), recAtoms.size() + a + 1);  // the serials run on over the ligand
        // Everything before the coordinates except the serial in columns 7 to 11: the record name,
        // atom, residue and chain must be the input's.
        EXPECT_EQ(l.substr(0, 6) + l.substr(11, 19), ligAtoms[a].substr(0, 6) + ligAtoms[a].substr(11, 19));
        // Columns 31 to 54 are compared as text, so both writers must round alike. The placed file
        // is indexed from its first line, so it must open with the atoms.
        EXPECT_EQ(l.substr(30, 24), outputPDB[a].substr(30, 24));  // the coordinates of -outputPDB
        EXPECT_EQ(l.substr(54), ligAtoms[a].substr(54));           // occupancy, B-factor, element, charge
        // The comparison above would also hold if both were blank, so this and the next line ask
        // for real content.
        EXPECT_NE(l.substr(54, 6).find_first_of("0123456789"), std::string::npos);  // occupancy present
        EXPECT_NE(l.substr(76, 2), "  ");                                           // element present
        ligChains.insert(l[21]);
    }
    EXPECT_EQ(model[at++], "TER");
    EXPECT_EQ(model[at++], "END");
    // A reader tells the two partners apart by chain, so they may not share one.
    for (const char c : ligChains) EXPECT_EQ(recChains.count(c), 0u) << c;
}

TEST(ClusterRun, ModelsOfClusterCentres) {
    // No representative is given, and the model is expected to be the centre.
    TempDir out, models;
    const test::RunResult r =
        runOstrel(out.str(), scoredArgs(out.str(), {"-energy", "11", "-cluster", "rmsd", "-radius", "5", "-top", "100",
                                                    "-models", models.str()}));
    ASSERT_EQ(r.status, 0) << r.err;
    const auto rows = rowsOf(readFile(out.file("3hsy_A-3hsy_B_clusters.tsv")));
    // More than ten clusters are needed, or the limit on the number of models would not be tested.
    ASSERT_GT(rows.size(), 10u);
    // The 10 best clusters' models, and the ensemble of them.
    ASSERT_EQ(test::listDir(models.str()).size(), 11u);
    for (const auto& row : rows) {
        // std::stoi would throw on a rank of "-", so this loop relies on the rmsd table having no
        // row for the unclustered.
        if (std::stoi(row[0]) > 10) {
            EXPECT_FALSE(test::fs::exists(models.file("3hsy_A-3hsy_B_cluster_" + row[0] + ".pdb")));
            continue;
        }
        const auto model = linesOf(readFile(models.file("3hsy_A-3hsy_B_cluster_" + row[0] + ".pdb")));
        // The energy and size in the remarks are compared with the table as text, so the two
        // outputs must format them alike.
        EXPECT_EQ(model.at(0), "REMARK   conformation " + row[3]);
        EXPECT_EQ(model.at(1), "REMARK   energy " + row[4]);
        EXPECT_EQ(model.at(2), "REMARK   cluster rank " + row[0] + ", size " + row[2]);
        EXPECT_EQ(model.back(), "END");
    }
}

// Cross-docking: every protein is chain A.
TEST(ClusterRun, LigandChainsTheReceptorUsesAreRenamed) {
    // The same structure is copied under two names, so receptor and ligand are sure to collide on
    // chain A.
    TempDir pdb, out, models;
    std::filesystem::copy_file(OSTREL_EXAMPLES "/3hsy_A.pdb", pdb.file("rec.pdb"));
    std::filesystem::copy_file(OSTREL_EXAMPLES "/3hsy_A.pdb", pdb.file("lig.pdb"));
    const test::RunResult r = runOstrel(
        out.str(), {"-dockingFile", OSTREL_EXAMPLES "/docking.txt", "-pdbDir", pdb.str(), "-rec", "rec", "-lig", "lig",
                    "-o", out.str(), "-format", "table", "-pose", "2", "-models", models.str()});
    ASSERT_EQ(r.status, 0) << r.err;
    // The renaming is a note and not an error: it goes to standard error while the status stays 0.
    EXPECT_EQ(r.err, "In the models, ligand chain A is written as B: the receptor has chain A too\n");
    const auto model = linesOf(readFile(models.file("rec-lig_2.pdb")));
    // No -energy here, so the remark on the chain directly follows the conformation.
    EXPECT_EQ(model.at(1), "REMARK   ligand chain A written as B");
    std::size_t ter = 0;
    for (const std::string& l : model) {
        if (l == "TER") ++ter;
        if (l.rfind("ATOM", 0) == 0) {
            // The number of TER lines passed so far tells the partner: none yet for the receptor,
            // one for the ligand.
            EXPECT_EQ(l[21], ter == 0 ? 'A' : 'B');
        }
    }
    EXPECT_EQ(ter, 2u);
}

// An mmCIF structure whose chain name no PDB column holds: the model is mmCIF,
// the receptor's atoms and then the placed ligand's, its colliding chain renamed.
TEST(ClusterRun, ModelsOfWideNamesAreMmcif) {
    // The inputs are made from the fixtures by renaming their chain, and the model is then checked
    // in three ways: by its own text, by a second run that reads it, and against the placed
    // ligand.
    TempDir pdb, out, models, placed;
    // Author chain AA1 in both: the last-but-one field of every atom row.
    auto widened = [](const std::string& text) {
        std::string result;
        for (const std::string& line : linesOf(text)) {
            std::vector<std::string> tokens;
            std::istringstream in(line);
            for (std::string t; in >> t;) tokens.push_back(t);
            // Only rows of at least 18 fields that start with a whole number are taken as atoms.
            // Any other line is copied as it is.
            if (tokens.size() < 18 || tokens[0].find_first_not_of("0123456789") != std::string::npos) {
                result += line + "\n";
                continue;
            }
            tokens[tokens.size() - 2] = "AA1";
            // The fields are joined by single blanks. The column alignment is lost, but the order
            // of the fields, which is what the loop's column names refer to, stays.
            for (std::size_t i = 0; i < tokens.size(); ++i) result += (i == 0 ? "" : " ") + tokens[i];
            result += "\n";
        }
        return result;
    };
    test::writeFile(pdb.file("rec.cif"), widened(readFile(OSTREL_FIXTURES "/mmcif/3hsy_A.cif")));
    test::writeFile(pdb.file("lig.cif"), widened(readFile(OSTREL_FIXTURES "/mmcif/3hsy_B.cif")));
    const test::RunResult r =
        runOstrel(out.str(), {"-dockingFile", OSTREL_EXAMPLES "/docking.txt", "-pdbDir", pdb.str(), "-rec", "rec",
                              "-lig", "lig", "-o", out.str(), "-format", "table", "-pose", "2", "-models", models.str(),
                              "-outputPDB", placed.str()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "In the models, ligand chain AA1 is written as A: the receptor has chain AA1 too\n");
    // The listing is compared whole: one mmCIF model, and no ensemble beside it.
    EXPECT_EQ(test::listDir(models.str()), std::vector<std::string>{"rec-lig_2.cif"});
    const std::string model = readFile(models.file("rec-lig_2.cif"));
    // The remarks are comment lines ahead of the data block, and nothing else may stand before it.
    EXPECT_EQ(model.substr(0, model.find("data_")), "# conformation 2\n# ligand chain AA1 written as A\n");
    // Read back by the tool itself: every atom, chains AA1 then A, the ligand where -outputPDB puts it.
    test::writeFile(out.file("model.cif"), model);
    // The model serves as both receptor and ligand here. Only the status counts, since a file the
    // reader could not take would fail the run.
    const test::RunResult back =
        runOstrel(out.str(), {"-dockingFile", OSTREL_EXAMPLES "/docking.txt", "-pdbDir", out.str(), "-rec", "model",
                              "-lig", "model", "-o", out.str(), "-format", "table", "-pose", "1"});
    ASSERT_EQ(back.status, 0) << back.err;
    const std::string placedLigand = readFile(placed.file("lig.cif"));
    std::vector<std::string> columns;  // the atom_site loop's column names, in order
    std::size_t atoms = 0, ligandAtoms = 0;
    for (const std::string& line : linesOf(model)) {
        // The prefix "_atom_site." has 11 characters. The names come before the atom rows in the
        // file, so the list is complete when the first row is split.
        if (line.rfind("_atom_site.", 0) == 0) columns.push_back(line.substr(11));
        if (line.rfind("ATOM", 0) != 0) continue;
        // Gives the number of names when the column is missing, which is no valid index. The two
        // ASSERT_LT below catch that before tokens are read.
        auto column = [&](const char* name) {
            return static_cast<std::size_t>(std::find(columns.begin(), columns.end(), name) - columns.begin());
        };
        ++atoms;
        std::vector<std::string> tokens;
        std::istringstream in(line);
        for (std::string t; in >> t;) tokens.push_back(t);
        // Splitting at blanks is only right if no value holds a blank within quotes. Such a value
        // would make the row too wide and stop the test here.
        ASSERT_EQ(tokens.size(), columns.size()) << line;
        ASSERT_LT(column("auth_asym_id"), tokens.size());
        ASSERT_LT(column("Cartn_x") + 2, tokens.size());
        const std::string chain = tokens[column("auth_asym_id")];
        if (chain == "A") {
            ++ligandAtoms;
            // x, y and z as the placed ligand's file has them.
            const std::size_t x = column("Cartn_x");
            // The blanks at both ends keep a number from matching inside a longer one, as 1.25
            // would in 11.250. This finds the position anywhere in the file, so the order of the
            // atoms is left to the B-factor check below.
            const std::string xyz = " " + tokens[x] + " " + tokens[x + 1] + " " + tokens[x + 2] + " ";
            EXPECT_NE(placedLigand.find(xyz), std::string::npos) << line;
        } else {
            EXPECT_EQ(chain, "AA1");
            // Once a ligand atom has been seen, no receptor atom may follow.
            EXPECT_EQ(ligandAtoms, 0u);
        }
    }
    EXPECT_EQ(atoms, 2851u + 3027u);
    EXPECT_EQ(ligandAtoms, 3027u);
    // The ligand's atoms carry its own B-factors, in its order, and the receptor's its own.
    auto bFactors = [](const std::string& cif, std::size_t skip) {
        // Works on the inputs and on the model alike, since it goes by column names and row width
        // and not by how a row starts.
        std::vector<std::string> names, values;
        std::size_t row = 0;
        for (const std::string& line : linesOf(cif)) {
            if (line.rfind("_atom_site.", 0) == 0) names.push_back(line.substr(11));
            if (line.empty() || line[0] == '_' || line[0] == '#' || names.empty()) continue;
            std::vector<std::string> tokens;
            std::istringstream in(line);
            for (std::string t; in >> t;) tokens.push_back(t);
            // The width is tested first, so row counts atom rows only. With skip 2851, rows 0 to
            // 2850 are dropped and the first value returned is the first ligand atom's.
            if (tokens.size() != names.size() || row++ < skip) continue;
            const std::size_t b =
                static_cast<std::size_t>(std::find(names.begin(), names.end(), "B_iso_or_equiv") - names.begin());
            // Stays empty when the column is missing. Every atom still gives one value, and the
            // lists keep the atoms' order.
            char value[32] = "";
            if (b < tokens.size()) std::snprintf(value, sizeof value, "%.2f", std::stod(tokens[b]));
            values.push_back(value);  // as numbers: "53" and "53.00" alike
        }
        return values;
    };
    const std::vector<std::string> ligandB = bFactors(readFile(pdb.file("lig.cif")), 0);
    ASSERT_EQ(ligandB.size(), 3027u);
    // Equal lists prove little if the values are all blank or all the same, so the input must have
    // many different ones.
    EXPECT_GT(std::set<std::string>(ligandB.begin(), ligandB.end()).size(), 100u);
    EXPECT_EQ(bFactors(model, 2851), ligandB);
    const std::vector<std::string> receptorB = bFactors(readFile(pdb.file("rec.cif")), 0);
    std::vector<std::string> modelB = bFactors(model, 0);
    // Drops the ligand's part and leaves the receptor's atoms, which come first.
    modelB.resize(2851);
    EXPECT_EQ(modelB, receptorB);
}

TEST(ClusterRun, Refusals) {
    // Holds the path of a directory that is never created, for the last case.
    TempDir out;
    struct Case {
        std::vector<std::string> extra;
        // 2 for options that are wrong or do not go together, 1 for a directory that cannot be
        // written to.
        int status;
        std::string err;
    };
    const std::string missing = out.file("missing");
    const Case cases[] = {
        {{"-cluster", "fcc", "-rankBy", "energy"}, 2, "Ranking clusters by energy needs -energy\n"},
        {{"-fcc", "0.5"}, 2, "Option -fcc needs -cluster fcc\n"},
        {{"-cluster", "fcc", "-radius", "3"}, 2, "Option -radius needs -cluster rmsd\n"},
        {{"-cluster", "rmsd", "-minSize", "2"}, 2, "Option -minSize needs -cluster fcc\n"},
        {{"-rankBy", "size"}, 2, "Option -rankBy needs -cluster\n"},
        {{"-cluster", "kmeans"}, 2, "Clustering method not valid: kmeans (fcc or rmsd)\n"},
        {{"-cluster", "fcc", "-fcc", "1.5"}, 2, "FCC cutoff not valid: 1.5 (a number above 0 and at most 1)\n"},
        {{"-cluster", "fcc", "-strictness", "0"}, 2, "Strictness not valid: 0 (a number above 0 and at most 1)\n"},
        {{"-cluster", "rmsd", "-radius", "-1"}, 2, "Cluster radius not valid: -1 (a number above 0)\n"},
        {{"-cluster", "fcc", "-minSize", "0"},
         2,
         "Minimum cluster size not valid: 0 (-minSize takes a whole number, 1 or more)\n"},
        {{"-cluster", "rmsd", "-rankBy", "votes"},
         2,
         "Cluster ranking not valid: votes (size, energy, best or score)\n"},
        {{"-cluster", "fcc", "-rankBy", "best"}, 2, "Ranking clusters by their best member needs -energy\n"},
        {{"-cluster", "rmsd", "-representative", "best"}, 2, "A cluster's best member as its model needs -energy\n"},
        {{"-representative", "centre"}, 2, "Option -representative needs -cluster\n"},
        {{"-energy", "11", "-cluster", "fcc", "-rankBy", "score"}, 2, "Ranking clusters by score needs -score\n"},
        {{"-cluster", "fcc", "-representative", "median"},
         2,
         "Cluster representative not valid: median (centre or best)\n"},
        {{"-models", ""}, 2, "Option -models needs a directory, not an empty value\n"},
        {{"-models", missing}, 1, "Cannot write to " + missing + ": No such file or directory\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.err);
        TempDir result;
        const test::RunResult r = runOstrel(result.str(), scoredArgs(result.str(), c.extra));
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, c.err);
        // A refusal has to come before any output is written, so the result directory must still
        // be empty.
        EXPECT_TRUE(test::listDir(result.str()).empty());
    }
}

// An input under an output's name is refused, and stays as it was.
TEST(ClusterRun, NeverWritesOverAnInput) {
    // The docking file is itself stored under the name of an output, and -o or -models points to
    // the same directory, so the run would overwrite what it reads.
    TempDir dir;
    const std::string docking = readFile(OSTREL_EXAMPLES "/scored/docking.txt");
    for (const std::string& name : {std::string("3hsy_A-3hsy_B_clusters.tsv"), std::string("3hsy_A-3hsy_B_1.pdb")}) {
        SCOPED_TRACE(name);
        const std::string path = dir.file(name);
        test::writeFile(path, docking);
        // With a single pose the minimum size has to be 1, or no cluster could form.
        std::vector<std::string> args = {"-dockingFile", path,     "-pdbDir",  OSTREL_EXAMPLES, "-rec",     "3hsy_A",
                                         "-lig",         "3hsy_B", "-o",       dir.str(),       "-format",  "table",
                                         "-pose",        "1",      "-cluster", "fcc",           "-minSize", "1"};
        if (name.find("_1.pdb") != std::string::npos)
            args = {"-dockingFile", path,      "-pdbDir", OSTREL_EXAMPLES, "-rec",  "3hsy_A", "-lig",    "3hsy_B",
                    "-o",           dir.str(), "-format", "table",         "-pose", "1",      "-models", dir.str()};
        const test::RunResult r = runOstrel(dir.str(), args);
        EXPECT_EQ(r.status, 1);
        const std::string what = name.find("_1.pdb") != std::string::npos ? "the model" : "the cluster table";
        EXPECT_EQ(r.err, "Refusing to write " + what + " to " + path + ": it is the input file " + path + "\n");
        // The message alone would not show that the file was left untouched, so its content is
        // compared too.
        EXPECT_EQ(readFile(path), docking);
        std::filesystem::remove(path);
        // Clears the directory for the second name. std::filesystem::remove returns false for a
        // file that does not exist, so it does not matter whether the refused run got as far as
        // writing this one.
        std::filesystem::remove(dir.file("3hsy_A-3hsy_B_interface.tsv"));
    }
}

// The README's example, run as it stands from the project's top directory.
TEST(ClusterRun, ReadmeExampleIsWhatTheRunWrites) {
    const std::string top = OSTREL_EXAMPLES "/..";
    const std::string readme = readFile(top + "/README.md");
    const std::string marker = "$ head -15 out/fcc/3hsy_A-3hsy_B_clusters.tsv | cut -c1-90\n";
    // The marker is the command line as the README shows it, newline included, so the text shown
    // starts right after it and ends at the closing fence.
    const std::size_t from = readme.find(marker);
    ASSERT_NE(from, std::string::npos);
    const std::size_t to = readme.find("```\n", from);
    const std::string shown = readme.substr(from + marker.size(), to - from - marker.size());
    // The options run below must be the ones the README gives. Only the output directory differs,
    // so that the project's own folder is not written to.
    EXPECT_NE(readme.find("Ostrel -dockingFile examples/scored/docking.txt -pdbDir examples -rec 3hsy_A -lig 3hsy_B "
                          "-o out/fcc -format table -energy 11 -cluster fcc\n"),
              std::string::npos);
    TempDir out;
    const test::RunResult r =
        runOstrel(top, {"-dockingFile", "examples/scored/docking.txt", "-pdbDir", "examples", "-rec", "3hsy_A", "-lig",
                        "3hsy_B", "-o", out.str(), "-format", "table", "-energy", "11", "-cluster", "fcc"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::string head;
    const auto all = linesOf(readFile(out.file("3hsy_A-3hsy_B_clusters.tsv")));
    // Does the work of head -15 and cut -c1-90. substr returns a shorter line whole, as cut does.
    for (std::size_t i = 0; i < 15 && i < all.size(); ++i) head += all[i].substr(0, 90) + "\n";
    EXPECT_EQ(head, shown);
}

// A second run into the same folders writes fewer centres: the first run's
// others are counted on standard error, and the page links only this run's.
TEST(ClusterRun, ARerunNamesTheEarlierFilesAndLinksOnlyItsOwn) {
    TempDir out, models;
    const std::vector<std::string> extra = {"-energy", "11", "-cluster", "fcc", "-models", models.str()};
    ASSERT_EQ(runOstrel(out.str(), scoredArgs(out.str(), extra)).status, 0);
    // Eight clusters' models and the ensemble.
    ASSERT_EQ(test::listDir(models.str()).size(), 9u);  // and the ensemble, written again
    std::vector<std::string> fewer = extra;
    // Fewer poses leave a single cluster, so only the model of rank 1 is written again.
    fewer.insert(fewer.end(), {"-range", "1-150"});
    const test::RunResult r = runOstrel(out.str(), scoredArgs(out.str(), fewer));
    ASSERT_EQ(r.status, 0) << r.err;
    // Eight earlier models less the one written again make 7. The ensemble is renewed as well and
    // does not count. Two are named, which leaves "5 more".
    EXPECT_EQ(r.err, "In " + models.str() +
                         ", 7 files of 3hsy_A-3hsy_B are not this run's (3hsy_A-3hsy_B_cluster_2.pdb, "
                         "3hsy_A-3hsy_B_cluster_3.pdb and 5 more): an earlier run's?\n");
    const std::string page = readFile(out.file("3hsy_A-3hsy_B_report.html"));
    EXPECT_NE(page.find("3hsy_A-3hsy_B_cluster_1.pdb"), std::string::npos);
    // The files of ranks 2 to 8 are still in the folder, so a page built from a listing of it
    // would link them.
    for (int rank = 2; rank <= 8; ++rank) {
        EXPECT_EQ(page.find("3hsy_A-3hsy_B_cluster_" + std::to_string(rank) + ".pdb"), std::string::npos) << rank;
    }
}

// -nbModels: how many clusters' models, or the best poses by energy; the ensemble
// holds each model's atoms between MODEL and ENDMDL, best first, the remarks ahead.
TEST(ClusterRun, NbModelsAndTheEnsemble) {
    struct Case {
        std::vector<std::string> extra;
        std::vector<std::string> names;  // the models, best first
    };
    const Case cases[] = {
        {{"-cluster", "fcc", "-nbModels", "3"}, {"cluster_1", "cluster_2", "cluster_3"}},
        // Field 11 of the scored example: the native pose 1, then its near-native ones.
        {{"-nbModels", "3"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.extra));
        TempDir out, models;
        std::vector<std::string> extra = {"-energy", "11", "-models", models.str()};
        extra.insert(extra.end(), c.extra.begin(), c.extra.end());
        const test::RunResult r = runOstrel(out.str(), scoredArgs(out.str(), extra));
        ASSERT_EQ(r.status, 0) << r.err;
        // An empty list stands for the poses of lowest energy, which are worked out from the
        // docking file below.
        std::vector<std::string> names = c.names;
        if (names.empty()) {
            // The three lowest energies of field 11, by hand.
            std::vector<std::pair<double, int>> energies;
            for (const std::string& line : linesOf(readFile(OSTREL_EXAMPLES "/scored/docking.txt"))) {
                std::istringstream fields(line);
                std::vector<std::string> f{std::istream_iterator<std::string>(fields), {}};
                // Passes over the header. The cast is needed because std::isdigit is undefined for
                // negative char values.
                if (f.size() >= 11 && std::isdigit(static_cast<unsigned char>(f[0][0]))) {
                    energies.emplace_back(std::stod(f[10]), std::stoi(f[0]));
                }
            }
            // Pairs sort by energy and then by conformation, so equal energies go to the lower
            // number.
            std::sort(energies.begin(), energies.end());
            for (int k = 0; k < 3; ++k) names.push_back(std::to_string(energies[static_cast<std::size_t>(k)].second));
        }
        std::vector<std::string> files;
        for (const std::string& n : names) files.push_back("3hsy_A-3hsy_B_" + n + ".pdb");
        files.push_back("3hsy_A-3hsy_B_models.pdb");
        // The directory is compared in sorted order, while files keeps the order of rank, because
        // files[k] has to belong to names[k] in the loop below.
        std::vector<std::string> sorted = files;
        std::sort(sorted.begin(), sorted.end());
        ASSERT_EQ(test::listDir(models.str()), sorted);
        // Collected apart, because the ensemble has the remarks of all models first and only then
        // the blocks of atoms.
        std::string remarks, blocks;
        for (std::size_t k = 0; k < names.size(); ++k) {
            const std::string model = readFile(models.file(files[k]));
            // Start of the first ATOM line. What lies before it is remarks, what follows is
            // coordinates.
            const std::size_t atoms = model.find("\nATOM") + 1;
            for (const std::string& line : linesOf(model.substr(0, atoms))) {
                // "REMARK   " has 9 characters, so "REMARK   conformation 1" of the first model
                // becomes "REMARK   model 1: conformation 1".
                remarks += "REMARK   model " + std::to_string(k + 1) + ": " + line.substr(9) + "\n";
            }
            char head[32];
            // The number is set right-aligned in columns 11 to 14, where the PDB format has the
            // model serial.
            std::snprintf(head, sizeof head, "MODEL     %4zu\n", k + 1);
            // The last 4 characters are "END" and its newline. The TER lines stay in the block,
            // and END comes once, after the last model.
            blocks += head + model.substr(atoms, model.size() - atoms - 4) + "ENDMDL\n";  // without END
        }
        EXPECT_EQ(readFile(models.file("3hsy_A-3hsy_B_models.pdb")), remarks + blocks + "END\n");
    }
}

}  // namespace
}  // namespace ostrel
