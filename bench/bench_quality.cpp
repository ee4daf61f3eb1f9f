// Quality against the native complex on the benchmark pair: the cost of one
// pose's measures, and a whole run with -native against the same run without.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "bench_util.h"
#include "analysis/analyses.h"
#include "analysis/atom_locations.h"
#include "analysis/quality.h"
#include "analysis/quality_reference.h"
#include "core/allocate.h"
#include "geometry/rotation.h"
#include "io/docking_io.h"
#include "io/pdb_io.h"
#include "io/structure_io.h"
#include "run/run.h"

namespace {

using namespace ostrel;

const std::string nativeFile = OSTREL_BENCH_DATA "/3o21_D_native.pdb";

struct QualityData {
    docking_results dock = getDataForComplex(OSTREL_BENCH_DATA "/docking.txt");
    pdb_values rec = readPDB(OSTREL_BENCH_DATA, "3o21_ABC");
    pdb_values lig = readPDB(OSTREL_BENCH_DATA, "3o21_D");
    QualityReference ref = [this] {
        LineReader lines = LineReader::openFile(nativeFile);
        const pdb_values native = parsePDB(lines);
        const AtomMask recAtoms = heavyAtomsOneLocation(rec), ligAtoms = heavyAtomsOneLocation(lig),
                       nativeAtoms = heavyAtomsOneLocation(native);
        return makeQualityReference({rec, recAtoms, "3o21_ABC.pdb"}, {lig, ligAtoms, "3o21_D.pdb"},
                                    {native, nativeAtoms, nativeFile});
    }();
    std::vector<pdb_values> sample;  // the placed ligands of slots 1..500

    QualityData() {
        float ra = 0, rb = 0, rg = 0;
        getAnglesFromCA1andCA5_quill(lig, ra, rb, rg);
        for (std::int32_t n = 1; n <= 500; ++n) {
            pdb_values placed = allocate_pdb(lig.nbRes);
            rotate_quill(lig, rec, poseOf(dock, n, ra, rb, rg), placed);
            sample.push_back(std::move(placed));
        }
    }
};

const QualityData& qualityData() {
    static const QualityData d;
    return d;
}

// Every measure of one pose: contacts, LRMSD, iRMSD, DockQ, class.
void BM_QualityPerPose(benchmark::State& state) {
    const QualityData& d = qualityData();
    QualityWork work = makeQualityWork(d.ref);
    for (auto _ : state) {
        for (const pdb_values& placed : d.sample) benchmark::DoNotOptimize(measurePose(d.ref, placed, work).dockq);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(d.sample.size()));
}
BENCHMARK(BM_QualityPerPose)->Unit(benchmark::kMicrosecond);

double runSeconds(const RunSettings& s, const QualityData& d) {
    const auto start = std::chrono::steady_clock::now();
    const auto analyses = makeAnalyses(s, d.rec, d.lig);
    runConformations(s, d.dock, d.rec, d.lig, selectConformations(s, d.dock), analyses);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A -format table run with -p 1 over every slot, then the same with -native,
// one after the other in each iteration: the ratio is the figure to watch.
void BM_QualityRunOverTableRun(benchmark::State& state) {
    const QualityData& d = qualityData();
    double table = 0, quality = 0;
    for (auto _ : state) {
        const bench::OutputDir out;
        RunSettings s = bench::benchSettings(out, 1);
        s.format = OutputFormat::table;
        table += runSeconds(s, d);
        s.nativeFile = nativeFile;
        quality += runSeconds(s, d);
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["table_ms"] = 1000 * table / runs;
    state.counters["quality_ms"] = 1000 * quality / runs;
    state.counters["ratio"] = quality / table;
    state.counters["added_us_per_pose"] = 1e6 * (quality - table) / runs / d.dock.nbConf;
}
BENCHMARK(BM_QualityRunOverTableRun)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
