#include "core/machine.h"

#include <sched.h>

#include <algorithm>
#include <thread>

namespace ostrel {

std::int32_t usableCpus(std::int32_t limit) {
    long count = 0;
    // A mask for more CPUs than cpu_set_t holds is asked for with a larger set.
    for (int cpus = CPU_SETSIZE; cpus <= (1 << 16) && count == 0; cpus *= 2) {
        cpu_set_t* set = CPU_ALLOC(static_cast<std::size_t>(cpus));
        if (set == nullptr) break;
        const std::size_t size = CPU_ALLOC_SIZE(static_cast<std::size_t>(cpus));
        CPU_ZERO_S(size, set);
        if (sched_getaffinity(0, size, set) == 0) count = CPU_COUNT_S(size, set);
        CPU_FREE(set);
    }
    if (count <= 0) count = static_cast<long>(std::thread::hardware_concurrency());
    return static_cast<std::int32_t>(std::clamp<long>(count, 1, std::max(1, limit)));
}

}  // namespace ostrel
