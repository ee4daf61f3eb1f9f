#pragma once
// What every benchmark of a whole run needs: a fresh output folder and the settings of a run on the bench pair.
#include <chrono>
#include <filesystem>
#include <random>
#include <string>

#include "analysis/analyses.h"
#include "core/structure.h"
#include "core/docking_results.h"
#include "core/run_settings.h"
#include "run/run.h"

namespace ostrel::bench {

// Removed at the end of the benchmark.
struct OutputDir {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("ostrel-bench-" + std::to_string(std::random_device{}()));
    OutputDir() { std::filesystem::create_directories(path); }
    ~OutputDir() { std::filesystem::remove_all(path); }
    OutputDir(const OutputDir&) = delete;
    OutputDir& operator=(const OutputDir&) = delete;
};

inline RunSettings benchSettings(const OutputDir& out, int threads, const std::string& receptor = "3o21_ABC",
                                 const std::string& ligand = "3o21_D") {
    RunSettings s;
    s.dockingFile = OSTREL_BENCH_DATA "/docking.txt";
    s.pdbDir = OSTREL_BENCH_DATA;
    s.receptor = receptor;
    s.ligand = ligand;
    s.outputDir = out.path.string();
    s.nbThreads = threads;
    return s;
}

// One whole run of the settings, its analyses included: wall-clock seconds.
inline double runSeconds(const RunSettings& s, const DockingResults& dock, const Structure& rec, const Structure& lig) {
    const auto start = std::chrono::steady_clock::now();
    const auto analyses = makeAnalyses(s, rec, lig);
    runConformations(s, dock, rec, lig, selectConformations(s, dock), analyses);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace ostrel::bench
