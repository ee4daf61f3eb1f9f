// Without a native, a clustered run's picture: each of the best clusters'
// members by energy against its rank, its model ringed, its size below.
#include <gtest/gtest.h>

#include <sstream>

#include "e2e/scored_run.h"
#include "test_util.h"

namespace ostrel {
namespace {

using test::readFile;
using test::runOstrel;
using test::scoredArgs;
using test::TempDir;

std::size_t occurrences(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(ClusterPictureRun, MembersAndModelsOfEveryClusterWithoutANative) {
    TempDir out;
    ASSERT_EQ(runOstrel(out.str(), scoredArgs(out.str(), {"-energy", "11", "-cluster", "fcc"})).status, 0);
    const std::string svg = readFile(out.file("3hsy_A-3hsy_B_clusters.svg"));
    // One dot per member, one ring and one bar per cluster, as the cluster table has them.
    std::istringstream table(readFile(out.file("3hsy_A-3hsy_B_clusters.tsv")));
    std::size_t clusters = 0, members = 0;
    for (std::string line; std::getline(table, line);) {
        if (line.empty() || line[0] < '0' || line[0] > '9') continue;  // not the head, not the unclustered
        ++clusters;
        members += static_cast<std::size_t>(std::count(line.begin(), line.end(), ',') + 1);
    }
    ASSERT_GT(clusters, 1u);
    EXPECT_EQ(occurrences(svg, "a2.60 2.60 0 1 0 5.20 0") - 1, members);  // and the legend's dot
    EXPECT_EQ(occurrences(svg, "stroke=\"#000000\" stroke-width=\"1.2\"/>") - 1, clusters);
    EXPECT_EQ(occurrences(svg, "fill=\"#7fa7cf\""), clusters);
    EXPECT_NE(svg.find(">energy (field 11)<"), std::string::npos);
    // The report page shows it in the clusters' section.
    const std::string html = readFile(out.file("3hsy_A-3hsy_B_report.html"));
    const std::size_t section = html.find("<section id=\"clusters\">");
    ASSERT_NE(section, std::string::npos);
    EXPECT_NE(html.find("<svg xmlns", section), std::string::npos);

    // With a native the funnel is the run's picture, and the clusters' picture is not written.
    TempDir measured;
    ASSERT_EQ(runOstrel(measured.str(), scoredArgs(measured.str(), {"-energy", "11", "-cluster", "fcc", "-native",
                                                                    OSTREL_EXAMPLES "/scored/3hsy_B_native.pdb"}))
                  .status,
              0);
    EXPECT_FALSE(test::fs::exists(measured.file("3hsy_A-3hsy_B_clusters.svg")));
    EXPECT_TRUE(test::fs::exists(measured.file("3hsy_A-3hsy_B_funnel.svg")));
}

}  // namespace
}  // namespace ostrel
