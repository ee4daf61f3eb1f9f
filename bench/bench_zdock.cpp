// ZDOCK's output of 1CGI (examples/zdock/) against the bench pair's docking
// file: whole table runs in one thread, and the placement of one pose, each pair
// of measurements taken side by side in every iteration.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "bench_util.h"
#include "core/allocate.h"
#include "geometry/rigid_placement.h"
#include "geometry/rotation.h"
#include "geometry/zdock_motion.h"
#include "io/docking_io.h"
#include "io/pdb_io.h"
#include "io/structure_io.h"
#include "io/zdock_io.h"
#include "run/run.h"

namespace {

using namespace ostrel;
using Clock = std::chrono::steady_clock;

// Built during static initialisation, before main. The data structs read it only when their
// accessors are first called from a benchmark, so it is ready by then.
const std::string zdockDir = OSTREL_EXAMPLES "/zdock";

// Members initialise in declaration order: dock and frame are computed from poses, so poses has to
// stay declared above them.
struct ZdockData {
    Structure rec = readStructure(zdockDir, "1CGI_r_u");
    Structure lig = readStructure(zdockDir, "1CGI_l_u");
    ZdockResults poses = getZdockPoses(zdockDir + "/1CGI.zd3.0.2.fg.fixed.out", "1CGI_r_u", "1CGI_l_u");
    DockingResults dock = zdockDockingResults(poses);
    ZdockFrame frame = zdockFrame(poses);
};

struct DockingData {
    Structure rec = readStructure(OSTREL_BENCH_DATA, "3o21_ABC");
    Structure lig = readStructure(OSTREL_BENCH_DATA, "3o21_D");
    DockingResults dock = getDataForComplex(OSTREL_BENCH_DATA "/docking.txt");
};

// The static is built on the first call and shared by both benchmarks, so the files are read and
// parsed once per process.
const ZdockData& zdockData() {
    static const ZdockData d;
    return d;
}

const DockingData& dockingData() {
    static const DockingData d;
    return d;
}

// Elapsed wall-clock time since start, as a fraction of seconds; callers add it up over the
// iterations.
double seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// All 54,000 poses of 1CGI, -format table -p 1, then the bench pair's 20,001
// slots the same way.
void BM_ZdockRunAgainstDockingRun(benchmark::State& state) {
    // Both data sets are fetched ahead of the loop, so their first-use loading falls outside the
    // timed iterations.
    const ZdockData& z = zdockData();
    const DockingData& d = dockingData();
    double zdock = 0, docking = 0;
    for (auto _ : state) {
        {
            // Each run gets its own folder, removed at the closing brace. The elapsed time is
            // added before that, so neither creating nor deleting the folder counts in zdock or
            // docking.
            const bench::OutputDir out;
            RunSettings s = bench::benchSettings(out, 1, "1CGI_r_u", "1CGI_l_u");
            s.dockingFile = zdockDir + "/1CGI.zd3.0.2.fg.fixed.out";
            s.pdbDir = zdockDir;
            s.zdock = true;
            s.format = OutputFormat::table;
            const auto start = Clock::now();
            // The empty braces pass no analyses; they are spelled out here only to reach the poses
            // argument behind them. Selecting the conformations is part of the measured time in
            // both runs.
            runConformations(s, z.dock, z.rec, z.lig, selectConformations(s, z.dock), {}, &z.poses);
            zdock += seconds(start);
        }
        {
            const bench::OutputDir out;
            RunSettings s = bench::benchSettings(out, 1);
            s.format = OutputFormat::table;
            const auto start = Clock::now();
            runConformations(s, d.dock, d.rec, d.lig, selectConformations(s, d.dock));
            docking += seconds(start);
        }
    }
    const double runs = static_cast<double>(state.iterations());
    // Conformations handled per second over all iterations: with 3 runs of 54,000 poses, 162,000
    // divided by the summed seconds.
    const double zdockRate = runs * static_cast<double>(z.poses.score.size()) / zdock;
    const double dockingRate = runs * static_cast<double>(d.dock.nbConf) / docking;
    state.counters["zdock_ms"] = 1000 * zdock / runs;
    state.counters["docking_ms"] = 1000 * docking / runs;
    state.counters["zdock_conf_per_s"] = zdockRate;
    state.counters["docking_conf_per_s"] = dockingRate;
    // Above 1 when the ZDOCK run gets through more conformations per second; the two runs differ
    // in atoms too, so this is not a like-for-like cost.
    state.counters["rate_ratio"] = zdockRate / dockingRate;
}
BENCHMARK(BM_ZdockRunAgainstDockingRun)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// One pose's placement, 500 poses each: the docking file's (placeLigand on the
// bench ligand, 3,035 atoms), ZDOCK's (motion and atoms) on 1CGI's ligand (440
// atoms), and ZDOCK's motions applied to the bench ligand, for the same atoms.
void BM_PlacementPerPose(benchmark::State& state) {
    const ZdockData& z = zdockData();
    const DockingData& d = dockingData();
    constexpr std::int32_t poses = 500;
    // Filled in by referenceAngles, once for the ligand, and then passed to every poseOf call.
    float ra = 0, rb = 0, rg = 0;
    referenceAngles(d.lig, ra, rb, rg);
    // The output structures are allocated once and overwritten by each pose, so the loops time
    // placement without allocation. Each is made from the ligand it receives, hence sameAtoms from
    // d.lig.
    Structure dockPlaced = allocate_placedCopy(d.lig), zdockPlaced = allocate_placedCopy(z.lig),
              sameAtoms = allocate_placedCopy(d.lig);
    double docking = 0, zdock = 0, zdockSameAtoms = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        // Poses are numbered from 1, so the loop covers 1 to 500 inclusive.
        for (std::int32_t n = 1; n <= poses; ++n) {
            placeLigand(d.lig, d.rec, poseOf(d.dock, n, ra, rb, rg), dockPlaced);
            // Makes the result count as used; otherwise the compiler could drop placements that
            // nothing reads.
            benchmark::DoNotOptimize(dockPlaced.x.data());
        }
        docking += seconds(start);
        start = Clock::now();
        for (std::int32_t n = 1; n <= poses; ++n) {
            placeRigid(z.lig, zdockMotion(z.poses, z.frame, n), zdockPlaced);
            benchmark::DoNotOptimize(zdockPlaced.x.data());
        }
        zdock += seconds(start);
        start = Clock::now();
        for (std::int32_t n = 1; n <= poses; ++n) {
            // The same motions as the loop above but on the docking ligand, so atom count no
            // longer separates this time from the docking one.
            placeRigid(d.lig, zdockMotion(z.poses, z.frame, n), sameAtoms);
            benchmark::DoNotOptimize(sameAtoms.x.data());
        }
        zdockSameAtoms += seconds(start);
    }
    // Placements per loop kind: 10 iterations make 5,000, and 0.01 s in total would then give 1e6
    // * 0.01 / 5,000 = 2 microseconds per pose.
    const double count = static_cast<double>(state.iterations()) * poses;
    state.counters["docking_us"] = 1e6 * docking / count;
    state.counters["zdock_us"] = 1e6 * zdock / count;
    state.counters["zdock_3035_atoms_us"] = 1e6 * zdockSameAtoms / count;
    state.counters["same_atoms_ratio"] = zdockSameAtoms / docking;
}
BENCHMARK(BM_PlacementPerPose)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
