#include "run/run.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cinttypes>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <exception>
#include <map>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <thread>
#include <vector>

#include "analysis/analysis.h"
#include "contacts/pose_contacts.h"
#include "core/allocate.h"
#include "core/error.h"
#include "core/interrupt.h"
#include "core/parallel.h"
#include "io/file_io.h"
#include "output/interface_output.h"
#include "search/interface.h"
#include "search/ligand_contacts.h"
#include "io/pdb_io.h"
#include "geometry/pose_placement.h"
#include "geometry/rigid_placement.h"
#include "geometry/pose_motion.h"
#include "io/structure_io.h"
#include "geometry/rotation.h"
#include "geometry/zdock_motion.h"

namespace ostrel {

namespace {

struct ReferenceAngles {
    float alpha = 0, beta = 0, gamma = 0;
};

// Where a conformation's placement comes from: its docking-file pose (turns less
// the reference angles), or its ZDOCK pose when zdock is set.
struct PoseSource {
    const DockingResults& dock;
    ReferenceAngles ref;
    const ZdockResults* zdock = nullptr;
    ZdockFrame frame;
};

#ifdef OSTREL_POISON_UNPLACED
constexpr bool poisonUnplaced = true;
#else
constexpr bool poisonUnplaced = false;
#endif

// What one worker owns: its placed copy and its interface marks.
struct Worker {
    Worker(const Structure& pdbR, const Structure& pdbL, std::size_t orderedFiles)
        : placement(pdbL, poisonUnplaced),
          work(makeInterfaceWork(pdbR)),
          rows(orderedFiles),
          ligRows("lig", pdbL.residues),
          recRows("rec", pdbR.residues) {}
    PosePlacement placement;
    InterfaceWork work;
    std::vector<std::string> rows;  // this chunk's rows, one text per ordered file
    TableRowTexts ligRows, recRows;
};

// A file whose rows come from every worker and reach it in slot order.
struct OrderedFile {
    OrderedFile(const std::string& path, RunAnalysis* analysis) : file(path), owner(analysis) {}
    OutputFile file;
    std::map<std::int64_t, std::string> pending;
    std::vector<std::string> written;  // texts written out, kept for their room
    std::int64_t nextToWrite = 0;
    RunAnalysis* owner = nullptr;  // null for the interface table
};

// Shared by the workers; everything mutable is atomic or under the mutex.
class RunState {
public:
    RunState(const RunSettings& settings, const ConformationRange& range, std::int32_t chunk, int workers,
             const std::vector<std::unique_ptr<RunAnalysis>>& analyses)
        : settings_(settings), chunk_(chunk), workers_(workers) {
        total_ = range.size();
        if (settings.format != OutputFormat::files) {
            OrderedFile& table = files_.emplace_back(tableFileName(settings), nullptr);
            table.file.write(tableHeader);
        }
        for (const std::unique_ptr<RunAnalysis>& analysis : analyses) {
            const std::string path = analysis->rowFilePath();
            if (path.empty()) continue;
            OrderedFile& rows = files_.emplace_back(path, analysis.get());
            rows.file.write(analysis->rowFileHead());
        }
    }

    std::size_t orderedFiles() const { return files_.size(); }
    // The ordered file an analysis writes its rows to; files_.size() for none.
    std::size_t fileOf(const RunAnalysis* analysis) const {
        for (std::size_t i = 0; i < files_.size(); ++i) {
            if (files_[i].owner == analysis) return i;
        }
        return files_.size();
    }

    // The next chunk of positions [first, last] of the range, the index-th, or
    // false when none is left.
    bool take(std::int64_t& index, std::int64_t& first, std::int64_t& last) {
        if (stop_.load() || stopSignal() != 0) return false;
        std::uint64_t seen = next_.load();
        for (;;) {
            const std::int64_t at = static_cast<std::int64_t>(seen & 0xFFFFFFFFu);
            if (at >= total_) return false;
            // Chunks shrink towards the end, so that the workers finish together.
            const std::int64_t size = std::clamp<std::int64_t>((total_ - at) / (4 * workers_), 1, chunk_);
            const std::uint64_t taken = (((seen >> 32) + 1) << 32) | static_cast<std::uint64_t>(at + size);
            if (next_.compare_exchange_weak(seen, taken)) {
                index = static_cast<std::int64_t>(seen >> 32);
                first = at;
                last = at + size - 1;
                return true;
            }
        }
    }

    // Counted by chunk: one counter written by every worker per pose would
    // bounce its cache line between them.
    void conformationsDone(std::int64_t n) { done_.fetch_add(n, std::memory_order_relaxed); }

    // Rows reach their files in conformation order, whichever worker finishes
    // first. One worker at a time writes, outside the lock, whatever is next
    // in order; the others hand their rows over and go on.
    void chunkDone(std::int64_t index, std::vector<std::string>& rows) {
        if (files_.empty()) return;
        std::unique_lock<std::mutex> lock(mutex_);
        for (std::size_t f = 0; f < files_.size(); ++f) {
            OrderedFile& out = files_[f];
            out.pending.emplace(index, std::move(rows[f]));
            rows[f].clear();
            // The worker's next chunk reuses a written text's room.
            if (!out.written.empty()) {
                rows[f].swap(out.written.back());
                out.written.pop_back();
            }
        }
        if (writing_) return;  // the worker writing takes these rows too
        writing_ = true;       // left set by a failed write: nothing more is written
        std::vector<std::pair<std::size_t, std::string>> next;
        for (;;) {
            for (std::size_t f = 0; f < files_.size(); ++f) {
                OrderedFile& out = files_[f];
                while (!out.pending.empty() && out.pending.begin()->first == out.nextToWrite) {
                    next.emplace_back(f, std::move(out.pending.begin()->second));
                    out.pending.erase(out.pending.begin());
                    ++out.nextToWrite;
                }
            }
            if (next.empty()) break;
            lock.unlock();
            for (const auto& [f, text] : next) files_[f].file.write(text);
            lock.lock();
            for (auto& [f, text] : next) {
                text.clear();
                files_[f].written.push_back(std::move(text));
            }
            next.clear();
        }
        writing_ = false;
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
        const bool progress = showsProgress();
        const auto start = std::chrono::steady_clock::now();
        std::unique_lock<std::mutex> lock(mutex_);
        while (finished_ < workers) {
            if (!progress) {
                wake_.wait(lock);
                continue;
            }
            wake_.wait_for(lock, std::chrono::milliseconds(100));
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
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

    // After the workers: the first error, else every file closes as soon as it is
    // whole, so that an analysis failing to write its own files removes no other.
    void finish(const std::vector<std::unique_ptr<RunAnalysis>>& analyses) {
        throwIfStopped();  // the workers stopped early: nothing after them is whole
        if (error_) throw *error_;
        const std::size_t table = fileOf(nullptr);
        if (table < files_.size()) files_[table].file.close();
        for (const std::unique_ptr<RunAnalysis>& analysis : analyses) {
            const std::size_t f = fileOf(analysis.get());
            analysis->finish(f < files_.size() ? &files_[f].file : nullptr);
            if (f < files_.size()) files_[f].file.close();
        }
    }

    const RunSettings& settings() const { return settings_; }
    static bool showsProgress() { return ::isatty(STDERR_FILENO) == 1; }

private:
    const RunSettings& settings_;
    std::int64_t chunk_;  // the most positions a chunk takes
    int workers_;
    std::int64_t total_ = 0;              // positions, fewer than 2^31
    std::atomic<std::uint64_t> next_{0};  // the next chunk's index (high half) and first position
    std::atomic<std::int64_t> done_{0};
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable wake_;
    int finished_ = 0;
    bool writing_ = false;  // a worker is writing rows out
    std::optional<Error> error_;
    std::deque<OrderedFile> files_;  // built in place: an open file does not move
};

Structure newPlacedCopy(const Structure& pdbL) { return allocate_placedCopy(pdbL); }

// Conformation n in placement, nothing placed yet but the centre.
void startConformation(const PoseSource& poses, const Structure& pdbR, const Structure& pdbL, std::int32_t n,
                       PosePlacement& placement) {
    if (poses.zdock != nullptr) {
        placement.start(zdockMotion(*poses.zdock, poses.frame, n));
        return;
    }
    const ReferenceAngles& ref = poses.ref;
    placement.start(poseTurns(pdbL, pdbR, poseOf(poses.dock, n, ref.alpha, ref.beta, ref.gamma)));
}

void placeConformation(const PoseSource& poses, const Structure& pdbR, const Structure& pdbL, std::int32_t n,
                       Structure& placed) {
    if (poses.zdock != nullptr) {
        placeRigid(pdbL, zdockMotion(*poses.zdock, poses.frame, n), placed);
        return;
    }
    const ReferenceAngles& ref = poses.ref;
    placeLigand(pdbL, pdbR, poseOf(poses.dock, n, ref.alpha, ref.beta, ref.gamma), placed);
}

// The same pose as one double-precision rigid motion, for what needs the motion itself.
RigidMotion motionOfConformation(const PoseSource& poses, const Structure& pdbR, const Structure& pdbL,
                                 std::int32_t n) {
    if (poses.zdock != nullptr) return zdockMotion(*poses.zdock, poses.frame, n);
    const ReferenceAngles& ref = poses.ref;
    return poseMotion(pdbL, pdbR, poseOf(poses.dock, n, ref.alpha, ref.beta, ref.gamma));
}

// The receptor residues the search marked, ascending: its final list holds them all.
void interfaceResidues(const InterfaceWork& work, std::vector<std::int32_t>& list) {
    list.clear();
    for (std::int32_t i = 0; i < work.recCandidateCount; ++i) {
        const Residue* r = work.recCandidates[static_cast<std::size_t>(i)];
        if (r->isCandidate == 1) list.push_back(static_cast<std::int32_t>(r - work.recResidues.data()));
    }
}

// What every worker of a run reads, and the state they share.
struct RunContext {
    RunState& state;
    const DockingResults& docking;
    const Structure& pdbR;
    const InterfaceIndex& interfaceIndex;
    const Structure& pdbL;
    const PoseSource& poses;
    const ConformationRange& range;
    const std::vector<std::unique_ptr<RunAnalysis>>& analyses;
    const PoseContactsReference* contactsRef;  // null when no analysis reads a pose's contacts
    const ResidueBlocks* recBlocks;            // the receptor's atoms, when the ligand contacts are listed
};

void runWorker(const RunContext& run, std::vector<std::unique_ptr<PoseConsumer>>& consumers) {
    RunState& state = run.state;
    try {
        const RunSettings& settings = state.settings();
        const bool files = settings.format != OutputFormat::table;
        const bool table = settings.format != OutputFormat::files;
        Worker w(run.pdbR, run.pdbL, state.orderedFiles());
        std::vector<std::size_t> rowsOf;  // per analysis: its ordered file, or a spare text
        std::string spare;
        bool everyAtom = false;  // some consumer reads atoms it does not ask for
        // The ligand residues in contact, listed once for the analyses that use
        // them and, when the interface holds the 5 Å contacts, as the only
        // ligand residues those can have.
        const bool listLigand = run.recBlocks != nullptr;
        LigandContactScratch ligandScratch;
        std::vector<std::int32_t> ligContacts;
        PoseContactsWork contactsWork;
        std::vector<ResiduePair> contacts;
        std::vector<std::int32_t> recInterface;
        for (const std::unique_ptr<RunAnalysis>& analysis : run.analyses) {
            consumers.push_back(analysis->makeConsumer());
            rowsOf.push_back(state.fileOf(analysis.get()));
            everyAtom = everyAtom || consumers.back()->placedAtoms() != PlacedAtoms::asked;
        }
        std::int64_t index = 0, first = 0, last = 0;
        while (state.take(index, first, last)) {
            for (std::int64_t i = first; i <= last; ++i) {
                const std::int32_t n = run.range.slot(i);
                startConformation(run.poses, run.pdbR, run.pdbL, n, w.placement);
                findInterface(run.pdbR, run.interfaceIndex, w.placement, w.work, settings.cutoff);
                if (files) writeInterfaceFiles(settings, n, interfaceLists(w.work), w.work.ligText);
                if (table) {
                    w.ligRows.format(n, w.placement.placed().residues.data(), w.work.ligCandidates,
                                     w.work.ligCandidateCount, w.rows[0]);
                    w.recRows.format(n, w.work.recResidues.data(), w.work.recCandidates, w.work.recCandidateCount,
                                     w.rows[0]);
                }
                // Slots the file does not list are no docking result: never counted.
                if (run.docking.listed[static_cast<std::size_t>(n)] != 0) {
                    const RigidMotion motion = motionOfConformation(run.poses, run.pdbR, run.pdbL, n);
                    if (everyAtom) w.placement.all();
                    interfaceResidues(w.work, recInterface);
                    const SphereSet* ligSpheres = placedLigandSpheres(w.work);
                    const std::vector<std::int32_t>* ligNear = nearLigandResidues(w.work);
                    const bool listed = listLigand && ligSpheres != nullptr && ligNear != nullptr;
                    if (listed) {
                        listLigandContacts(run.pdbR, run.interfaceIndex.contacts.spheres, recInterface,
                                           w.placement.placed(), *ligSpheres, *ligNear, settings.cutoff, &w.placement,
                                           ligandScratch, ligContacts, run.recBlocks, &run.interfaceIndex.ligRigid);
                    }
                    if (run.contactsRef != nullptr) {
                        poseContacts(*run.contactsRef, run.pdbR, w.placement.placed(), recInterface, ligSpheres,
                                     contactsWork, contacts, &w.placement, listed ? &ligContacts : ligNear);
                    }
                    const PoseView pose{n,
                                        run.docking.energy[static_cast<std::size_t>(n)],
                                        w.placement.placed(),
                                        w.work.recResidues,
                                        placedLigandSpheres(w.work),
                                        &motion,
                                        run.contactsRef != nullptr ? &contacts : nullptr,
                                        &w.placement,
                                        ligNear,
                                        &recInterface,
                                        listed ? &ligContacts : nullptr};
                    for (std::size_t a = 0; a < consumers.size(); ++a) {
                        consumers[a]->addPose(pose, rowsOf[a] < w.rows.size() ? w.rows[rowsOf[a]] : spare);
                    }
                    spare.clear();
                }
            }
            state.chunkDone(index, w.rows);
            state.conformationsDone(last - first + 1);
        }
    } catch (const Error& error) {
        state.failed(error);
    } catch (const std::bad_alloc&) {
        state.failed({"malloc: Cannot allocate memory\n", exitFailure});
    } catch (const std::exception& error) {
        // Escaping a thread it would end the process without a word: reported as main reports it.
        state.failed({std::string("internal error: ") + error.what() + "\n", exitFailure});
    }
    state.workerFinished();
}

}  // namespace

InterfaceIndex makeRunIndex(const RunSettings& settings, const Structure& pdbR, const Structure& pdbL,
                            std::int64_t slots) {
    return makeInterfaceIndex(pdbR, pdbL, settings.cutoff, std::max(1, settings.nbThreads), slots >= reachMapSlots);
}

void runConformations(const RunSettings& settings, const DockingResults& docking, const Structure& pdbR,
                      const Structure& pdbL, const ConformationRange& range,
                      const std::vector<std::unique_ptr<RunAnalysis>>& analyses, const ZdockResults* zdock,
                      const InterfaceIndex* index) {
    // The selection numbers ZDOCK's poses from 1 and docking-file slots from 0.
    if (settings.zdock != (zdock != nullptr)) {
        fail("internal error: ZDOCK's poses without -zdock, or -zdock without them\n");
    }
    PoseSource poses{docking, {}, zdock, {}};
    if (zdock != nullptr) {
        poses.frame = zdockFrame(*zdock);
    } else {
        referenceAngles(pdbL, poses.ref.alpha, poses.ref.beta, poses.ref.gamma);
    }

    const std::int64_t total = range.size();
    std::vector<std::int32_t> counted;
    for (std::int64_t i = 0; i < total; ++i) {
        if (docking.listed[static_cast<std::size_t>(range.slot(i))] != 0) counted.push_back(range.slot(i));
    }
    for (const std::unique_ptr<RunAnalysis>& analysis : analyses) analysis->setCounted(docking, counted);
    const int workers =
        static_cast<int>(std::clamp<std::int64_t>(settings.nbThreads, 1, std::max<std::int64_t>(total, 1)));
    // Small chunks keep the workers balanced; the table's reorder window stays small.
    const std::int32_t chunk = static_cast<std::int32_t>(std::clamp<std::int64_t>(total / (workers * 16), 1, 64));
    // The receptor never moves: its index is made once per run.
    std::optional<InterfaceIndex> made;
    if (index == nullptr) made = makeRunIndex(settings, pdbR, pdbL, range.size());
    const InterfaceIndex& interfaceIndex = index != nullptr ? *index : *made;
    // One computation of a pose's contacts serves every analysis that uses them.
    std::optional<PoseContactsReference> contactsRef;
    if (std::any_of(analyses.begin(), analyses.end(), [](const auto& a) { return a->usesPoseContacts(); })) {
        contactsRef = makePoseContactsReference(pdbR, pdbL, settings.cutoff);
    }
    std::optional<ResidueBlocks> recBlocks;
    if (std::any_of(analyses.begin(), analyses.end(), [](const auto& a) { return a->usesLigandContacts(); })) {
        recBlocks = everyAtomBlocks(pdbR);
    }
    RunState state(settings, range, chunk, workers, analyses);
    std::vector<std::vector<std::unique_ptr<PoseConsumer>>> consumers(static_cast<std::size_t>(workers));
    const RunContext context{state,
                             docking,
                             pdbR,
                             interfaceIndex,
                             pdbL,
                             poses,
                             range,
                             analyses,
                             contactsRef ? &*contactsRef : nullptr,
                             recBlocks ? &*recBlocks : nullptr};
    if (!RunState::showsProgress()) {
        // No progress line to draw: the calling thread is the first worker,
        // the others are moved off its core so that they start at once.
        const StartedAway away;  // before the threads, which read it until they are joined
        std::vector<std::jthread> threads;
        threads.reserve(static_cast<std::size_t>(workers - 1));
        for (std::size_t i = 1; i < consumers.size(); ++i) {
            threads.emplace_back([&, i] {
                away.lifted();
                runWorker(context, consumers[i]);
            });
            away.moveOff(threads.back().native_handle());
        }
        runWorker(context, consumers[0]);
        state.wait(workers);
    } else {
        std::vector<std::jthread> threads;
        threads.reserve(static_cast<std::size_t>(workers));
        for (std::size_t i = 0; i < consumers.size(); ++i) {
            threads.emplace_back([&, i] { runWorker(context, consumers[i]); });
        }
        state.wait(workers);
    }
    // Merged in worker order. The results do not depend on the thread count
    // because what the consumers sum is integers and what they list is sorted
    // by conformation, not because of this order.
    for (std::size_t a = 0; a < analyses.size(); ++a) {
        for (std::vector<std::unique_ptr<PoseConsumer>>& own : consumers) {
            if (a < own.size()) analyses[a]->merge(*own[a]);
        }
    }
    const PlacePose place = [&](std::int32_t n, Structure& placed) { placeConformation(poses, pdbR, pdbL, n, placed); };
    const StartPose start = [&](std::int32_t n, PosePlacement& placement) {
        startConformation(poses, pdbR, pdbL, n, placement);
    };
    for (const std::unique_ptr<RunAnalysis>& analysis : analyses) {
        analysis->setPlacement(place);
        analysis->setPoseStart(start);
    }
    state.finish(analyses);

    if (settings.constructPDB != 0 && total > 0) {
        // Each conformation's file would replace the one before: only the last is left.
        Structure placed = newPlacedCopy(pdbL);
        placeConformation(poses, pdbR, pdbL, range.slot(total - 1), placed);
        writeStructure(placed, pdbPath(settings.outputPDB, settings.ligand), OpenReport::plain);
    }
}

}  // namespace ostrel
