// Clustering on the benchmark pair: whole runs with -cluster against the same
// -format table run, and where the clustering's time goes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "analysis/analyses.h"
#include "contacts/pose_contacts.h"
#include "bench_util.h"
#include "cluster/fcc.h"
#include "cluster/greedy.h"
#include "cluster/ranking.h"
#include "cluster/rmsd.h"
#include "core/allocate.h"
#include "geometry/pose_motion.h"
#include "geometry/rotation.h"
#include "io/docking_io.h"
#include "io/pdb_io.h"
#include "io/structure_io.h"
#include "run/run.h"

namespace {

using namespace ostrel;
using Clock = std::chrono::steady_clock;

// The steady clock cannot jump backwards when the system time is changed, and duration<double>
// keeps the fraction of a second.
double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The inputs that the benchmarks here share. Members initialise in the order declared, and the
// constructor body runs after them, so lig is already read when referenceAngles fills the three
// angles that poseOf needs.
struct ClusterData {
    // The 11 is the energy column, the same as s.energyColumn in the whole runs; the stage
    // benchmarks read the result as dock.energy.
    DockingResults dock = getDataForComplex(OSTREL_BENCH_DATA "/docking.txt", 11);
    Structure rec = readStructure(OSTREL_BENCH_DATA, "3o21_ABC");
    Structure lig = readStructure(OSTREL_BENCH_DATA, "3o21_D");
    float ra = 0, rb = 0, rg = 0;
    ClusterData() { referenceAngles(lig, ra, rb, rg); }
};

// Built on the first call and kept until exit. The benchmarks call it before their timing loops,
// so reading the files is not measured.
const ClusterData& clusterData() {
    static const ClusterData d;
    return d;
}

// Args: method (1 fcc, 2 rmsd), the conformations 1..N, threads. A -format
// table run, then the same with -cluster, one after the other in each
// iteration: the ratio is the figure to watch.
void BM_ClusterRunOverTableRun(benchmark::State& state) {
    const ClusterData& d = clusterData();
    double table = 0, cluster = 0;
    for (auto _ : state) {
        const bench::OutputDir out;
        RunSettings s = bench::benchSettings(out, static_cast<int>(state.range(2)));
        s.format = OutputFormat::table;
        s.energyColumn = 11;
        s.firstConf = 1;
        s.lastConf = static_cast<std::int32_t>(state.range(1));
        table += bench::runSeconds(s, d.dock, d.rec, d.lig);
        // Set only after the table run has been timed. Both runs share s and the output directory,
        // so the method is the one setting that differs between them.
        s.cluster.method = state.range(0) == 1 ? ClusterMethod::fcc : ClusterMethod::rmsd;
        cluster += bench::runSeconds(s, d.dock, d.rec, d.lig);
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["table_ms"] = 1000 * table / runs;
    state.counters["cluster_ms"] = 1000 * cluster / runs;
    // A ratio of the summed times, so the iteration count cancels out.
    state.counters["ratio"] = cluster / table;
    // Seconds to microseconds, per run and per pose: 0.6 s added over 3 runs of 20000 poses gives
    // 1e6 * 0.6 / 3 / 20000 = 10.
    state.counters["added_us_per_pose"] = 1e6 * (cluster - table) / runs / static_cast<double>(state.range(1));
}
// Eight single-threaded cases, then two with 8 threads on the largest N. Real time is used because
// CPU time by default covers only the main thread, not the workers.
BENCHMARK(BM_ClusterRunOverTableRun)
    ->ArgsProduct({{1, 2}, {2000, 5000, 10000, 20000}, {1}})
    ->ArgsProduct({{1, 2}, {20000}, {8}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

// FCC over conformations 1..N, stage by stage: the contacts (placement and
// contacts, less the placement alone), the neighbour lists, the greedy and ranking.
void BM_FccStages(benchmark::State& state) {
    const ClusterData& d = clusterData();
    const std::int32_t n = static_cast<std::int32_t>(state.range(0));
    const PoseContactsReference ref = makePoseContactsReference(d.rec, d.lig);
    Structure placed = allocate_placedCopy(d.lig);
    PoseContactsWork work;
    std::vector<ResiduePair> pairs;
    double place = 0, contacts = 0, neighbours = 0, greedy = 0;
    std::size_t entries = 0, setBytes = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        // Placement alone, timed so that it can be subtracted from the next loop, which has to
        // place each ligand again before it can find its contacts.
        for (std::int32_t c = 1; c <= n; ++c) placeLigand(d.lig, d.rec, poseOf(d.dock, c, d.ra, d.rb, d.rg), placed);
        place += secondsSince(start);
        // New in each iteration, or the poses of the previous one would still be in the lists.
        ContactSets sets;
        std::vector<ClusteredPose> poses;
        start = Clock::now();
        for (std::int32_t c = 1; c <= n; ++c) {
            placeLigand(d.lig, d.rec, poseOf(d.dock, c, d.ra, d.rb, d.rg), placed);
            poseContacts(ref, placed, work, pairs);
            sets.add(pairs);
            // Sets and poses are matched by position alone, so both must grow once per pose:
            // conformation 1 is entry 0 in each. Energies are indexed by the conformation number
            // itself.
            poses.push_back({c, d.dock.energy[static_cast<std::size_t>(c)]});
        }
        contacts += secondsSince(start);
        start = Clock::now();
        const NeighbourGraph g = fccNeighbours(sets, 0.6, 0.75, 1);
        neighbours += secondsSince(start);
        start = Clock::now();
        const GreedyClusters clusters = greedyClusters(g, tiePreference(ClusterMethod::fcc, poses), 3);
        // The ranking is otherwise unused; DoNotOptimize stops the compiler from dropping the
        // work.
        benchmark::DoNotOptimize(
            rankClusters(clusters, poses, ClusterMethod::fcc, ClusterRanking::energy, ClusterModel::centre, true));
        greedy += secondsSince(start);
        // Assigned, not summed: each iteration has the same input, so the last value stands for
        // all.
        entries = g.upper.entries.size();
        setBytes = sets.pairs.size() * sizeof(ResiduePair) + sets.start.size() * sizeof(std::int64_t);
    }
    const double runs = static_cast<double>(state.iterations());
    // With 1.0 s for contacts and 0.2 s for placement in one run of 20000 poses, this gives 40.
    state.counters["contacts_us_per_pose"] = 1e6 * (contacts - place) / runs / n;
    state.counters["neighbours_ms"] = 1000 * neighbours / runs;
    state.counters["greedy_ms"] = 1000 * greedy / runs;
    state.counters["pairs"] = static_cast<double>(entries);
    state.counters["contact_sets_MiB"] = static_cast<double>(setBytes) / (1024.0 * 1024.0);
}
BENCHMARK(BM_FccStages)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// RMSD over conformations 1..N: the motions, the neighbour lists over every
// ligand CA, the greedy and ranking.
void BM_RmsdStages(benchmark::State& state) {
    const ClusterData& d = clusterData();
    const std::int32_t n = static_cast<std::int32_t>(state.range(0));
    std::vector<std::int32_t> cas;
    for (std::size_t a = 0; a < d.lig.atomName.size(); ++a) {
        // The trailing blank is part of the three-character type compared. What is kept is the
        // atom's index in the ligand.
        if (std::string(atomType(d.lig.atomName[a])) == "CA ") cas.push_back(static_cast<std::int32_t>(a));
    }
    // Computed once from the unplaced ligand, outside every timed stage.
    const AtomMoments moments = atomMoments(d.lig, cas);
    double motion = 0, neighbours = 0, greedy = 0;
    std::size_t entries = 0;
    for (auto _ : state) {
        std::vector<RigidMotion> motions;
        std::vector<ClusteredPose> poses;
        auto start = Clock::now();
        for (std::int32_t c = 1; c <= n; ++c) {
            // No atoms are placed here: each pose is kept as a rigid motion, and rmsdNeighbours
            // works from these and the shared moments.
            motions.push_back(poseMotion(d.lig, d.rec, poseOf(d.dock, c, d.ra, d.rb, d.rg)));
            poses.push_back({c, d.dock.energy[static_cast<std::size_t>(c)]});
        }
        motion += secondsSince(start);
        start = Clock::now();
        const NeighbourGraph g = rmsdNeighbours(motions, moments, 9.0, 1);
        neighbours += secondsSince(start);
        start = Clock::now();
        const GreedyClusters clusters = greedyClusters(g, tiePreference(ClusterMethod::rmsd, poses), 0);
        benchmark::DoNotOptimize(
            rankClusters(clusters, poses, ClusterMethod::rmsd, ClusterRanking::size, ClusterModel::centre, true));
        greedy += secondsSince(start);
        entries = g.upper.entries.size();
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["motions_us_per_pose"] = 1e6 * motion / runs / n;
    state.counters["neighbours_ms"] = 1000 * neighbours / runs;
    state.counters["greedy_ms"] = 1000 * greedy / runs;
    state.counters["pairs"] = static_cast<double>(entries);
}
BENCHMARK(BM_RmsdStages)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
