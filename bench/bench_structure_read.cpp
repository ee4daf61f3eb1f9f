// Reading a structure in each form: the bench receptor as PDB, PDB.gz, mmCIF
// (written by the project's writer through gemmi) and mmCIF.gz, and an
// mmCIF-only structure of 108,528 atoms (12 copies of it, chains A1 to L1).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_util.h"
#include "gzip_util.h"
#include "io/file_io.h"
#include "io/mmcif_io.h"
#include "io/replicated_structure.h"
#include "io/structure_io.h"

namespace {

using namespace ostrel;

struct Files {
    bench::OutputDir dir;
    std::vector<std::string> paths;  // PDB, PDB.gz, mmCIF, mmCIF.gz, the large mmCIF
    Files() {
        const std::string pdbText = LineReader::openFile(OSTREL_BENCH_DATA "/3o21_ABC.pdb").readAll();
        const Structure rec = readStructure(OSTREL_BENCH_DATA, "3o21_ABC");
        const std::string cifText = formatMmcif(rec, "3o21_ABC");
        const std::string letters = "ABCDEFGHIJKL";
        const Structure large = test::replicated(
            rec, test::gridOfCopies(
                     12, 150.0f, [&](int k) { return std::string(1, letters[static_cast<std::size_t>(k)]) + "1"; },
                     [](int) { return 0; }));
        const std::pair<const char*, std::string> files[] = {{"r.pdb", pdbText},
                                                             {"r.pdb.gz", test::gzipped(pdbText)},
                                                             {"r.cif", cifText},
                                                             {"r.cif.gz", test::gzipped(cifText)},
                                                             {"large.cif", formatMmcif(large, "large")}};
        for (const auto& [name, content] : files) {
            paths.push_back((dir.path / name).string());
            writeWholeFile(paths.back(), content);
        }
    }
};

const Files& files() {
    static const Files f;
    return f;
}

// Arg: 0 PDB, 1 PDB.gz, 2 mmCIF, 3 mmCIF.gz, 4 the large mmCIF.
void BM_ReadStructure(benchmark::State& state) {
    const std::string& path = files().paths[static_cast<std::size_t>(state.range(0))];
    std::int64_t atoms = 0;
    for (auto _ : state) {
        const Structure pdb = readStructure(path);
        atoms = pdb.nbAtom;
        benchmark::DoNotOptimize(pdb.centerX);
    }
    state.counters["atoms"] = static_cast<double>(atoms);
}
BENCHMARK(BM_ReadStructure)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

}  // namespace
