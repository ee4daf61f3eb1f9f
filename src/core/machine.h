#pragma once
// What the machine lets this process use.
#include <cstdint>

namespace ostrel {

// The CPUs the process may run on (its affinity mask, so that a batch job's or
// taskset's limit counts), at least 1 and at most limit.
std::int32_t usableCpus(std::int32_t limit);

}  // namespace ostrel
