#include <gtest/gtest.h>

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

TEST(ExactOutputs, BenchPairAsBeforeOnOneAndEightThreads) {
    for (const char* threads : {"1", "8"}) {
        SCOPED_TRACE(threads);
        test::TempDir out;
        auto run = [&](const std::string& option, const std::string& value) {
            return test::runOstrel(out.str(), {"-dockingFile", OSTREL_BENCH_DATA "/docking.txt", "-pdbDir",
                                               OSTREL_BENCH_DATA, "-rec", "3o21_ABC", "-lig", "3o21_D", "-o", out.str(),
                                               "-p", threads, option, value});
        };
        const test::RunResult table = run("-format", "table");
        ASSERT_EQ(table.status, 0) << table.err;
        test::Digest t;
        t.add(test::readFile(out.file("3o21_ABC-3o21_D_interface.tsv")));
        EXPECT_EQ(t.hex(), benchTable);

        const test::RunResult files = run("-range", "5000-5999");
        ASSERT_EQ(files.status, 0) << files.err;
        test::Digest f;
        for (int n = 5000; n <= 5999; ++n) {
            for (const char* side : {"lig", "rec"}) {
                const std::string name = "3o21_ABC-3o21_D_" + std::string(side) + "_" + std::to_string(n) + "_dockinter.txt";
                f.add(name);
                f.add("\n");
                f.add(test::readFile(out.file(name)));
            }
        }
        EXPECT_EQ(f.hex(), benchFiles5000to5999);
    }
}

}  // namespace
}  // namespace ostrel
