// What -propensity costs on top of a -format table run, on the bundled benchmark
// pair (PDB 3O21, 20,000 conformations), with 1 and 8 worker threads.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include "analysis/analyses.h"
#include "io/docking_io.h"
#include "io/pdb_io.h"
#include "run/run.h"

namespace {

using namespace ostrel;
namespace fs = std::filesystem;

struct BenchPair {
    docking_results dock = getDataForComplex(OSTREL_BENCH_DATA "/docking.txt");
    pdb_values rec = readPDB(OSTREL_BENCH_DATA, "3o21_ABC");
    pdb_values lig = readPDB(OSTREL_BENCH_DATA, "3o21_D");
};

const BenchPair& pair() {
    static const BenchPair p;
    return p;
}

struct OutputDir {
    fs::path path = fs::temp_directory_path() / ("ostrel-bench-" + std::to_string(std::random_device{}()));
    OutputDir() { fs::create_directories(path); }
    ~OutputDir() { fs::remove_all(path); }
};

// state.range(0): threads; state.range(1): 1 with -propensity.
void BM_TableRun(benchmark::State& state) {
    const BenchPair& p = pair();
    for (auto _ : state) {
        OutputDir out;
        RunSettings s;
        s.dockingFile = OSTREL_BENCH_DATA "/docking.txt";
        s.pdbDir = OSTREL_BENCH_DATA;
        s.receptor = "3o21_ABC";
        s.ligand = "3o21_D";
        s.outputDir = out.path.string();
        s.nbThreads = static_cast<std::int32_t>(state.range(0));
        s.format = OutputFormat::table;
        s.propensity = state.range(1) != 0;
        // Inside the timing: the analysis re-reads both structure files and builds its index.
        const auto analyses = makeAnalyses(s, p.rec, p.lig);
        runConformations(s, p.dock, p.rec, p.lig, selectConformations(s, p.dock), analyses);
    }
    state.counters["conformations"] = p.dock.nbConf;
}
BENCHMARK(BM_TableRun)
    ->ArgNames({"p", "propensity"})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({8, 0})
    ->Args({8, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

}  // namespace
BENCHMARK_MAIN();
