// Quality against the native complex on the benchmark pair: the cost of one
// pose's measures, and a whole run with -native against the same run without.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "bench_util.h"
#include "analysis/analyses.h"
#include "analysis/atom_locations.h"
#include "quality/quality.h"
#include "quality/quality_reference.h"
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
    DockingResults dock = getDataForComplex(OSTREL_BENCH_DATA "/docking.txt");
    Structure rec = readStructure(OSTREL_BENCH_DATA, "3o21_ABC");
    Structure lig = readStructure(OSTREL_BENCH_DATA, "3o21_D");
    QualityReference ref = [this] {
        LineReader lines = LineReader::openFile(nativeFile);
        const Structure native = parsePDB(lines);
        const AtomMask recAtoms = heavyAtomsOneLocation(rec), ligAtoms = heavyAtomsOneLocation(lig),
                       nativeAtoms = heavyAtomsOneLocation(native);
        return makeQualityReference({rec, recAtoms, "3o21_ABC.pdb"}, {lig, ligAtoms, "3o21_D.pdb"},
                                    {native, nativeAtoms, nativeFile});
    }();
    std::vector<Structure> sample;  // the placed ligands of slots 1..500

    QualityData() {
        float ra = 0, rb = 0, rg = 0;
        referenceAngles(lig, ra, rb, rg);
        for (std::int32_t n = 1; n <= 500; ++n) {
            Structure placed = allocate_pdb(lig.nbRes);
            placeLigand(lig, rec, poseOf(dock, n, ra, rb, rg), placed);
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
        for (const Structure& placed : d.sample) benchmark::DoNotOptimize(measurePose(d.ref, placed, work).dockq);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(d.sample.size()));
}
BENCHMARK(BM_QualityPerPose)->Unit(benchmark::kMicrosecond);

// A -format table run with -p 1 over every slot, then the same with -native,
// one after the other in each iteration: the ratio is the figure to watch.
void BM_QualityRunOverTableRun(benchmark::State& state) {
    const QualityData& d = qualityData();
    double table = 0, quality = 0;
    for (auto _ : state) {
        const bench::OutputDir out;
        RunSettings s = bench::benchSettings(out, 1);
        s.format = OutputFormat::table;
        table += bench::runSeconds(s, d.dock, d.rec, d.lig);
        s.nativeFile = nativeFile;
        quality += bench::runSeconds(s, d.dock, d.rec, d.lig);
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["table_ms"] = 1000 * table / runs;
    state.counters["quality_ms"] = 1000 * quality / runs;
    state.counters["ratio"] = quality / table;
    state.counters["added_us_per_pose"] = 1e6 * (quality - table) / runs / d.dock.nbConf;
}
BENCHMARK(BM_QualityRunOverTableRun)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
