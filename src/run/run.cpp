#include "run/run.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cinttypes>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>
#include <new>
#include <optional>
#include <thread>
#include <vector>

#include "core/allocate.h"
#include "core/error.h"
#include "io/file_io.h"
#include "output/interface_output.h"
#include "search/interface.h"
#include "io/pdb_io.h"
#include "geometry/rotation.h"

namespace ostrel {

ConformationRange selectConformations(const RunSettings& settings, const docking_results& dock_res) {
    const std::int32_t slots = dock_res.nbConf;
    auto refuse = [&](const std::string& what) {
        fail(what + " is beyond the " + std::to_string(slots) + " slots of the docking file (0 to " +
                 std::to_string(slots - 1) + ")\n",
             exitUsage);
    };
    if (settings.target_conf >= 1) {
        if (settings.target_conf >= slots) refuse("Conformation " + std::to_string(settings.target_conf));
        return {settings.target_conf, settings.target_conf};
    }
    if (settings.firstConf >= 0) {
        if (settings.lastConf >= slots) {
            refuse("Range " + std::to_string(settings.firstConf) + "-" + std::to_string(settings.lastConf));
        }
        return {settings.firstConf, settings.lastConf};
    }
    return {0, slots - 1};
}

void checkOutputIsNoInput(const RunSettings& settings) {
    if (settings.constructPDB == 0) return;
    const std::string output = pdbPath(settings.outputPDB, settings.ligand);
    for (const std::string& input : {pdbPath(settings.pdbDir, settings.receptor),
                                     pdbPath(settings.pdbDir, settings.ligand), settings.dockingFile}) {
        if (sameFile(output, input)) {
            fail("Refusing to write the placed ligand to " + output + ": it is the input file " + input + "\n");
        }
    }
}

namespace {

struct ReferenceAngles {
    float alpha = 0, beta = 0, gamma = 0;
};

// What one worker owns: its placed copy and its interface marks.
struct Worker {
    pdb_values placed;
    InterfaceWork work;
    std::string table;
};

// Shared by the workers; everything mutable is atomic or under the mutex.
class RunState {
public:
    RunState(const RunSettings& settings, ConformationRange range, std::int32_t chunk)
        : settings_(settings), range_(range), chunk_(chunk) {
        const std::int64_t total = std::int64_t{range.last} - range.first + 1;
        total_ = total;
        nbChunks_ = (total + chunk - 1) / chunk;
        if (settings.format != OutputFormat::files) {
            table_.emplace(tableFileName(settings));
            table_->write(tableHeader);
        }
    }

    // The next chunk of conformations [first, last], or false when none is left.
    bool take(std::int64_t& index, std::int32_t& first, std::int32_t& last) {
        if (stop_.load()) return false;
        index = nextChunk_.fetch_add(1);
        if (index >= nbChunks_) return false;
        first = static_cast<std::int32_t>(range_.first + index * chunk_);
        last = static_cast<std::int32_t>(std::min<std::int64_t>(range_.last, std::int64_t{first} + chunk_ - 1));
        return true;
    }

    void conformationDone() { done_.fetch_add(1, std::memory_order_relaxed); }

    // Table rows reach the file in conformation order, whichever worker finishes first.
    void chunkDone(std::int64_t index, std::string& rows) {
        if (!table_) return;
        std::lock_guard<std::mutex> lock(mutex_);
        pending_.emplace(index, std::move(rows));
        rows.clear();
        while (!pending_.empty() && pending_.begin()->first == nextToWrite_) {
            table_->write(pending_.begin()->second);
            pending_.erase(pending_.begin());
            ++nextToWrite_;
        }
    }

    void failed(Error error) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!error_) error_ = std::move(error);
        stop_.store(true);
    }

    void workerFinished() {
        std::lock_guard<std::mutex> lock(mutex_);
        ++finished_;
        wake_.notify_all();
    }

    // Waits for the workers, redrawing a progress line when standard error is a terminal.
    void wait(int workers) {
        const bool progress = ::isatty(STDERR_FILENO) == 1;
        const auto start = std::chrono::steady_clock::now();
        std::unique_lock<std::mutex> lock(mutex_);
        while (finished_ < workers) {
            if (!progress) {
                wake_.wait(lock);
                continue;
            }
            wake_.wait_for(lock, std::chrono::milliseconds(100));
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            const std::int64_t done = done_.load(std::memory_order_relaxed);
            const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0.0;
            const double left = rate > 0 ? static_cast<double>(total_ - done) / rate : 0.0;
            std::fprintf(stderr, "\r%" PRId64 "/%" PRId64 " conformations, %.0f/s, %.0f s left\033[K", done, total_,
                         rate, left);
            std::fflush(stderr);
        }
        if (progress) {
            std::fputs("\r\033[K", stderr);
            std::fflush(stderr);
        }
    }

    void finish() {
        if (error_) throw *error_;
        if (table_) table_->close();
    }

    const RunSettings& settings() const { return settings_; }

private:
    const RunSettings& settings_;
    ConformationRange range_;
    std::int64_t chunk_;
    std::int64_t total_ = 0;
    std::int64_t nbChunks_ = 0;
    std::atomic<std::int64_t> nextChunk_{0};
    std::atomic<std::int64_t> done_{0};
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable wake_;
    int finished_ = 0;
    std::optional<Error> error_;
    std::optional<OutputFile> table_;
    std::map<std::int64_t, std::string> pending_;
    std::int64_t nextToWrite_ = 0;
};

pdb_values newPlacedCopy(const pdb_values& pdbL) {
    pdb_values placed = allocate_pdb(pdbL.nbRes);
    placed.nbAtom = pdbL.nbAtom;
    return placed;
}

void placeConformation(const docking_results& dock_res, const pdb_values& pdbR, const pdb_values& pdbL,
                       const ReferenceAngles& ref, std::int32_t n, pdb_values& placed) {
    rotate_quill(pdbL, pdbR, poseOf(dock_res, n, ref.alpha, ref.beta, ref.gamma), placed);
}

void runWorker(RunState& state, const docking_results& dock_res, const pdb_values& pdbR,
               const InterfaceIndex& interfaceIndex, const pdb_values& pdbL, const ReferenceAngles& ref) {
    try {
        const RunSettings& settings = state.settings();
        const bool files = settings.format != OutputFormat::table;
        const bool table = settings.format != OutputFormat::files;
        Worker w{newPlacedCopy(pdbL), makeInterfaceWork(pdbR), {}};
        std::int64_t index = 0;
        std::int32_t first = 0, last = 0;
        while (state.take(index, first, last)) {
            for (std::int32_t n = first; n <= last; ++n) {
                placeConformation(dock_res, pdbR, pdbL, ref, n, w.placed);
                findInterface(pdbR, &interfaceIndex, w.placed, w.work, settings.cutoff);
                if (files) writeInterfaceFiles(settings, n, w.work);
                if (table) {
                    formatTableRows(n, "lig", w.work.t_candidateL, w.work.nbCandL, w.table);
                    formatTableRows(n, "rec", w.work.t_candidateR, w.work.nbCandR, w.table);
                }
                state.conformationDone();
            }
            state.chunkDone(index, w.table);
        }
    } catch (const Error& error) {
        state.failed(error);
    } catch (const std::bad_alloc&) {
        state.failed({"malloc: Cannot allocate memory\n", exitFailure});
    }
    state.workerFinished();
}

}  // namespace

void runConformations(const RunSettings& settings, const docking_results& dock_res, const pdb_values& pdbR,
                      const pdb_values& pdbL, ConformationRange range) {
    ReferenceAngles ref;
    getAnglesFromCA1andCA5_quill(pdbL, ref.alpha, ref.beta, ref.gamma);
    if (range.last < range.first) return;

    const std::int64_t total = std::int64_t{range.last} - range.first + 1;
    const int workers = static_cast<int>(std::min<std::int64_t>(settings.nbThreads, total));
    // Small chunks keep the workers balanced; the table's reorder window stays small.
    const std::int32_t chunk = static_cast<std::int32_t>(std::clamp<std::int64_t>(total / (workers * 16), 1, 64));
    const InterfaceIndex interfaceIndex = makeInterfaceIndex(pdbR, pdbL, settings.cutoff);  // the receptor never moves: once per run
    RunState state(settings, range, chunk);
    {
        std::vector<std::jthread> threads;
        threads.reserve(static_cast<std::size_t>(workers));
        for (int i = 0; i < workers; ++i) {
            threads.emplace_back([&] { runWorker(state, dock_res, pdbR, interfaceIndex, pdbL, ref); });
        }
        state.wait(workers);
    }
    state.finish();

    if (settings.constructPDB != 0) {
        // Each conformation's file would replace the one before: only the last is left.
        pdb_values placed = newPlacedCopy(pdbL);
        placeConformation(dock_res, pdbR, pdbL, ref, range.last, placed);
        writePDB(placed, settings.outputPDB, settings.ligand);
    }
}

}  // namespace ostrel
