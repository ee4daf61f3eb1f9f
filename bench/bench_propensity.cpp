// What -propensity costs on top of a -format table run, on the bundled benchmark
// pair (PDB 3O21, 20,000 conformations), with 1 and 8 worker threads.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_util.h"
#include "analysis/analyses.h"
#include "core/allocate.h"
#include "geometry/rotation.h"
#include "io/docking_io.h"
#include "io/pdb_io.h"
#include "io/structure_io.h"
#include "run/run.h"
#include "search/interface.h"
#include "search/ligand_contacts.h"

namespace {

using namespace ostrel;

struct BenchPair {
    docking_results dock = getDataForComplex(OSTREL_BENCH_DATA "/docking.txt");
    pdb_values rec = readPDB(OSTREL_BENCH_DATA, "3o21_ABC");
    pdb_values lig = readPDB(OSTREL_BENCH_DATA, "3o21_D");
};

const BenchPair& pair() {
    static const BenchPair p;
    return p;
}


// state.range(0): threads; state.range(1): 1 with -propensity.
void BM_TableRun(benchmark::State& state) {
    const BenchPair& p = pair();
    for (auto _ : state) {
        const bench::OutputDir out;
        RunSettings s = bench::benchSettings(out, static_cast<int>(state.range(0)));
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

// The ligand side alone, per conformation: what -propensity adds to the search
// for each pose, on the first 500 slots as the run leaves them (placed ligand,
// receptor interface, the ligand spheres of the search).
void BM_LigandSide(benchmark::State& state) {
    const BenchPair& p = pair();
    const float cutoff = 10.0f;
    const InterfaceIndex index = makeInterfaceIndex(p.rec, p.lig, cutoff);
    InterfaceWork work = makeInterfaceWork(p.rec);
    float ra = 0, rb = 0, rg = 0;
    getAnglesFromCA1andCA5_quill(p.lig, ra, rb, rg);
    struct Placed {
        pdb_values lig;
        SphereSet spheres;
        std::vector<std::int32_t> interface;
        std::vector<std::uint8_t> known;
    };
    std::vector<Placed> poses;
    for (std::int32_t n = 1; n <= 500 && n < p.dock.nbConf; ++n) {
        Placed one{allocate_placedCopy(p.lig), {}, {}, {}};
        rotate_quill(p.lig, p.rec, poseOf(p.dock, n, ra, rb, rg), one.lig);
        findInterface(p.rec, &index, one.lig, work, cutoff);
        one.spheres = *placedLigandSpheres(work);
        for (std::size_t r = 0; r < work.recResidues.size(); ++r) {
            if (work.recResidues[r].isCandidate == 1) one.interface.push_back(static_cast<std::int32_t>(r));
        }
        for (const residue& res : one.lig.residues) one.known.push_back(res.isCandidate == 1 ? 1 : 0);
        poses.push_back(std::move(one));
    }
    LigandContactScratch scratch;
    std::vector<std::uint8_t> mark;
    std::int64_t found = 0;
    for (auto _ : state) {
        for (const Placed& one : poses) {
            mark = one.known;
            ligandResiduesInContact(p.rec, index.contacts.spheres, one.interface, one.lig, one.spheres, cutoff, mark,
                                    scratch);
            found += mark[0];
        }
    }
    benchmark::DoNotOptimize(found);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(poses.size()));
    state.counters["per_conformation"] = benchmark::Counter(
        static_cast<double>(state.iterations() * static_cast<std::int64_t>(poses.size())),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LigandSide)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
