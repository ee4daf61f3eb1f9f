// Runs of Ostrel-success: ranks from the per-pose rows (ties, poses without an
// energy or a score), clusters by their model, the same figures as the
// quality table's own summary on real runs (fcc offering its best member, rmsd its centre), counts per class, and the
// refusals.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <regex>
#include <thread>

#include "test_util.h"

namespace ostrel {
namespace {

using test::linesOf;
using test::readFile;
using test::RunResult;
using test::TempDir;
using test::writeFile;

// Runs the success tool on small hand-written tables and on the output of real runs, then checks
// the cells of success.tsv, the exit status or the exact error text. The tool starts inside a
// test's temporary folder, so files are named by relative paths and the expected messages quote
// them that way. readSuccess turns the result into maps, while summaryFigures reads the comment
// lines of a quality table under the same column names, so the two can be compared key by key. The
// last test starts the tool in the background instead, to signal it while it runs.
RunResult runSuccess(const std::string& cwd, const std::vector<std::string>& args) {
    return test::runBinary(cwd, OSTREL_SUCCESS_BINARY, args);
}

// success.tsv's case rows and set rows, each by its first field, as column -> value.
struct SuccessTable {
    // A case is named after its quality file, so a-b_quality.tsv gives the key a-b. Tests look
    // rows up with at(), which throws when a row or column is absent.
    std::map<std::string, std::map<std::string, std::string>> cases, sets;
};

SuccessTable readSuccess(const std::string& path) {
    SuccessTable table;
    std::vector<std::string> header;
    auto* rows = &table.cases;
    for (const std::string& line : linesOf(readFile(path))) {
        // This test has to come before the skip below, because the line that opens the set rows is
        // itself a comment line.
        if (line.rfind("# success:", 0) == 0) rows = &table.sets;
        if (line.empty() || line[0] == '#') continue;
        const std::vector<std::string> fields = test::tabFields(line);
        // Each of the two tables brings its own header, which replaces the earlier one, so cells
        // are stored under the right column names.
        if (fields[0] == "case" || fields[0] == "set") {
            header = fields;
            continue;
        }
        EXPECT_EQ(fields.size(), header.size()) << line;
        // A row of the wrong length is reported above, and the double bound then keeps the loop
        // inside both lists. The first field is stored as a cell too, which is why the expected
        // maps hold "case" or "set".
        for (std::size_t i = 0; i < fields.size() && i < header.size(); ++i) (*rows)[fields[0]][header[i]] = fields[i];
    }
    return table;
}

TEST(Success, RanksFromThePoseRows) {
    TempDir dir;
    // Energies tie between 2 and 3 (slot order decides), pose 4 has neither
    // energy nor score (ranked last), a summary line that disagrees is not read.
    writeFile(dir.file("a-b_quality.tsv"),
              "# native ligand: n.pdb\n"
              "conf\tenergy\tfnat\tcapri\tscore\n"
              "1\t-5.0000\t0\tincorrect\t3\n"
              "2\t-7.0000\t0.2\tacceptable\t1\n"
              "3\t-7.0000\t0.9\thigh\t2\n"
              "4\t\t0.4\tmedium\t\n"
              "5\t-1.0000\t0.4\tmedium\t0.5\n"
              "# first rank by energy: acceptable or better 9, medium or better 9, high 9\n");
    const RunResult run = runSuccess(dir.str(), {"-o", ".", "a-b_quality.tsv"});
    ASSERT_EQ(run.status, 0) << run.err;
    const SuccessTable table = readSuccess(dir.file("success.tsv"));
    // By energy the order is 2, 3, 1, 5, 4: pose 2 is acceptable at rank 1, and pose 3, being
    // high, also gives the first medium or better at rank 2. By score it is 5, 2, 3, 1, 4, so
    // medium comes at rank 1 and high at rank 3. Comparing the whole map also fixes which columns
    // exist and that the cluster cells stay blank without clusters.
    const std::map<std::string, std::string> expected = {{"case", "a-b"},
                                                         {"class", ""},
                                                         {"conformations", "5"},
                                                         {"energy_acceptable", "1"},
                                                         {"energy_medium", "2"},
                                                         {"energy_high", "2"},
                                                         {"score_acceptable", "1"},
                                                         {"score_medium", "1"},
                                                         {"score_high", "3"},
                                                         {"cluster_acceptable", ""},
                                                         {"cluster_medium", ""},
                                                         {"cluster_high", ""},
                                                         {"energy_top1", "acceptable"},
                                                         {"energy_top5", "high"},
                                                         {"energy_top10", "high"},
                                                         {"energy_top100", "high"},
                                                         {"score_top1", "medium"},
                                                         {"score_top5", "high"},
                                                         {"score_top10", "high"},
                                                         {"cluster_top1", ""},
                                                         {"cluster_top5", ""},
                                                         {"cluster_top10", ""}};
    EXPECT_EQ(table.cases.at("a-b"), expected);
    // A set's cell counts the cases with an acceptable or better pose within the top N. With no
    // cluster data the cells are blank, not 0.
    const std::map<std::string, std::string> all = {{"set", "all"},       {"cases", "1"},        {"energy_top1", "1"},
                                                    {"energy_top5", "1"}, {"energy_top10", "1"}, {"score_top1", "1"},
                                                    {"score_top5", "1"},  {"score_top10", "1"},  {"cluster_top1", ""},
                                                    {"cluster_top5", ""}, {"cluster_top10", ""}};
    EXPECT_EQ(table.sets.at("all"), all);
    // The page must hold the chart's SVG text unchanged, not a link to it.
    EXPECT_NE(readFile(dir.file("success.html")).find(readFile(dir.file("success.svg"))), std::string::npos);
}

TEST(Success, ScoresFromTheScoresTableBeside) {
    TempDir dir;
    writeFile(dir.file("a-b_quality.tsv"), "conf\tenergy\tcapri\n1\t-3\tincorrect\n2\t-2\tmedium\n3\t-1\thigh\n");
    // Pose 1 has no row: it ranks last.
    writeFile(dir.file("a-b_scores.tsv"),
              "# score: 1 energy (lower is better)\nconf\tenergy\tscore\n"
              "2\t-2\t-0.5\n3\t-1\t-9\n");
    const RunResult run = runSuccess(dir.str(), {"-o", ".", "a-b_quality.tsv"});
    ASSERT_EQ(run.status, 0) << run.err;
    const SuccessTable table = readSuccess(dir.file("success.tsv"));
    // The lowest score wins: pose 3 with -9 comes before pose 2 with -0.5, so the top score is
    // high. By energy pose 1 leads and is incorrect, which puts the first acceptable at rank 2 and
    // leaves the set's energy_top1 at 0.
    const auto& row = table.cases.at("a-b");
    EXPECT_EQ(row.at("score_acceptable"), "1");
    EXPECT_EQ(row.at("score_top1"), "high");
    EXPECT_EQ(row.at("energy_acceptable"), "2");
    EXPECT_EQ(table.sets.at("all").at("score_top1"), "1");
    EXPECT_EQ(table.sets.at("all").at("energy_top1"), "0");
}

TEST(Success, ClustersByTheirModelInRankOrder) {
    TempDir dir;
    writeFile(dir.file("a-b_quality.tsv"),
              "conf\tenergy\tcapri\tcluster\n"
              "1\t-9\tincorrect\t2\n"
              "2\t-8\tmedium\t1\n"
              "3\t-7\tincorrect\t1\n"
              "4\t-6\thigh\t2\n"
              "5\t-5\tincorrect\t\n");
    // Listed out of rank order; the model column wins over the centre.
    writeFile(dir.file("a-b_clusters.tsv"),
              "# method: fcc\n"
              "rank\tcluster\tsize\tcentre\tmodel\tmembers\n"
              "2\t1\t2\t1\t4\t1,4\n"
              "1\t2\t2\t3\t3\t3,2\n"
              "-\tunclustered\t1\t\t\t5\n");
    const RunResult run = runSuccess(dir.str(), {"-o", ".", "."});
    ASSERT_EQ(run.status, 0) << run.err;
    const SuccessTable table = readSuccess(dir.file("success.tsv"));
    // Rank 1 is cluster 2 with model 3, incorrect; rank 2 is cluster 1 with model 4, high. So each
    // threshold is first met at rank 2. Taking the rows as listed would make the top cluster high,
    // and taking the centre of cluster 1, pose 1, would find no hit at all. The unclustered row
    // has no rank and offers no model.
    const auto& row = table.cases.at("a-b");
    EXPECT_EQ(row.at("cluster_acceptable"), "2");
    EXPECT_EQ(row.at("cluster_medium"), "2");
    EXPECT_EQ(row.at("cluster_high"), "2");
    EXPECT_EQ(row.at("cluster_top1"), "incorrect");
    EXPECT_EQ(row.at("cluster_top5"), "high");
    EXPECT_EQ(row.at("energy_acceptable"), "2");
    EXPECT_EQ(row.at("energy_high"), "4");
    EXPECT_EQ(row.at("score_top1"), "");
}

// The figures of the quality table's own summary lines, for one ranking.
std::map<std::string, std::string> summaryFigures(const std::string& quality, const std::string& by,
                                                  const std::string& column) {
    std::map<std::string, std::string> figures;
    // Both patterns must match a whole line. A line such as "# top 10 by energy, best medium"
    // stores medium under energy_top10. The ranking text goes into the pattern as it stands, so a
    // group inside it must be non-capturing, or the numbers m[1] to m[3] would shift.
    const std::regex top("^# top (\\d+) " + by + ".*, best (\\w+)$");
    const std::regex first("^# first rank " + by +
                           ".*: acceptable or better (\\w+), medium or better (\\w+), high (\\w+)$");
    std::smatch m;
    for (const std::string& line : linesOf(readFile(quality))) {
        if (std::regex_match(line, m, top)) figures[column + "_top" + m[1].str()] = m[2];
        if (std::regex_match(line, m, first)) {
            figures[column + "_acceptable"] = m[1];
            figures[column + "_medium"] = m[2];
            figures[column + "_high"] = m[3];
        }
    }
    return figures;
}

TEST(Success, AgreesWithTheQualitySummaryOfRealRuns) {
    TempDir dir;
    struct Run {
        std::string name;
        std::vector<std::string> args;
    };
    const std::string zdock = std::string(OSTREL_EXAMPLES) + "/zdock";
    const std::vector<Run> runs = {
        {"fcc",
         {"-dockingFile", std::string(OSTREL_EXAMPLES) + "/scored/docking.txt", "-pdbDir", OSTREL_EXAMPLES, "-rec",
          "3hsy_A", "-lig", "3hsy_B", "-energy", "11", "-native",
          std::string(OSTREL_EXAMPLES) + "/scored/3hsy_B_native.pdb", "-cluster", "fcc"}},
        {"zdock",
         {"-zdock", zdock + "/1CGI.zd3.0.2.fg.fixed.out", "-pdbDir", zdock, "-rec", "1CGI_r_u", "-lig", "1CGI_l_u",
          "-top", "1000", "-native", zdock + "/1CGI_l_u.pdb", "-cluster", "rmsd"}},
    };
    for (const Run& one : runs) {
        std::filesystem::create_directories(dir.file(one.name));
        std::vector<std::string> args = one.args;
        args.insert(args.end(), {"-o", dir.file(one.name), "-format", "table", "-p", "2"});
        const RunResult ran = test::runOstrel(dir.str(), args);
        ASSERT_EQ(ran.status, 0) << ran.err;
    }
    // Both folders go into one call, so one success.tsv holds a row for each run.
    const RunResult run = runSuccess(dir.str(), {"-o", ".", "fcc", "zdock"});
    ASSERT_EQ(run.status, 0) << run.err;
    const SuccessTable table = readSuccess(dir.file("success.tsv"));
    for (const auto& [name, stem] : {std::pair<std::string, std::string>{"fcc", "3hsy_A-3hsy_B"},
                                     std::pair<std::string, std::string>{"zdock", "1CGI_r_u-1CGI_l_u"}}) {
        const std::string quality = dir.file(name + "/" + stem + "_quality.tsv");
        const auto& row = table.cases.at(stem);
        for (const auto& [by, column] : {std::pair<std::string, std::string>{"by energy", "energy"},
                                         std::pair<std::string, std::string>{"cluster", "cluster"}}) {
            const std::map<std::string, std::string> figures =
                summaryFigures(quality, by == "cluster" ? "(?:cluster|by cluster)" : by, column);
            // The loop below would pass on an empty map, so the number of figures is checked
            // first. Energy needs four top lines (1, 5, 10, 100) and three first ranks; clusters
            // need three of each.
            ASSERT_GE(figures.size(), by == "cluster" ? 6u : 7u) << quality;
            for (const auto& [key, value] : figures) EXPECT_EQ(row.at(key), value) << stem << " " << key;
        }
    }
    // A fixed figure besides the comparison, which alone would still pass if both programs changed
    // in the same way.
    EXPECT_EQ(table.cases.at("1CGI_r_u-1CGI_l_u").at("energy_acceptable"), "19");
}

TEST(Success, CountsPerClassLabel) {
    TempDir dir;
    const std::string head = "conf\tenergy\tcapri\n";
    writeFile(dir.file("a-x_quality.tsv"), head + "1\t-2\tincorrect\n2\t-1\tacceptable\n");
    writeFile(dir.file("b-x_quality.tsv"), head + "1\t-2\thigh\n");
    writeFile(dir.file("c-x_quality.tsv"), head + "1\t-2\tincorrect\n");
    // The label for zz has no quality table and must not add a case to rigid. c-x has no label,
    // which gives the warning and a blank class. The atoms column is extra and changes nothing.
    writeFile(dir.file("classes.tsv"), "case\tclass\tatoms\na-x\trigid\t10\nb-x\tdifficult\t9\nzz\trigid\t1\n");
    const RunResult run = runSuccess(dir.str(), {"-o", ".", "-classes", "classes.tsv", "."});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "1 of 3 cases have no class in classes.tsv\n");
    const SuccessTable table = readSuccess(dir.file("success.tsv"));
    EXPECT_EQ(table.cases.at("a-x").at("class"), "rigid");
    EXPECT_EQ(table.cases.at("c-x").at("class"), "");
    // The figures are cases, energy_top1 and energy_top5. a-x has its acceptable pose at rank 2,
    // so it counts in the top 5 alone; b-x counts in both and c-x in neither. That makes 1 and 2
    // of 3 for all.
    const std::vector<std::pair<std::string, std::vector<std::string>>> expected = {
        {"all", {"3", "1", "2"}}, {"rigid", {"1", "0", "1"}}, {"difficult", {"1", "1", "1"}}};
    // Equal sizes mean that the case without a label gets no set of its own.
    ASSERT_EQ(table.sets.size(), expected.size());
    for (const auto& [set, figures] : expected) {
        EXPECT_EQ(table.sets.at(set).at("cases"), figures[0]) << set;
        EXPECT_EQ(table.sets.at(set).at("energy_top1"), figures[1]) << set;
        EXPECT_EQ(table.sets.at(set).at("energy_top5"), figures[2]) << set;
    }
    // Sets in the order their labels first appear: all, rigid, difficult.
    const std::string text = readFile(dir.file("success.tsv"));
    // The order is checked in the raw text because the map sorts its keys.
    EXPECT_LT(text.find("\nrigid\t"), text.find("\ndifficult\t"));
}

TEST(Success, RefusesWhatItCannotRead) {
    TempDir dir;
    writeFile(dir.file("ok-x_quality.tsv"), "conf\tenergy\tcapri\n1\t-1\thigh\n");
    writeFile(dir.file("bad-class_quality.tsv"), "conf\tenergy\tcapri\n1\t-1\tgood\n");
    writeFile(dir.file("no-capri_quality.tsv"), "conf\tenergy\tdockq\n1\t-1\t0.5\n");
    writeFile(dir.file("short-x_quality.tsv"), "conf\tenergy\tcapri\n1\t-1\n");
    writeFile(dir.file("lonely-x_quality.tsv"), "conf\tenergy\tcapri\tcluster\n1\t-1\thigh\t1\n");
    std::filesystem::create_directories(dir.file("copy"));
    writeFile(dir.file("copy/ok-x_quality.tsv"), "conf\tenergy\tcapri\n1\t-1\thigh\n");
    std::filesystem::create_directories(dir.file("empty"));
    const struct {
        std::vector<std::string> args;
        int status;
        std::string err;
    } cases[] = {
        {{"-o", ".", "bad-class_quality.tsv"},
         1,
         "bad-class_quality.tsv:2: CAPRI class \"good\" is none of high, medium, acceptable, incorrect\n"},
        {{"-o", ".", "no-capri_quality.tsv"},
         1,
         "no-capri_quality.tsv:1: expected the quality header (conf, energy, ..., capri)\n"},
        {{"-o", ".", "short-x_quality.tsv"}, 1, "short-x_quality.tsv:2: expected 3 fields, found 2\n"},
        {{"-o", ".", "lonely-x_quality.tsv"},
         1,
         "lonely-x_clusters.tsv: no such file: the quality table beside it has a cluster column\n"},
        {{"-o", ".", "ok-x_quality.tsv", "copy"},
         1,
         "copy/ok-x_quality.tsv: a second quality table of the case ok-x\n"},
        {{"-o", ".", "empty"}, 1, "empty: no *_quality.tsv in this folder\n"},
        {{"-o", ".", "missing_quality.tsv"}, 1, "No such file : missing_quality.tsv\n"},
        {{"-o", "nowhere", "ok-x_quality.tsv"}, 1, "Cannot write to nowhere: No such file or directory\n"},
    };
    for (const auto& c : cases) {
        const RunResult run = runSuccess(dir.str(), c.args);
        EXPECT_EQ(run.status, c.status) << c.args.back();
        EXPECT_EQ(run.err, c.err) << c.args.back();
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("success.tsv")));
    // A wrong option ends with status 2, unlike the status 1 of the refusals above. Just the start
    // of the message is compared, since the usage text goes on after it.
    const RunResult typo = runSuccess(dir.str(), {"-o", ".", "-clases", "c.tsv", "ok-x_quality.tsv"});
    EXPECT_EQ(typo.status, 2);
    EXPECT_EQ(typo.err.rfind("Unknown option -clases\nUsage: Ostrel-success", 0), 0u) << typo.err;
}

// Stopped by SIGINT while it waits on its classes file (a FIFO, so that the
// signal comes at a known point), it says so and writes nothing, as Ostrel does.
TEST(Success, StopsAtASignalAndWritesNothing) {
    // The tool's captured output gets a folder of its own, so that the listing at the end shows
    // only what is in the working folder.
    TempDir dir, capture;
    writeFile(dir.file("ok-x_quality.tsv"), "conf\tenergy\tcapri\n1\t-1\thigh\n");
    ASSERT_EQ(::mkfifo(dir.file("classes.tsv").c_str(), 0600), 0);
    const pid_t pid = test::startBinary(OSTREL_SUCCESS_BINARY, dir.str(),
                                        {"-o", ".", "-classes", "classes.tsv", "ok-x_quality.tsv"}, capture);
    ASSERT_GT(pid, 0);
    // A writer's non-blocking open succeeds only once the tool has the FIFO open to read.
    int fd = -1;
    // Up to 1000 tries, 10 ms apart, give the tool about ten seconds to open the FIFO. A blocking
    // open could hang the test for good if the tool ended before reading.
    for (int i = 0; i < 1000 && fd < 0; ++i) {
        fd = ::open(dir.file("classes.tsv").c_str(), O_WRONLY | O_NONBLOCK);
        if (fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The assertion below leaves the test at once, so a tool that never opened the FIFO is killed
    // first and does not outlive it.
    if (fd < 0) ::kill(pid, SIGKILL);
    ASSERT_GE(fd, 0);
    ::kill(pid, SIGINT);
    // The signal is sent before these rows. They are valid, so a tool that ignored it could go on
    // to write its results, and the status and folder listing would show that.
    const std::string classes = "case\tclass\nok-x\trigid\n";
    EXPECT_EQ(::write(fd, classes.data(), classes.size()), static_cast<ssize_t>(classes.size()));
    ::close(fd);
    // The write end is closed by now; otherwise a tool still reading would wait for more rows, and
    // this call would wait for the tool.
    const RunResult run = test::finishOstrel(pid, capture);
    EXPECT_EQ(run.status, 128 + SIGINT) << run.err;
    EXPECT_EQ(run.err, "Interrupted by SIGINT\n");
    EXPECT_EQ(test::listDir(dir.str()), (std::vector<std::string>{"classes.tsv", "ok-x_quality.tsv"}));
}

}  // namespace
}  // namespace ostrel
