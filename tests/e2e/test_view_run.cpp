// The report page's 3D view as runs write it: which models it shows, placed as
// the models are, and the viewer's library found beside the binary or missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "e2e/scored_run.h"
#include "test_util.h"

namespace ostrel {
namespace {

using test::readFile;
using test::runBinary;
using test::runOstrel;
using test::scoredArgs;
using test::TempDir;

const std::string native = OSTREL_EXAMPLES "/scored/3hsy_B_native.pdb";
const std::string page = "3hsy_A-3hsy_B_report.html";

// The PDB text of the view's molecule toggled by the box id.
std::string molecule(const std::string& html, const std::string& toggle) {
    const std::size_t at = html.find("data-toggle=\"" + toggle + "\"");
    if (at == std::string::npos) return {};
    const std::size_t from = html.find(">\n", at) + 2;
    return html.substr(from, html.find("</script>", from) - from);
}

// The label of toggle's box.
std::string label(const std::string& html, const std::string& toggle) {
    const std::size_t at = html.find("id=\"" + toggle + "\"");
    if (at == std::string::npos) return {};
    const std::size_t from = html.find("</span> ", at) + 8;
    return html.substr(from, html.find("</label>", from) - from);
}

// CA coordinates (columns 31-54) of the ATOM lines of chain (any chain when
// blank), the first location of each residue's.
std::vector<std::string> caPlaces(const std::string& pdb, char chain = ' ') {
    std::vector<std::string> places;
    std::string last;
    std::istringstream in(pdb);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("ATOM", 0) == 0 && line.substr(12, 4) == " CA " && (chain == ' ' || line[21] == chain) &&
            line.substr(17, 10) != last) {
            places.push_back(line.substr(30, 24));
            last = line.substr(17, 10);
        }
    }
    return places;
}

// With -cluster the view shows the best clusters' centres in rank order, each
// ligand where its model puts it; the native ligand last, where its file has it.
TEST(ViewRun, ClusterCentresPlacedAsTheirModels) {
    TempDir out;
    ASSERT_EQ(runOstrel(out.str(), scoredArgs(out.str(), {"-energy", "11", "-cluster", "fcc", "-native", native,
                                                          "-models", out.str()}))
                  .status,
              0);
    const std::string html = readFile(out.file(page));
    // fcc offers each cluster's best member: 28 of the centre 468's cluster, the native pose 1 of 188's.
    EXPECT_EQ(label(html, "show-0"), "cluster 1: conformation 28, 5 conformations");
    EXPECT_EQ(label(html, "show-1"), "cluster 2: conformation 1, 17 conformations");
    for (const int rank : {1, 2}) {
        SCOPED_TRACE(rank);
        const std::vector<std::string> shown = caPlaces(molecule(html, "show-" + std::to_string(rank - 1)));
        const std::vector<std::string> model =
            caPlaces(readFile(out.file("3hsy_A-3hsy_B_cluster_" + std::to_string(rank) + ".pdb")), 'B');
        ASSERT_EQ(shown.size(), 376u);
        EXPECT_EQ(shown, model);
    }
    EXPECT_EQ(caPlaces(molecule(html, "show-receptor")), caPlaces(readFile(OSTREL_EXAMPLES "/3hsy_A.pdb")));
    // 8 clusters, then the native.
    EXPECT_EQ(label(html, "show-8"), "native ligand");
    EXPECT_EQ(caPlaces(molecule(html, "show-8")), caPlaces(readFile(native)));
}

// Without -cluster, the best conformations by energy, lowest first; without
// -propensity the receptor is one grey.
TEST(ViewRun, BestByEnergyWithoutClusters) {
    TempDir out;
    ASSERT_EQ(runOstrel(out.str(), scoredArgs(out.str(), {"-energy", "11", "-native", native})).status, 0);
    const std::string html = readFile(out.file(page));
    // The scored example's lowest e_total values.
    std::vector<std::pair<double, int>> energies;
    std::istringstream in(readFile(OSTREL_EXAMPLES "/scored/docking.txt"));
    std::string line;
    std::getline(in, line);
    for (int conf; in >> conf;) {
        std::string field;
        for (int f = 2; f <= 10; ++f) in >> field;
        double e = 0;
        in >> e;
        energies.push_back({e, conf});
    }
    std::sort(energies.begin(), energies.end());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(
            label(html, "show-" + std::to_string(i))
                .rfind(std::to_string(i + 1) + ": conformation " + std::to_string(energies[i].second) + ", energy ", 0),
            0u);
    }
    EXPECT_EQ(label(html, "show-10"), "native ligand");
    EXPECT_NE(html.find("data-toggle=\"show-receptor\" data-colour=\"#b8b8b8\""), std::string::npos);
}

// fcc over fewer poses than its smallest cluster forms none: the view shows the
// best poses by energy, as without clustering, and says why.
TEST(ViewRun, NoClusterFormedShowsTheBestPoses) {
    TempDir out;
    ASSERT_EQ(runOstrel(out.str(), scoredArgs(out.str(), {"-energy", "11", "-top", "3", "-cluster", "fcc"})).status, 0);
    const std::string html = readFile(out.file(page));
    EXPECT_NE(html.find("No cluster formed. The receptor and the ligands of the 3 best conformations by energy"),
              std::string::npos);
    EXPECT_EQ(label(html, "show-0").rfind("1: conformation ", 0), 0u);
    EXPECT_FALSE(molecule(html, "show-2").empty());
}

// The library is read beside the binary, or from share/ostrel/ beside its bin/;
// where there is none the page says so and is otherwise the same.
TEST(ViewRun, TheLibraryBesideTheBinaryOrMissing) {
    const std::string built = test::fs::path(OSTREL_BINARY).parent_path() / "3Dmol-min.js";
    if (!test::fs::exists(built)) GTEST_SKIP() << "built without the viewer's library (no npm)";
    TempDir prefix;
    test::fs::create_directories(prefix.file("bin"));
    test::fs::copy_file(OSTREL_BINARY, prefix.file("bin/Ostrel"));
    TempDir bare, installed;
    const std::vector<std::string> extra = {"-energy", "11", "-propensity", "-range", "1-40"};
    ASSERT_EQ(runBinary(bare.str(), prefix.file("bin/Ostrel"), scoredArgs(bare.str(), extra)).status, 0);
    test::fs::create_directories(prefix.file("share/ostrel"));
    test::fs::copy_file(built, prefix.file("share/ostrel/3Dmol-min.js"));
    ASSERT_EQ(runBinary(installed.str(), prefix.file("bin/Ostrel"), scoredArgs(installed.str(), extra)).status, 0);

    const std::string missing = test::withoutCommandLine(readFile(bare.file(page)));
    const std::string inlined = test::withoutCommandLine(readFile(installed.file(page)));
    EXPECT_NE(missing.find("<p class=\"missing\">The 3D viewer is missing"), std::string::npos);
    EXPECT_EQ(inlined.find("class=\"missing\""), std::string::npos);
    EXPECT_NE(inlined.find(readFile(built).substr(0, 200)), std::string::npos);
    // Everything but the view's box and its scripts is the same.
    EXPECT_EQ(missing.substr(0, missing.find("<div id=\"view3d\"")),
              inlined.substr(0, inlined.find("<div id=\"view3d\"")));
    auto sections = [](const std::string& html) {
        const std::size_t from = html.find("<section id=\"propensity\">");
        return html.substr(from, html.find("<script>\n", from) - from);
    };
    EXPECT_EQ(sections(missing), sections(inlined));
}

}  // namespace
}  // namespace ostrel

namespace ostrel {
namespace {

// With -score the funnel has a twin, the score against the quality, below it
// on the page; without clusters the view shows the best conformations by score.
TEST(ViewRun, TheScoreLeadsTheViewAndHasItsFunnel) {
    TempDir out;
    ASSERT_EQ(runOstrel(out.str(), scoredArgs(out.str(), {"-native", native, "-score", "-range", "1-60"})).status, 0);
    std::vector<std::pair<double, int>> scores;
    std::istringstream in(readFile(out.file("3hsy_A-3hsy_B_scores.tsv")));
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] < '0' || line[0] > '9') continue;
        scores.push_back({std::stod(line.substr(line.rfind('\t') + 1)), std::stoi(line)});
    }
    ASSERT_EQ(scores.size(), 60u);
    std::sort(scores.begin(), scores.end());
    const std::string html = readFile(out.file(page));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(
            label(html, "show-" + std::to_string(i))
                .rfind(std::to_string(i + 1) + ": conformation " + std::to_string(scores[i].second) + ", score ", 0),
            0u);
    }
    const std::string funnel = readFile(out.file("3hsy_A-3hsy_B_score_funnel.svg"));
    EXPECT_NE(funnel.find(">score (lower is better)<"), std::string::npos);
    const std::size_t quality = html.find("<section id=\"quality\">");
    const std::size_t first = html.find("<svg xmlns", quality), second = html.find("<svg xmlns", first + 1);
    ASSERT_NE(second, std::string::npos);
    EXPECT_LT(second, html.find("</section>", quality));
    EXPECT_NE(html.find(">Score funnel of 3hsy_A", second), std::string::npos);
}

}  // namespace
}  // namespace ostrel
