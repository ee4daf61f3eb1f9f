#include "core/allocate.h"

#include <unistd.h>

#include <cerrno>
#include <new>

#include "core/error.h"

namespace ostrel {

pdb_values allocate_pdb(std::int32_t nbRes) {
    try {
        pdb_values pdb;
        pdb.nbRes = nbRes;
        pdb.residues.resize(static_cast<std::size_t>(nbRes < 0 ? 0 : nbRes));
        return pdb;
    } catch (const std::bad_alloc&) {
        failSystem("malloc", ENOMEM);
    }
}

namespace {
constexpr int dockingArrays = 7;
}

std::uint64_t dockingBytes(std::int64_t nbConf) {
    return static_cast<std::uint64_t>(nbConf < 0 ? 0 : nbConf) * 2U * dockingArrays * sizeof(float);
}

docking_results allocate_dockingResults(std::int32_t nbConf) {
    try {
        docking_results dock;
        dock.nbConf = nbConf;
        const std::size_t slots = static_cast<std::size_t>(nbConf < 0 ? 0 : nbConf);
        for (std::vector<float>* array : {&dock.listEner, &dock.distCenters, &dock.theta, &dock.phi,
                                          &dock.alpha, &dock.beta, &dock.gamma}) {
            array->reserve(2 * slots);
            array->resize(slots, 0.0f);
        }
        dock.listed.assign(slots, 0);
        return dock;
    } catch (const std::bad_alloc&) {
        failSystem("malloc", ENOMEM);
    }
}

void reset_dockingResults(docking_results& dock_res) {
    for (std::vector<float>* array : {&dock_res.listEner, &dock_res.distCenters, &dock_res.theta,
                                      &dock_res.phi, &dock_res.alpha, &dock_res.beta, &dock_res.gamma}) {
        std::fill(array->begin(), array->end(), 0.0f);
    }
    dock_res.nbConf = 0;
}

std::uint64_t physicalMemoryBytes() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) return 0;
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

}  // namespace ostrel
