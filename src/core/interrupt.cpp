#include "core/interrupt.h"

#include <atomic>
#include <csignal>
#include <string>

#include "core/error.h"

namespace ostrel {

namespace {

// The one global mutable value: a signal handler can reach nothing else, and
// only a lock-free atomic may be stored to from one (async-signal-safe).
std::atomic<int> requestedStop{0};
static_assert(std::atomic<int>::is_always_lock_free);

void recordStop(int signal) { requestedStop.store(signal, std::memory_order_relaxed); }

}  // namespace

void installStopHandlers() {
    struct sigaction action {};
    action.sa_handler = recordStop;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls go on: the run stops where it checks, not inside a read.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (const int signal : {SIGINT, SIGTERM}) sigaction(signal, &action, nullptr);
}

int stopSignal() { return requestedStop.load(std::memory_order_relaxed); }

void throwIfStopped() {
    const int signal = stopSignal();
    if (signal != 0)
        fail(std::string("Interrupted by ") + (signal == SIGINT ? "SIGINT" : "SIGTERM") + "\n", 128 + signal);
}

}  // namespace ostrel
