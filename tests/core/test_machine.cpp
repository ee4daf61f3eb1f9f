#include "core/machine.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <thread>

namespace ostrel {
namespace {

// A batch job or taskset limits the mask, not the machine: the count follows
// the mask. Asked from a thread of its own, so the other tests keep theirs.
TEST(Machine, UsableCpusFollowTheAffinityMask) {
    cpu_set_t all;
    CPU_ZERO(&all);
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    const int allowed = CPU_COUNT(&all);
    EXPECT_EQ(usableCpus(1024), std::min(allowed, 1024));
    EXPECT_EQ(usableCpus(1), 1);
    EXPECT_EQ(usableCpus(0), 1);  // at least one, whatever the limit
    int first = 0;
    while (!CPU_ISSET(first, &all)) ++first;
    int seenAlone = -1, seenTwo = -1;
    std::thread([&] {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(first, &one);
        if (sched_setaffinity(0, sizeof one, &one) != 0) return;
        seenAlone = usableCpus(1024);
        cpu_set_t two = one;
        for (int c = first + 1; c < CPU_SETSIZE; ++c) {
            if (CPU_ISSET(c, &all)) {
                CPU_SET(c, &two);
                break;
            }
        }
        if (sched_setaffinity(0, sizeof two, &two) != 0) return;
        seenTwo = usableCpus(1024);
    }).join();
    EXPECT_EQ(seenAlone, 1);
    EXPECT_EQ(seenTwo, std::min(allowed, 2));
}

}  // namespace
}  // namespace ostrel
