// What a clustering adds to the other outputs, through the built binary on the
// scored example: the quality table's cluster column and summary lines, the
// funnel's centres, the report page's section, the viewer scripts' pose.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>

#include "scored_run.h"
#include "test_util.h"

namespace ostrel {
namespace {

using test::linesOf;
using test::occurrences;
using test::readFile;
using test::runOstrel;
using test::scoredArgs;
using test::tabFields;
using test::TempDir;
using test::withoutCommandLine;

// The structure given to "-native". Conformation 1 matches it with a DockQ of 1.0000, which the
// viewer test below relies on.
const std::string native = OSTREL_EXAMPLES "/scored/3hsy_B_native.pdb";

// An empty list gives no items, and a separator at the very end adds no empty one; two separators
// in a row do give an empty item between them.
std::vector<std::string> split(const std::string& list, char by) {
    std::vector<std::string> out;
    std::istringstream in(list);
    for (std::string item; std::getline(in, item, by);) out.push_back(item);
    return out;
}

// The cluster table's rows in rank order (no comments, no header, no unclustered
// row), by column name; "model" is the centre when the table has no such column.
std::vector<std::map<std::string, std::string>> clusterRows(const std::string& table) {
    std::vector<std::map<std::string, std::string>> rows;
    std::vector<std::string> names;
    for (const std::string& line : linesOf(table)) {
        // The row of unclustered poses has "-" in place of a rank. Keeping it would shift nothing
        // in the ranks but would count as one more cluster in the callers.
        if (line.rfind("# ", 0) == 0 || line.rfind("-\t", 0) == 0) continue;
        // The header has to come before the rows, as its names become the keys of each row that
        // follows.
        if (line.rfind("rank\t", 0) == 0) {
            names = tabFields(line);
            continue;
        }
        const std::vector<std::string> fields = tabFields(line);
        EXPECT_EQ(fields.size(), names.size()) << line;
        std::map<std::string, std::string> row;
        // A row of the wrong length has only been reported above, not stopped, so the loop is
        // bounded by both lengths.
        for (std::size_t i = 0; i < fields.size() && i < names.size(); ++i) row[names[i]] = fields[i];
        // Callers can ask for "model" whatever the clustering method: it is the column of that
        // name if there is one, otherwise the centre.
        if (row.count("model") == 0) row["model"] = row["centre"];
        rows.push_back(std::move(row));
    }
    return rows;
}

// The quality table cut into three parts, so that the tests can compare each part with what a
// clustering is allowed to change in it.
struct QualityTable {
    std::vector<std::string> head;               // comment lines and the column names
    std::vector<std::vector<std::string>> rows;  // one per conformation
    std::vector<std::string> summary;            // the comment lines after the rows
};

// The line that starts with "conf" ends the head and is its last element, which the first test
// uses to append a column name. After it, lines starting with "# " are the summary and all others
// are rows.
QualityTable readQuality(const std::string& text) {
    QualityTable t;
    bool columns = false;
    for (const std::string& line : linesOf(text)) {
        if (!columns) {
            t.head.push_back(line);
            columns = line.rfind("conf\t", 0) == 0;
        } else if (line.rfind("# ", 0) == 0) {
            t.summary.push_back(line);
        } else {
            t.rows.push_back(tabFields(line));
        }
    }
    return t;
}

// The top-rank figures count every class except "incorrect" as a hit.
bool hit(const std::string& capri) { return capri != "incorrect"; }

// Makes the classes comparable, higher being better. "incorrect" and any unknown word give 0.
int order(const std::string& capri) {
    return capri == "high" ? 3 : capri == "medium" ? 2 : capri == "acceptable" ? 1 : 0;
}

// A summary line's figures, counted here from the classes of the best-ranked first.
std::string figures(const std::vector<std::string>& classes, std::size_t rank, const std::string& what) {
    std::map<std::string, int> n;
    std::string best = "none";
    int hits = 0;
    // There may be fewer clusters than the rank asked for: the top 10 of 8 clusters is counted,
    // and worded, as 8.
    const std::size_t considered = std::min(rank, classes.size());
    for (std::size_t i = 0; i < considered; ++i) {
        ++n[classes[i]];
        hits += hit(classes[i]) ? 1 : 0;
        // "none" and "incorrect" both have order 0, so without the first test a list holding only
        // incorrect poses would report its best as "none".
        if (best == "none" || order(classes[i]) > order(best)) best = classes[i];
    }
    // Classes absent from the list read as 0, because the map creates them on access. With high,
    // incorrect, medium, a rank of 5 and " models", the text is "2 of 3 models acceptable or
    // better (1 high, 1 medium, 0 acceptable, 1 incorrect), best high".
    return std::to_string(hits) + " of " + std::to_string(considered) + what + " acceptable or better (" +
           std::to_string(n["high"]) + " high, " + std::to_string(n["medium"]) + " medium, " +
           std::to_string(n["acceptable"]) + " acceptable, " + std::to_string(n["incorrect"]) + " incorrect), best " +
           best;
}

TEST(ClusterOutputsRun, QualityTableCarriesTheClusterRankAndTheCentresClasses) {
    TempDir plainDir;
    // The same run without clusters is the baseline: the clustered tables below must equal it
    // apart from the additions this test builds itself.
    ASSERT_EQ(runOstrel(plainDir.str(), scoredArgs(plainDir.str(), {"-energy", "11", "-native", native})).status, 0);
    const QualityTable plain = readQuality(readFile(plainDir.file("3hsy_A-3hsy_B_quality.tsv")));
    ASSERT_EQ(plain.rows.size(), 500u);
    std::map<std::string, std::string> capriOf;
    // Column 0 is the conformation and column 8 its class; the classes of the clusters' models are
    // looked up here later.
    for (const auto& row : plain.rows) capriOf[row[0]] = row[8];

    // fcc's default offers each cluster's best member, rmsd's its centre.
    struct Method {
        // "ranking" is the wording in the brackets of the summary lines. "one" and "many" begin
        // with a blank because they are put straight after a number.
        const char* name;
        const char* ranking;
        const char* one;
        const char* many;
    } methods[] = {{"fcc", "fcc, ranked by the best member's energy", " model", " models"},
                   {"rmsd", "rmsd, ranked by size", " centre", " centres"}};
    for (const Method& m : methods) {
        SCOPED_TRACE(m.name);
        TempDir one, eight;
        ASSERT_EQ(runOstrel(one.str(),
                            scoredArgs(one.str(), {"-energy", "11", "-native", native, "-cluster", m.name, "-p", "1"}))
                      .status,
                  0);
        ASSERT_EQ(runOstrel(eight.str(), scoredArgs(eight.str(), {"-energy", "11", "-native", native, "-cluster",
                                                                  m.name, "-p", "8"}))
                      .status,
                  0);
        const std::string text = readFile(one.file("3hsy_A-3hsy_B_quality.tsv"));
        // Comparing inside EXPECT_TRUE keeps two whole tables out of the message when they differ.
        EXPECT_TRUE(text == readFile(eight.file("3hsy_A-3hsy_B_quality.tsv")));
        const QualityTable clustered = readQuality(text);

        // The head gains the column's name, nothing else.
        std::vector<std::string> head = plain.head;
        // The last line of the head is the one with the column names.
        head.back() += "\tcluster";
        EXPECT_EQ(clustered.head, head);

        // Each row is the row of the run without clusters, then its cluster's rank.
        const auto clusters = clusterRows(readFile(one.file("3hsy_A-3hsy_B_clusters.tsv")));
        std::map<std::string, std::string> rankOf;
        std::vector<std::string> centreClasses;
        for (const auto& c : clusters) {
            // Turns the cluster table round: if the cluster of rank 3 has the members "12,7", both
            // 12 and 7 map to "3".
            for (const std::string& conf : split(c.at("members"), ',')) rankOf[conf] = c.at("rank");
            // The rows are in rank order, so element i is the class of the model of rank i + 1;
            // figures() and the first ranks below depend on that.
            centreClasses.push_back(capriOf.at(c.at("model")));
        }
        // Equal lengths must be certain before the loop indexes both tables with the same i.
        ASSERT_EQ(clustered.rows.size(), plain.rows.size());
        std::size_t unclustered = 0;
        for (std::size_t i = 0; i < plain.rows.size(); ++i) {
            std::vector<std::string> want = plain.rows[i];
            // A pose in no cluster gets an empty last field. Testing with count first also avoids
            // adding empty entries to rankOf.
            want.push_back(rankOf.count(want[0]) ? rankOf[want[0]] : "");
            unclustered += want.back().empty() ? 1 : 0;
            ASSERT_EQ(clustered.rows[i], want);
        }
        EXPECT_EQ(unclustered > 0, std::string(m.name) == "fcc");  // rmsd leaves no pose out

        // The summary: the run's without clusters, the best clusters' centres
        // after the ranks by energy, then the first rank of each class by cluster.
        std::vector<std::string> summary = plain.summary;
        // The cluster lines belong directly after this one, so its position in the plain summary
        // decides where they are inserted.
        const auto firstByEnergy = std::find_if(summary.begin(), summary.end(), [](const std::string& l) {
            return l.rfind("# first rank by energy: ", 0) == 0;
        });
        ASSERT_NE(firstByEnergy, summary.end());
        const auto after = firstByEnergy + 1;
        // Gathered separately and inserted in one step at the end: changing the summary earlier
        // would invalidate the iterator that marks the place.
        std::vector<std::string> centres;
        for (const std::size_t rank : {1u, 5u, 10u}) {
            // When there are fewer clusters than the rank, the brackets also give their number:
            // with 8 clusters, "top 10" carries "; 8 clusters" while "top 1" and "top 5" do not.
            const std::string fewer =
                clusters.size() < rank ? "; " + std::to_string(clusters.size()) + " clusters" : "";
            // Singular or plural follows the number really considered, not the rank in the line's
            // name.
            const char* what = std::min(rank, clusters.size()) == 1 ? m.one : m.many;
            centres.push_back("# top " + std::to_string(rank) + (rank == 1 ? " cluster (" : " clusters (") + m.ranking +
                              fewer + "): " + figures(centreClasses, rank, what));
        }
        std::string first;
        // Each entry pairs a label with the classes that satisfy it, so the sets shrink as the
        // demand rises and the ranks found can only stay equal or grow.
        for (const auto& [name, classes] : std::vector<std::pair<std::string, std::vector<std::string>>>{
                 {"acceptable or better", {"acceptable", "medium", "high"}},
                 {"medium or better", {"medium", "high"}},
                 {"high", {"high"}}}) {
            std::string rank = "none";
            // Stops at the first model that satisfies the label; if none does, "none" stays. For
            // the classes acceptable, high, the line ends "acceptable or better 1, medium or
            // better 2, high 2".
            for (std::size_t i = 0; i < centreClasses.size() && rank == "none"; ++i) {
                if (std::find(classes.begin(), classes.end(), centreClasses[i]) != classes.end()) {
                    rank = std::to_string(i + 1);
                }
            }
            first += (first.empty() ? "" : ", ") + name + " " + rank;
        }
        centres.push_back("# first rank by cluster (" + std::string(m.ranking) + "): " + first);
        summary.insert(after, centres.begin(), centres.end());
        // Comparing the whole list checks the wording, the position of the new lines and that the
        // lines by energy are unchanged.
        EXPECT_EQ(clustered.summary, summary);
    }
}

// With -native the cluster table gives each cluster's model (centre or best
// member) its quality: the very figures of its row in the quality table.
TEST(ClusterOutputsRun, ClusterTableCarriesEachModelsQuality) {
    // The three ways differ in their last word, which the trace uses to name the run: fcc, rmsd,
    // best.
    for (const std::vector<std::string>& how :
         {std::vector<std::string>{"-cluster", "fcc"}, std::vector<std::string>{"-cluster", "rmsd"},
          std::vector<std::string>{"-cluster", "fcc", "-representative", "best"}}) {
        SCOPED_TRACE(how.back());
        TempDir out;
        std::vector<std::string> extra = {"-energy", "11", "-native", native};
        extra.insert(extra.end(), how.begin(), how.end());
        ASSERT_EQ(runOstrel(out.str(), scoredArgs(out.str(), extra)).status, 0);
        std::map<std::string, std::vector<std::string>> rowOf;
        // Indexed by conformation, so that the cluster's model leads straight to its row.
        for (const auto& row : readQuality(readFile(out.file("3hsy_A-3hsy_B_quality.tsv"))).rows) rowOf[row[0]] = row;
        const auto clusters = clusterRows(readFile(out.file("3hsy_A-3hsy_B_clusters.tsv")));
        ASSERT_FALSE(clusters.empty());
        for (const auto& c : clusters) {
            // at() throws if the model is not a conformation of the quality table, which ends the
            // test instead of comparing with an empty row.
            const std::vector<std::string>& q = rowOf.at(c.at("model"));
            // The quality table has lrmsd in column 5 and irmsd in column 6, the reverse of the
            // order used here, hence q[6] before q[5]. The figures are compared as text, so both
            // tables must round alike.
            EXPECT_EQ((std::vector<std::string>{c.at("irmsd"), c.at("lrmsd"), c.at("dockq"), c.at("capri")}),
                      (std::vector<std::string>{q[6], q[5], q[7], q[8]}))
                << "cluster " << c.at("rank");
        }
    }
}

// The 5 A contacts (fcc's sets, the contact map, the quality measures) do not
// depend on -cutoff, which sets the interface files' distance only: at -cutoff 3
// the clusters, the contact table and every quality line but the AUC (the
// propensity's) are those of the default 4.
TEST(ClusterOutputsRun, TheFiveAngstromContactsDoNotDependOnTheCutoff) {
    TempDir plain, three;
    // Both cutoffs are passed outright, so the test does not rest on the distance used without the
    // option. Everything else in the two command lines is the same but the output directory.
    for (const auto& [dir, cutoff] : {std::pair<const TempDir*, const char*>{&plain, "4"}, {&three, "3"}}) {
        ASSERT_EQ(runOstrel(dir->str(), scoredArgs(dir->str(), {"-energy", "11", "-cluster", "fcc", "-native", native,
                                                                "-propensity", "-cutoff", cutoff}))
                      .status,
                  0);
    }
    for (const char* file : {"3hsy_A-3hsy_B_clusters.tsv", "3hsy_A-3hsy_B_contacts.tsv"}) {
        EXPECT_TRUE(readFile(plain.file(file)) == readFile(three.file(file))) << file;
    }
    // The AUC lines come from the propensity, which is built on the interfaces and so may change
    // with the cutoff; they are dropped from both sides before comparing.
    auto withoutAuc = [](const std::string& text) {
        std::string out;
        for (const std::string& line : linesOf(text)) {
            if (line.rfind("# ROC AUC", 0) != 0) out += line + "\n";
        }
        return out;
    };
    const std::string quality = readFile(plain.file("3hsy_A-3hsy_B_quality.tsv"));
    EXPECT_TRUE(withoutAuc(quality) == withoutAuc(readFile(three.file("3hsy_A-3hsy_B_quality.tsv"))));
    // Guards against two tables that agree only because both hold too little. The tabs on both
    // sides match a whole field; the class has one after it because the cluster column follows.
    EXPECT_EQ(occurrences(quality, "\thigh\t"), 9u);
    // The interface files do follow it.
    EXPECT_FALSE(readFile(plain.file("3hsy_A-3hsy_B_interface.tsv")) ==
                 readFile(three.file("3hsy_A-3hsy_B_interface.tsv")));
}

// Every file of a clustered run, pictures and models included, for any thread count.
TEST(ClusterOutputsRun, SameFilesForEveryThreadCount) {
    for (const char* method : {"fcc", "rmsd"}) {
        SCOPED_TRACE(method);
        TempDir one, eight;
        for (const auto& [dir, threads] : {std::pair<const TempDir*, const char*>{&one, "1"}, {&eight, "8"}}) {
            // The models go into the output directory as well, so that one listing covers every
            // file of the run.
            ASSERT_EQ(runOstrel(dir->str(),
                                scoredArgs(dir->str(), {"-energy", "11", "-propensity", "-native", native, "-cluster",
                                                        method, "-top", "200", "-models", dir->str(), "-p", threads}))
                          .status,
                      0);
        }
        const std::vector<std::string> files = test::listDir(one.str());
        // The names are compared first, since a file written by only the run with eight threads
        // would be missed by the loop over the other's names.
        EXPECT_EQ(files, test::listDir(eight.str()));
        // Two short lists could agree as well, so a minimum shows that the pictures, tables and
        // models were really written.
        EXPECT_GT(files.size(), 12u);
        for (const std::string& name : files) {
            SCOPED_TRACE(name);
            const std::string x = readFile(one.file(name)), y = readFile(eight.file(name));
            // The report quotes its command line, in which the directories and the thread count
            // differ between the two runs; that part is removed before comparing. All other files
            // must match byte for byte.
            EXPECT_TRUE(name.find("_report.html") != std::string::npos ? withoutCommandLine(x) == withoutCommandLine(y)
                                                                       : x == y);
        }
    }
}

// The report links each centre's model wherever -models put it, and gives the
// centre's DockQ of the quality table; the funnel ranks the best centres.
TEST(ClusterOutputsRun, ReportAndFunnelShowTheBestClusters) {
    TempDir top;
    // The two directories are neighbours, so the report can reach a model only by a relative link
    // that climbs out of its own directory.
    const std::string out = top.file("out"), models = top.file("models");
    // Made beforehand, as the program does not create a missing output directory.
    test::fs::create_directories(out);
    test::fs::create_directories(models);
    const test::RunResult r = runOstrel(
        top.str(), scoredArgs(out, {"-energy", "11", "-native", native, "-cluster", "fcc", "-models", models}));
    ASSERT_EQ(r.status, 0) << r.err;
    const auto clusters = clusterRows(readFile(out + "/3hsy_A-3hsy_B_clusters.tsv"));
    // An exact number, small enough for the report and the funnel to show every cluster; the
    // second half of the test covers the case with too many.
    ASSERT_EQ(clusters.size(), 8u);
    std::map<std::string, std::string> dockqOf;
    for (const auto& row : readQuality(readFile(out + "/3hsy_A-3hsy_B_quality.tsv")).rows) dockqOf[row[0]] = row[7];

    const std::string html = readFile(out + "/3hsy_A-3hsy_B_report.html");
    const std::size_t from = html.find("<section id=\"clusters\">");
    ASSERT_NE(from, std::string::npos);
    // The checks look only at this section, so that the same number in another table of the page
    // cannot satisfy them.
    const std::string section = html.substr(from, html.find("</section>", from) - from);
    for (const auto& c : clusters) {
        SCOPED_TRACE(c.at("rank"));
        const std::string model = "../models/3hsy_A-3hsy_B_cluster_" + c.at("rank") + ".pdb";
        EXPECT_NE(section.find("<a href=\"" + model + "\">"), std::string::npos);
        // The link is resolved from the directory of the report, as a browser would do it.
        EXPECT_TRUE(test::fs::exists(out + "/" + model));
        // Rank, cluster, size and centre are matched as one run of cells at the start of a row, so
        // the numbers must belong together and be in this order.
        EXPECT_NE(
            section.find("<tr><td class=\"n\">" + c.at("rank") + "</td><td class=\"n\">" + c.at("cluster") +
                         "</td><td class=\"n\">" + c.at("size") + "</td><td class=\"n\">" + c.at("centre") + "</td>"),
            std::string::npos);
        // The model and its DockQ stand further along the row and are looked for by themselves,
        // anywhere in the section.
        EXPECT_NE(section.find("<td class=\"n\">" + c.at("model") + "</td>"), std::string::npos);
        EXPECT_NE(section.find("<td class=\"n\">" + dockqOf.at(c.at("model")) + "</td>"), std::string::npos);
    }
    // One row for each cluster and no more; the loop above would not notice a surplus row.
    EXPECT_EQ(occurrences(section, "<tr><td"), clusters.size());
    // The apostrophe is escaped in the page, unlike in the summary lines of the quality table.
    EXPECT_NE(
        html.find("<caption>The models of the best clusters (fcc, ranked by the best member&#39;s energy)</caption>"),
        std::string::npos);

    const std::string funnel = readFile(out + "/3hsy_A-3hsy_B_funnel.svg");
    for (const auto& c : clusters) {
        // The closing tag is part of the text searched for, so rank 1 does not also match 10. Each
        // label appears once in each of the two panels.
        EXPECT_EQ(occurrences(funnel, "font-weight=\"bold\">" + c.at("rank") + "</text>"), 2u)
            << c.at("rank");  // both panels
    }
    EXPECT_NE(funnel.find(">best member of a cluster, with its rank<"), std::string::npos);

    // rmsd leaves hundreds of clusters: the funnel ranks the 10 best and says so.
    TempDir many;
    ASSERT_EQ(
        runOstrel(many.str(), scoredArgs(many.str(), {"-energy", "11", "-native", native, "-cluster", "rmsd"})).status,
        0);
    const std::string crowded = readFile(many.file("3hsy_A-3hsy_B_funnel.svg"));
    EXPECT_NE(crowded.find(">centre of one of the 10 best of 404 clusters, with its rank<"), std::string::npos);
    // Rank 10 is the last one labelled and 11 the first left out, so the pair pins the limit
    // exactly.
    EXPECT_EQ(occurrences(crowded, "font-weight=\"bold\">10</text>"), 2u);
    EXPECT_EQ(occurrences(crowded, "font-weight=\"bold\">11</text>"), 0u);
    const std::string page = readFile(many.file("3hsy_A-3hsy_B_report.html"));
    EXPECT_NE(page.find("The 20 best of 404 clusters are shown; the cluster table holds them all."), std::string::npos);
    const std::size_t at = page.find("<section id=\"clusters\">");
    // The report has a limit of its own, 20 rows where the funnel has 10 labels, and the note
    // checked above tells the reader what was left out.
    EXPECT_EQ(occurrences(page.substr(at, page.find("</section>", at) - at), "<tr><td"), 20u);
}

// Without a native the viewer scripts' hidden pose is the top cluster's centre,
// placed as -outputPDB places it; with one it stays the best DockQ.
TEST(ClusterOutputsRun, ViewerPoseIsTheTopCentreWithoutANative) {
    TempDir out, placed;
    ASSERT_EQ(runOstrel(out.str(), scoredArgs(out.str(), {"-energy", "11", "-propensity", "-cluster", "fcc"})).status,
              0);
    const auto clusters = clusterRows(readFile(out.file("3hsy_A-3hsy_B_clusters.tsv")));
    ASSERT_FALSE(clusters.empty());
    // The first row is the cluster of rank 1. With fcc its model is the best member, which the
    // text of the script below repeats.
    const std::string centre = clusters[0].at("model");
    // A second run places just this conformation through "-outputPDB", giving an independent copy
    // to compare the viewer's pose with.
    ASSERT_EQ(runOstrel(placed.str(), scoredArgs(placed.str(), {"-pose", centre, "-outputPDB", placed.str()})).status,
              0);
    EXPECT_TRUE(readFile(out.file("3hsy_A-3hsy_B_best_pose.pdb")) == readFile(placed.file("3hsy_B.pdb")));
    // The whole comment line is matched, newline included, so the conformation, the size of the
    // cluster and the file name must all agree with the cluster table.
    EXPECT_NE(readFile(out.file("3hsy_A-3hsy_B_propensity.pml"))
                  .find("# Object best_pose: the ligand placed as conformation " + centre +
                        ", the best member of the top cluster (" + clusters[0].at("size") +
                        " conformations) "
                        "(3hsy_A-3hsy_B_best_pose.pdb), hidden: \"enable best_pose\" shows it.\n"),
              std::string::npos);

    // The same clustering, now with a native: the measured quality takes precedence over the top
    // cluster, and conformation 1 is the pose shown.
    TempDir measured;
    ASSERT_EQ(runOstrel(measured.str(), scoredArgs(measured.str(), {"-energy", "11", "-propensity", "-native", native,
                                                                    "-cluster", "fcc"}))
                  .status,
              0);
    EXPECT_NE(readFile(measured.file("3hsy_A-3hsy_B_propensity.pml")).find("conformation 1, the best DockQ (1.0000)"),
              std::string::npos);
}

// The README's summary lines of both methods, run as its commands stand.
TEST(ClusterOutputsRun, ReadmeSummaryIsWhatTheRunWrites) {
    // Also the working directory of the run below, so that the relative paths of the README's
    // commands hold.
    const std::string top = OSTREL_EXAMPLES "/..";
    const std::string readme = readFile(top + "/README.md");
    for (const char* method : {"fcc", "rmsd"}) {
        SCOPED_TRACE(method);
        // These patterns are searched for literally in the README and are never run. The wider one
        // for fcc also takes the lines by energy; the one for rmsd takes the cluster lines only.
        const std::string grep = std::string(method) == "fcc" ? "'^# (top (1|5|10)|first rank) '"
                                                              : "'^# (top (1|5|10) cluster|first rank by cluster)'";
        const std::string marker = "$ grep -E " + grep + " out/" + method + "/3hsy_A-3hsy_B_quality.tsv\n";
        const std::size_t from = readme.find(marker);
        // The README must hold the command exactly as built here, so rewording it there fails at
        // this point rather than at the comparison.
        ASSERT_NE(from, std::string::npos);
        // Up to the next command or the block's end.
        const std::size_t next = readme.find("\n$ ", from);
        // Adding 1 keeps the newline that ends the last line shown. If no command follows, npos is
        // the largest value and the end of the block wins.
        const std::size_t end = std::min(next == std::string::npos ? next : next + 1, readme.find("```\n", from));
        const std::string shown = readme.substr(from + marker.size(), end - from - marker.size());
        TempDir out;
        // The table format avoids two files for each conformation, and the results go to a
        // temporary directory instead of the README's "out".
        const test::RunResult r =
            runOstrel(top, {"-dockingFile", "examples/scored/docking.txt", "-pdbDir", "examples", "-rec", "3hsy_A",
                            "-lig", "3hsy_B", "-o", out.str(), "-format", "table", "-energy", "11", "-cluster", method,
                            "-native", "examples/scored/3hsy_B_native.pdb"});
        ASSERT_EQ(r.status, 0) << r.err;
        std::string got;
        for (const std::string& line : linesOf(readFile(out.file("3hsy_A-3hsy_B_quality.tsv")))) {
            // The grep pattern written out as prefixes; the two must be changed together. The
            // blank after "top 1" keeps it from matching "top 10".
            const bool wanted = std::string(method) == "fcc"
                                    ? line.rfind("# top 1 ", 0) == 0 || line.rfind("# top 5 ", 0) == 0 ||
                                          line.rfind("# top 10 ", 0) == 0 || line.rfind("# first rank ", 0) == 0
                                    : line.rfind("# top 1 cluster", 0) == 0 || line.rfind("# top 5 cluster", 0) == 0 ||
                                          line.rfind("# top 10 cluster", 0) == 0 ||
                                          line.rfind("# first rank by cluster", 0) == 0;
            if (wanted) got += line + "\n";
        }
        // The lines are taken in the order of the file, as grep prints them, so the README must
        // show the same lines in the same order.
        EXPECT_EQ(got, shown);
    }
}

}  // namespace
}  // namespace ostrel
