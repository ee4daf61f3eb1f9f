// Whole-run and per-stage benchmarks on the bundled benchmark pair (PDB 3O21,
// receptor chains A-C, ligand chain D, 20,000 conformations).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench_util.h"
#include "core/allocate.h"
#include "io/docking_io.h"
#include "io/file_io.h"
#include "output/interface_output.h"
#include "search/interface.h"
#include "io/pdb_io.h"
#include "io/structure_io.h"
#include "geometry/pose_placement.h"
#include "geometry/rotation.h"
#include "run/run.h"

namespace {

using namespace ostrel;
namespace fs = std::filesystem;

// Pair 0: the structures as deposited; pair 1: the same with riding hydrogens
// (bench/add_hydrogens.py), residues of 7 to 24 atoms, 16 on average.
struct BenchData {
    std::string recName, ligName;
    DockingResults dock = getDataForComplex(OSTREL_BENCH_DATA "/docking.txt");
    Structure rec = readStructure(OSTREL_BENCH_DATA, recName);
    Structure lig = readStructure(OSTREL_BENCH_DATA, ligName);
    float ra = 0, rb = 0, rg = 0;
    InterfaceIndex index = makeInterfaceIndex(rec, lig);
    BenchData(std::string r, std::string l) : recName(std::move(r)), ligName(std::move(l)) {
        referenceAngles(lig, ra, rb, rg);
    }

    void place(std::int32_t n, Structure& placed) const { placeLigand(lig, rec, poseOf(dock, n, ra, rb, rg), placed); }
};

const BenchData& data(std::int64_t pair = 0) {
    static const BenchData plain("3o21_ABC", "3o21_D");
    if (pair == 0) return plain;
    static const BenchData hydrogens("3o21_ABC_H", "3o21_D_H");
    return hydrogens;
}

using bench::OutputDir;

RunSettings settingsFor(const OutputDir& out, int threads, const BenchData& d = data()) {
    return bench::benchSettings(out, threads, d.recName, d.ligName);
}

constexpr std::int32_t sampleConformations = 500;  // per-stage benchmarks work on slots 1..500

// Every file a run writes, with its contents: the floor writes exactly these.
struct RunOutput {
    std::vector<std::string> names;
    std::vector<std::string> contents;
};

RunOutput makeRunOutput(const BenchData& d) {
    {
        OutputDir out;
        const RunSettings s = settingsFor(out, 1, d);
        RunOutput o;
        InterfaceWork work = makeInterfaceWork(d.rec);
        Structure placed = allocate_pdb(d.lig.nbRes);
        for (std::int32_t n = 0; n < d.dock.nbConf; ++n) {
            d.place(n, placed);
            findInterface(d.rec, &d.index, placed, work, s.cutoff);
            formatInterface(work.ligCandidates, work.ligCandidateCount, work.ligText);
            formatInterface(work.recCandidates, work.recCandidateCount, work.recText);
            o.names.push_back(interfaceFileName(s, "lig", n).substr(s.outputDir.size()));
            o.contents.push_back(work.ligText);
            o.names.push_back(interfaceFileName(s, "rec", n).substr(s.outputDir.size()));
            o.contents.push_back(work.recText);
        }
        return o;
    }
}

const RunOutput& runOutput(std::int64_t pair) {
    static const RunOutput plain = makeRunOutput(data(0));
    if (pair == 0) return plain;
    static const RunOutput hydrogens = makeRunOutput(data(1));
    return hydrogens;
}

// Arg: the pair.
void BM_Floor(benchmark::State& state) {
    const RunOutput& o = runOutput(state.range(0));
    for (auto _ : state) {
        OutputDir out;
        const std::string dir = out.path.string();
        for (std::size_t i = 0; i < o.names.size(); ++i) writeWholeFile(dir + o.names[i], o.contents[i]);
    }
    state.counters["conformations"] = static_cast<double>(o.names.size() / 2);
}
BENCHMARK(BM_Floor)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same files written in place, as a run writes its interface files (BM_Floor
// writes each under a temporary name and renames it). Arg: the pair.
void BM_FloorInPlace(benchmark::State& state) {
    const RunOutput& o = runOutput(state.range(0));
    for (auto _ : state) {
        OutputDir out;
        const std::string dir = out.path.string();
        for (std::size_t i = 0; i < o.names.size(); ++i) {
            writeWholeFile(dir + o.names[i], o.contents[i], nullptr, OpenReport::plain, Placement::inPlace);
        }
    }
    state.counters["conformations"] = static_cast<double>(o.names.size() / 2);
}
BENCHMARK(BM_FloorInPlace)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// The files of a whole run of pair P by the literal algorithm in one thread:
// every atom placed, the alternating pruning passes and the nested contact loop
// with no shortcut, the files written as the run writes them. What `-p 1` is
// measured against.
void BM_LiteralFiles(benchmark::State& state) {
    const BenchData& d = data(state.range(0));
    InterfaceWork work = makeInterfaceWork(d.rec);
    Structure placed = allocate_pdb(d.lig.nbRes);
    for (auto _ : state) {
        OutputDir out;
        const RunSettings s = settingsFor(out, 1, d);
        for (std::int32_t n = 0; n < d.dock.nbConf; ++n) {
            d.place(n, placed);
            pruneCandidates(d.rec, nullptr, placed, work, s.cutoff);
            const MoleculeView rec{d.rec, work.recResidues.data(), nullptr};
            const MoleculeView lig{placed, placed.residues.data(), nullptr};
            searchContacts(rec, lig, work.recCandidates, work.recCandidateCount, work.ligCandidates,
                           work.ligCandidateCount, s.cutoff, work.search);
            writeInterfaceFiles(s, n, interfaceLists(work), work.ligText);
        }
    }
    state.counters["conformations"] = d.dock.nbConf;
}
BENCHMARK(BM_LiteralFiles)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// Args: threads, the pair, and 1 for table output instead of files.
void BM_WholeRun(benchmark::State& state) {
    const BenchData& d = data(state.range(1));
    for (auto _ : state) {
        OutputDir out;
        RunSettings s = settingsFor(out, static_cast<int>(state.range(0)), d);
        if (state.range(2) != 0) s.format = OutputFormat::table;
        runConformations(s, d.dock, d.rec, d.lig, selectConformations(s, d.dock));
    }
    state.counters["conformations"] = d.dock.nbConf;
    state.counters["conf_per_s"] = benchmark::Counter(
        static_cast<double>(d.dock.nbConf) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WholeRun)
    ->ArgsProduct({{1, 2, 4, 8}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

// The share of all 20,001 conformations that take the pruning path. Arg: the pair.
void BM_PruningPathShare(benchmark::State& state) {
    const BenchData& d = data(state.range(0));
    InterfaceWork work = makeInterfaceWork(d.rec);
    Structure placed = allocate_pdb(d.lig.nbRes);
    for (auto _ : state) {
        work.prunedConformations = 0;
        for (std::int32_t n = 0; n < d.dock.nbConf; ++n) {
            d.place(n, placed);
            findInterface(d.rec, &d.index, placed, work, 10.0f);
        }
    }
    state.counters["pruned"] = static_cast<double>(work.prunedConformations);
    state.counters["pruned_percent"] = 100.0 * static_cast<double>(work.prunedConformations) / d.dock.nbConf;
}
BENCHMARK(BM_PruningPathShare)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// Arg 0: the whole ligand (placeLigand); 1: what every pose places before the
// search knows which residues come near (the turns, and the residues' centre
// atoms as copies).
void BM_Placement(benchmark::State& state) {
    const BenchData& d = data();
    Structure placed = allocate_pdb(d.lig.nbRes);
    PosePlacement lazy(d.lig);
    PointColumns centres;
    for (auto _ : state) {
        for (std::int32_t n = 1; n <= sampleConformations; ++n) {
            if (state.range(0) == 0) {
                d.place(n, placed);
                benchmark::DoNotOptimize(placed.x.data());
            } else {
                lazy.start(poseTurns(d.lig, d.rec, poseOf(d.dock, n, d.ra, d.rb, d.rg)));
                lazy.placeCopies(d.index.ligRigid.centres, centres);
                benchmark::DoNotOptimize(centres.x.data());
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * sampleConformations);
}
BENCHMARK(BM_Placement)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The placed copies of the sample, made once.
const std::vector<Structure>& placedSample() {
    static const std::vector<Structure> sample = [] {
        std::vector<Structure> s;
        for (std::int32_t n = 1; n <= sampleConformations; ++n) {
            Structure placed = allocate_pdb(data().lig.nbRes);
            data().place(n, placed);
            s.push_back(std::move(placed));
        }
        return s;
    }();
    return sample;
}

// Arg 0: every scan literal; arg 1: with the bounding-sphere shortcuts.
const InterfaceIndex* indexFor(const benchmark::State& state) { return state.range(0) != 0 ? &data().index : nullptr; }

void BM_Pruning(benchmark::State& state) {
    const BenchData& d = data();
    std::vector<Structure> sample = placedSample();
    InterfaceWork work = makeInterfaceWork(d.rec);
    for (auto _ : state) {
        for (Structure& placed : sample) pruneCandidates(d.rec, indexFor(state), placed, work, 10.0f);
    }
    state.SetItemsProcessed(state.iterations() * sampleConformations);
}
BENCHMARK(BM_Pruning)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_ContactSearch(benchmark::State& state) {
    const BenchData& d = data();
    std::vector<Structure> sample = placedSample();
    // One work area, as a worker has; the final lists of every sample pose are kept.
    InterfaceWork work = makeInterfaceWork(d.rec);
    struct Lists {
        CandidateList rec, lig;
        std::int32_t nbRec, nbLig;
        SphereSet ligSpheres;
    };
    std::vector<Lists> lists;
    for (Structure& placed : sample) {
        pruneCandidates(d.rec, &d.index, placed, work, 10.0f);
        lists.push_back(
            {work.recCandidates, work.ligCandidates, work.recCandidateCount, work.ligCandidateCount, work.ligSpheres});
    }
    const SphereSet* recSpheres = indexFor(state) != nullptr ? &d.index.contacts.spheres : nullptr;
    for (auto _ : state) {
        for (std::size_t i = 0; i < sample.size(); ++i) {
            Lists& l = lists[i];
            const MoleculeView rec{d.rec, work.recResidues.data(), recSpheres};
            const MoleculeView lig{sample[i], sample[i].residues.data(), recSpheres ? &l.ligSpheres : nullptr};
            searchContacts(rec, lig, l.rec, l.nbRec, l.lig, l.nbLig, 10.0f, work.search);
        }
    }
    state.SetItemsProcessed(state.iterations() * sampleConformations);
}
BENCHMARK(BM_ContactSearch)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The whole interface of each of the 500 sample poses: 0 the pruning path with
// every scan literal, 1 the pruning path with the sphere shortcuts (the fast path
// before the direct search), 2 findInterface with the index (direct search, the
// pruning path in the band).
void BM_Interface(benchmark::State& state) {
    const BenchData& d = data();
    std::vector<Structure> sample = placedSample();
    InterfaceWork work = makeInterfaceWork(d.rec);
    const std::int64_t mode = state.range(0);
    for (auto _ : state) {
        for (Structure& placed : sample) {
            if (mode == 2) {
                findInterface(d.rec, &d.index, placed, work, 10.0f);
                continue;
            }
            const InterfaceIndex* index = mode == 1 ? &d.index : nullptr;
            pruneCandidates(d.rec, index, placed, work, 10.0f);
            const MoleculeView rec{d.rec, work.recResidues.data(), index ? &d.index.contacts.spheres : nullptr};
            const MoleculeView lig{placed, placed.residues.data(), index ? &work.ligSpheres : nullptr};
            searchContacts(rec, lig, work.recCandidates, work.recCandidateCount, work.ligCandidates,
                           work.ligCandidateCount, 10.0f, work.search);
        }
    }
    state.SetItemsProcessed(state.iterations() * sampleConformations);
}
BENCHMARK(BM_Interface)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The table output's work for all 20,001 slots in one thread, as a worker does it
// (placement, interface, rows), without reading the inputs or writing the file.
// Args: 1 the pruning path with the sphere shortcuts (the code before the direct
// search), 2 findInterface with the index on the whole placed ligand, 3 as the
// run does it: the placement made as the search asks, 4 the same with every
// atom placed first (3 less 4 less the whole placement: what the search's
// asking costs); the pair.
void BM_TableLoop(benchmark::State& state) {
    const BenchData& d = data(state.range(1));
    InterfaceWork work = makeInterfaceWork(d.rec);
    Structure placed = allocate_pdb(d.lig.nbRes);
    PosePlacement lazy(d.lig);
    const TableRowTexts ligRows("lig", d.lig.residues), recRows("rec", d.rec.residues);
    std::string rows;
    const std::int64_t mode = state.range(0);
    for (auto _ : state) {
        for (std::int32_t n = 0; n < d.dock.nbConf; ++n) {
            if (mode >= 3) {
                lazy.start(poseTurns(d.lig, d.rec, poseOf(d.dock, n, d.ra, d.rb, d.rg)));
                if (mode == 4) lazy.all();
                findInterface(d.rec, d.index, lazy, work, 10.0f);
                rows.clear();
                ligRows.format(n, lazy.placed().residues.data(), work.ligCandidates, work.ligCandidateCount, rows);
                recRows.format(n, work.recResidues.data(), work.recCandidates, work.recCandidateCount, rows);
                benchmark::DoNotOptimize(rows.data());
                continue;
            }
            d.place(n, placed);
            if (mode == 2) {
                findInterface(d.rec, &d.index, placed, work, 10.0f);
            } else {
                pruneCandidates(d.rec, &d.index, placed, work, 10.0f);
                const MoleculeView rec{d.rec, work.recResidues.data(), &d.index.contacts.spheres};
                const MoleculeView lig{placed, placed.residues.data(), &work.ligSpheres};
                searchContacts(rec, lig, work.recCandidates, work.recCandidateCount, work.ligCandidates,
                               work.ligCandidateCount, 10.0f, work.search);
            }
            rows.clear();
            formatTableRows(n, "lig", work.ligCandidates, work.ligCandidateCount, rows);
            formatTableRows(n, "rec", work.recCandidates, work.recCandidateCount, rows);
            benchmark::DoNotOptimize(rows.data());
        }
    }
    state.counters["conf_per_s"] = benchmark::Counter(
        static_cast<double>(d.dock.nbConf) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TableLoop)->ArgsProduct({{1, 2, 3, 4}, {0, 1}})->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FileWriting(benchmark::State& state) {
    const BenchData& d = data();
    std::vector<Structure> sample = placedSample();
    std::vector<InterfaceWork> works;
    for (Structure& placed : sample) {
        works.push_back(makeInterfaceWork(d.rec));
        findInterface(d.rec, &d.index, placed, works.back(), 10.0f);
    }
    OutputDir out;
    const RunSettings s = settingsFor(out, 1);
    for (auto _ : state) {
        for (std::size_t i = 0; i < works.size(); ++i) {
            InterfaceWork& w = works[i];
            const std::int32_t n = static_cast<std::int32_t>(i + 1);
            writeInterfaceFiles(s, n, interfaceLists(w), w.ligText);
        }
    }
    state.SetItemsProcessed(state.iterations() * sampleConformations);
}
BENCHMARK(BM_FileWriting)->Unit(benchmark::kMicrosecond);

// A docking file of a million conformations, made once: real poses of the
// benchmark file repeated under new numbers.
const std::string& millionLineDockingFile() {
    static const std::string path = [] {
        const std::string file = (fs::temp_directory_path() / "ostrel-bench-million.txt").string();
        const BenchData& d = data();
        std::string text = "conf  pos  dist  theta  phi  alpha  beta  gamma  e_elec  e_vdw  e_total\n";
        char line[200];
        for (int n = 1; n <= 1000000; ++n) {
            const std::size_t k = static_cast<std::size_t>(1 + n % (d.dock.nbConf - 1));
            std::snprintf(line, sizeof line, "%d %d %.6f %.6f %.6f %.6f %.6f %.6f -12.0391 -25.5593 -37.5983\n", n,
                          n % 8000, static_cast<double>(d.dock.distCenters[k]), static_cast<double>(d.dock.theta[k]),
                          static_cast<double>(d.dock.phi[k]), static_cast<double>(d.dock.alpha[k]) * 57.29578,
                          static_cast<double>(d.dock.beta[k]) * 57.29578,
                          static_cast<double>(d.dock.gamma[k]) * 57.29578);
            text += line;
        }
        writeWholeFile(file, text);
        return file;
    }();
    return path;
}

// Arg: threads.
void BM_ReadDockingFile(benchmark::State& state) {
    const std::string& file = millionLineDockingFile();
    for (auto _ : state) {
        const DockingResults dock = getDataForComplex(file, 0, nullptr, static_cast<int>(state.range(0)));
        benchmark::DoNotOptimize(dock.alpha.data());
    }
    state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_ReadDockingFile)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reference for the reader: the same file read line by line, nothing parsed.
void BM_PlainLineRead(benchmark::State& state) {
    const std::string& file = millionLineDockingFile();
    for (auto _ : state) {
        LineReader lines = LineReader::openFile(file);
        std::string_view line;
        std::size_t bytes = 0;
        while (lines.next(line)) bytes += line.size();
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_PlainLineRead)->Unit(benchmark::kMillisecond);

// A size in KiB from /proc/self/status: "VmRSS:" now, "VmHWM:" at the peak.
long statusKiB(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        long value = 0;
        if (key == field && status >> value) return value;
    }
    return 0;
}

// Memory of a run over a million slots: it should grow by the docking arrays and
// the per-worker areas, nothing per conformation. The run covers the first
// 50,000 slots of the million, as a table, which keeps no file per conformation.
void BM_MemoryOfAMillionSlots(benchmark::State& state) {
    const BenchData& d = data();
    const std::string& file = millionLineDockingFile();
    for (auto _ : state) {
        const long before = statusKiB("VmRSS:");
        const DockingResults dock = getDataForComplex(file);
        const long afterRead = statusKiB("VmRSS:");
        OutputDir out;
        RunSettings s = settingsFor(out, 4);
        s.format = OutputFormat::table;
        s.firstConf = 1;
        s.lastConf = 50000;
        runConformations(s, dock, d.rec, d.lig, selectConformations(s, dock));
        const long afterRun = statusKiB("VmRSS:");
        state.counters["read_growth_MiB"] = static_cast<double>(afterRead - before) / 1024;
        state.counters["docking_arrays_MiB"] = static_cast<double>(dock.nbConf) * 7 * 4 / (1024.0 * 1024.0);
        state.counters["run_growth_MiB"] = static_cast<double>(afterRun - afterRead) / 1024;
        state.counters["peak_MiB"] = static_cast<double>(statusKiB("VmHWM:")) / 1024;
    }
}
BENCHMARK(BM_MemoryOfAMillionSlots)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
