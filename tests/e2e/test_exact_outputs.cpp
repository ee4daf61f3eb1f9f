#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "digest.h"
#include "test_util.h"

namespace ostrel {
namespace {

// Digests of the bench pair's outputs as the pruning path wrote them before the
// direct search existed: the table of all 20,001 slots, and the interface files
// of slots 5000 to 5999 (each name, a line feed, then the contents, slot by slot,
// ligand before receptor).
constexpr const char* benchTable = "1c44a5bfa86e7ef6";
constexpr const char* benchFiles5000to5999 = "997c7592bab24817";

// The same outputs' digests by block (exact_outputs_blocks.txt): where a failing
// run first differs. "table" holds the table's blocks of 64 lines in order;
// "lig 5000" and the like one interface file's.
constexpr std::size_t tableBlock = 64;

std::map<std::string, std::vector<std::string>> goldenBlocks() {
    std::ifstream file(OSTREL_TESTS_DIR "/e2e/exact_outputs_blocks.txt");
    std::map<std::string, std::vector<std::string>> golden;
    for (std::string line; std::getline(file, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string kind, number, hex;
        fields >> kind >> number >> hex;
        golden[kind == "table" ? kind : kind + " " + number].push_back(hex);
    }
    return golden;
}

// Two and three threads too: the docking file is then read in pieces cut at
// other lines, and the workers take other chunks.
TEST(ExactOutputs, BenchPairAsBeforeOnOneToEightThreads) {
    const std::map<std::string, std::vector<std::string>> golden = goldenBlocks();
    ASSERT_EQ(golden.count("table"), 1u);
    for (const char* threads : {"1", "2", "3", "8"}) {
        SCOPED_TRACE(threads);
        test::TempDir out;
        auto run = [&](const std::string& option, const std::string& value) {
            return test::runOstrel(
                out.str(), {"-dockingFile", OSTREL_BENCH_DATA "/docking.txt", "-pdbDir", OSTREL_BENCH_DATA, "-rec",
                            "3o21_ABC", "-lig", "3o21_D", "-o", out.str(), "-p", threads, option, value});
        };
        const test::RunResult table = run("-format", "table");
        ASSERT_EQ(table.status, 0) << table.err;
        const std::string tableText = test::readFile(out.file("3o21_ABC-3o21_D_interface.tsv"));
        const std::string tableDigest = test::digestOf(tableText);
        EXPECT_EQ(tableDigest, benchTable)
            << (tableDigest == benchTable ? ""
                                          : test::firstDifferingLines("3o21_ABC-3o21_D_interface.tsv", tableText,
                                                                      golden.at("table"), tableBlock));

        const test::RunResult files = run("-range", "5000-5999");
        ASSERT_EQ(files.status, 0) << files.err;
        test::Digest f;
        std::string firstDifference;
        for (int n = 5000; n <= 5999; ++n) {
            for (const char* side : {"lig", "rec"}) {
                const std::string name =
                    "3o21_ABC-3o21_D_" + std::string(side) + "_" + std::to_string(n) + "_dockinter.txt";
                const std::string text = test::readFile(out.file(name));
                f.add(name);
                f.add("\n");
                f.add(text);
                const auto blocks = golden.find(std::string(side) + " " + std::to_string(n));
                if (firstDifference.empty() && blocks != golden.end()) {
                    firstDifference = test::firstDifferingLines(name, text, blocks->second, 1u << 20);
                }
            }
        }
        EXPECT_EQ(f.hex(), benchFiles5000to5999) << firstDifference;
    }
}

// What a failing digest test says: the first block of lines that differs.
TEST(ExactOutputs, TheFirstDifferingLinesAreNamed) {
    const std::string golden = "a\nb\nc\nd\ne\n";
    const std::vector<std::string> blocks = {test::digestOf("a\nb\n"), test::digestOf("c\nd\n"), test::digestOf("e\n")};
    const struct {
        const char* text;
        const char* said;
    } cases[] = {
        {"a\nb\nc\nD\ne\n", "t: lines 3-4 differ from the golden ones; they now read:\nc\nD\n"},
        {"a\nb\nc\nd\ne", "t: lines 5-5 differ from the golden ones; they now read:\ne"},
        {"a\nb\nc\nd\ne\nf\n", "t: lines 5-6 differ from the golden ones; they now read:\ne\nf\n"},
        {"a\nb\nc\nd\ne\n", ""},
        {"a\nb\n", "t: ends at line 2, before the golden ones"},
    };
    EXPECT_EQ(test::firstDifferingLines("t", golden, blocks, 2), "");
    EXPECT_EQ(test::firstDifferingLines("t", "a\nb\nc\n", {blocks[0]}, 2),
              "t: lines from 3 are beyond the golden ones:\nc\n");
    for (const auto& c : cases) EXPECT_EQ(test::firstDifferingLines("t", c.text, blocks, 2), c.said) << c.text;
}

}  // namespace
}  // namespace ostrel
