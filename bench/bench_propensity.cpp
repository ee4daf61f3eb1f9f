// What -propensity costs on top of a -format table run, on the bundled benchmark
// pair (PDB 3O21, 20,000 conformations), with 1 and 8 worker threads.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "bench_util.h"
#include "analysis/analyses.h"
#include "contacts/pose_contacts.h"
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
    DockingResults dock = getDataForComplex(OSTREL_BENCH_DATA "/docking.txt");
    Structure rec = readStructure(OSTREL_BENCH_DATA, "3o21_ABC");
    Structure lig = readStructure(OSTREL_BENCH_DATA, "3o21_D");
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

// state.range(0): threads. The table run, then the same with -propensity, side
// by side in every iteration: the ratio is the figure to watch.
void BM_PropensityOverTable(benchmark::State& state) {
    const BenchPair& p = pair();
    double table = 0, propensity = 0;
    for (auto _ : state) {
        const bench::OutputDir out;
        RunSettings s = bench::benchSettings(out, static_cast<int>(state.range(0)));
        s.format = OutputFormat::table;
        table += bench::runSeconds(s, p.dock, p.rec, p.lig);
        s.propensity = true;
        propensity += bench::runSeconds(s, p.dock, p.rec, p.lig);
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["table_ms"] = 1000 * table / runs;
    state.counters["propensity_ms"] = 1000 * propensity / runs;
    state.counters["ratio"] = propensity / table;
}
BENCHMARK(BM_PropensityOverTable)
    ->ArgNames({"p"})
    ->Arg(1)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();

// A pose's 5 Å contacts as the run computes them, right after the pose's
// placement and interface search, over slots 1 to 2,000: M 0 no contacts (the
// placement and search alone), M 1 every ligand residue culled by the maps of
// cubes and asked of the receptor's index, M 2 the residues near the receptor
// interface the search marked, asked of those receptor residues' atoms. The
// cost of the contacts is the difference to M 0.
void BM_PoseContacts(benchmark::State& state) {
    const BenchPair& p = pair();
    const float cutoff = 10.0f;
    const InterfaceIndex index = makeInterfaceIndex(p.rec, p.lig, cutoff);
    InterfaceWork work = makeInterfaceWork(p.rec);
    float ra = 0, rb = 0, rg = 0;
    referenceAngles(p.lig, ra, rb, rg);
    const std::int64_t method = state.range(0);
    const PoseContactsReference ref = makePoseContactsReference(p.rec, p.lig, method == 2 ? cutoff : 0.0f);
    PoseContactsWork contactsWork;
    std::vector<ResiduePair> pairs;
    std::vector<std::int32_t> recInterface;
    Structure placed = allocate_placedCopy(p.lig);
    const std::int32_t last = std::min<std::int32_t>(2000, p.dock.nbConf - 1);
    std::int64_t found = 0;
    for (auto _ : state) {
        for (std::int32_t n = 1; n <= last; ++n) {
            placeLigand(p.lig, p.rec, poseOf(p.dock, n, ra, rb, rg), placed);
            findInterface(p.rec, &index, placed, work, cutoff);
            if (method == 0) continue;
            recInterface.clear();
            for (std::size_t r = 0; r < work.recResidues.size(); ++r) {
                if (work.recResidues[r].isCandidate == 1) recInterface.push_back(static_cast<std::int32_t>(r));
            }
            poseContacts(ref, p.rec, placed, recInterface, placedLigandSpheres(work), contactsWork, pairs);
            found += static_cast<std::int64_t>(pairs.size());
        }
    }
    benchmark::DoNotOptimize(found);
    const double poses = static_cast<double>(state.iterations()) * static_cast<double>(last);
    state.counters["per_conformation"] =
        benchmark::Counter(poses, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["contacts_per_pose"] = static_cast<double>(found) / poses;
}
BENCHMARK(BM_PoseContacts)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The ligand side alone, per conformation: what -propensity adds to the search
// for each pose, on the first 500 slots as the run leaves them (placed ligand,
// receptor interface, the ligand spheres of the search).
void BM_LigandSide(benchmark::State& state) {
    const BenchPair& p = pair();
    const float cutoff = 10.0f;
    const InterfaceIndex index = makeInterfaceIndex(p.rec, p.lig, cutoff);
    InterfaceWork work = makeInterfaceWork(p.rec);
    float ra = 0, rb = 0, rg = 0;
    referenceAngles(p.lig, ra, rb, rg);
    struct Placed {
        Structure lig;
        SphereSet spheres;
        std::vector<std::int32_t> interface;
        std::vector<std::uint8_t> known;
    };
    std::vector<Placed> poses;
    for (std::int32_t n = 1; n <= 500 && n < p.dock.nbConf; ++n) {
        Placed one{allocate_placedCopy(p.lig), {}, {}, {}};
        placeLigand(p.lig, p.rec, poseOf(p.dock, n, ra, rb, rg), one.lig);
        findInterface(p.rec, &index, one.lig, work, cutoff);
        one.spheres = *placedLigandSpheres(work);
        for (std::size_t r = 0; r < work.recResidues.size(); ++r) {
            if (work.recResidues[r].isCandidate == 1) one.interface.push_back(static_cast<std::int32_t>(r));
        }
        for (const Residue& res : one.lig.residues) one.known.push_back(res.isCandidate == 1 ? 1 : 0);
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
    state.counters["per_conformation"] =
        benchmark::Counter(static_cast<double>(state.iterations() * static_cast<std::int64_t>(poses.size())),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LigandSide)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
