#pragma once
// Chunks of independent work shared by a few threads. Each chunk is done once,
// by one thread, and writes only its own results, so what comes out does not
// depend on the number of threads.
#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace ostrel {

// Calls work(chunk, worker) for every chunk in [0, nbChunks) on up to
// workerCount(nbChunks, threads) threads, the calling thread one of them;
// worker, from 0, names the thread, for buffers of its own. The first exception a chunk throws stops
// the rest and is thrown again once no thread works on a chunk any more.
inline int workerCount(std::int64_t nbChunks, int threads) {
    return static_cast<int>(std::max<std::int64_t>(1, std::min<std::int64_t>(threads, nbChunks)));
}

// A thread just started may wait behind the thread that started it, on that
// thread's core, until the starter stops computing (2 ms and more on the
// machine of bench/README.md). Barring it from the starter's core moves it to
// another at once; once running it lifts the bar itself (a thread that ran
// before it was barred keeps the bar, one core less for its short life).
class StartedAway {
public:
    StartedAway() {
        here_ = sched_getcpu();
        ok_ = here_ >= 0 && sched_getaffinity(0, sizeof allowed_, &allowed_) == 0 && CPU_ISSET(here_, &allowed_) &&
              CPU_COUNT(&allowed_) > 1;
    }
    void moveOff(std::thread::native_handle_type thread) const {
        if (!ok_) return;
        cpu_set_t away = allowed_;
        CPU_CLR(here_, &away);
        pthread_setaffinity_np(thread, sizeof away, &away);
    }
    // Called by the started thread: every core the starter was allowed again.
    void lifted() const {
        if (ok_) sched_setaffinity(0, sizeof allowed_, &allowed_);
    }

private:
    int here_ = -1;
    bool ok_ = false;
    cpu_set_t allowed_{};
};

// A task run on a thread of its own, started away from the caller's core; its
// result, or what it threw, comes out of get.
template <typename Result>
class AwayTask {
public:
    template <typename Task>
    explicit AwayTask(Task&& task) {
        std::packaged_task<Result()> run(std::forward<Task>(task));
        result_ = run.get_future();
        const StartedAway away;
        thread_ = std::jthread([away, run = std::move(run)]() mutable {
            away.lifted();
            run();
        });
        away.moveOff(thread_.native_handle());
    }
    Result get() { return result_.get(); }

private:
    std::future<Result> result_;
    std::jthread thread_;  // joined before the result goes
};

template <typename Work>
void forEachChunk(std::int64_t nbChunks, int threads, Work&& work) {
    // Shared with the threads, which may still be ending when this returns:
    // the caller waits for the chunks, not for the threads' exits (0.1 to
    // 0.5 ms more on the machine of bench/README.md).
    struct Shared {
        std::atomic<std::int64_t> next{0};
        std::atomic<bool> stop{false};
        std::mutex mutex;
        std::condition_variable left;
        int out = 0;  // threads done with the chunks
        std::exception_ptr error;
    };
    const std::shared_ptr<Shared> shared = std::make_shared<Shared>();
    auto run = [&work, nbChunks](Shared& s, int worker) {
        try {
            for (;;) {
                if (s.stop.load()) return;
                const std::int64_t chunk = s.next.fetch_add(1);
                if (chunk >= nbChunks) return;
                work(chunk, worker);
            }
        } catch (...) {
            const std::lock_guard<std::mutex> lock(s.mutex);
            if (!s.error) s.error = std::current_exception();
            s.stop.store(true);
        }
    };
    int started = 0;
    const auto waitForStarted = [&] {
        std::unique_lock<std::mutex> lock(shared->mutex);
        shared->left.wait(lock, [&] { return shared->out == started; });
    };
    const int wanted = workerCount(nbChunks, threads);
    const StartedAway away;
    try {
        for (int t = 1; t < wanted; ++t) {
            // After counting itself out a thread touches only what it owns.
            std::thread thread([shared, &run, away, t] {
                away.lifted();
                run(*shared, t);
                {
                    const std::lock_guard<std::mutex> lock(shared->mutex);
                    ++shared->out;
                }
                shared->left.notify_all();
            });
            away.moveOff(thread.native_handle());
            thread.detach();
            ++started;
        }
    } catch (...) {
        shared->stop.store(true);  // the threads started end; the error is the caller's
        waitForStarted();
        throw;
    }
    // The caller takes chunks too: a thread that starts late (a new thread
    // may wait for a core) then finds the work done instead of holding it up.
    run(*shared, 0);
    waitForStarted();
    if (shared->error) std::rethrow_exception(shared->error);
}

}  // namespace ostrel
