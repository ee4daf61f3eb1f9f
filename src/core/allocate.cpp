/*
 * Builds the empty or zero-filled records that other code fills, and checks that a structure's
 * counts match its vectors. Negative counts are sized as zero, and running out of memory becomes
 * the ENOMEM error of failSystem, so callers see one error type. A placed copy starts from a
 * ligand that has passed the count check and takes its residue slots from the plain structure
 * allocation.
 */
#include "core/allocate.h"

#include <unistd.h>

#include <cerrno>
#include <new>

#include "core/error.h"

namespace ostrel {

Structure allocate_pdb(std::int32_t nbRes) {
    try {
        Structure pdb;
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

// Two floats' room per slot and array, matching the doubled reserve below: 1,000 slots give 1,000
// * 2 * 7 * 4 = 56,000 bytes.
std::uint64_t dockingBytes(std::int64_t nbConf) {
    return static_cast<std::uint64_t>(nbConf < 0 ? 0 : nbConf) * 2U * dockingArrays * sizeof(float);
}

DockingResults allocate_dockingResults(std::int32_t nbConf) {
    try {
        DockingResults dock;
        dock.nbConf = nbConf;
        const std::size_t slots = static_cast<std::size_t>(nbConf < 0 ? 0 : nbConf);
        for (std::vector<float>* array :
             {&dock.energy, &dock.distCenters, &dock.theta, &dock.phi, &dock.alpha, &dock.beta, &dock.gamma}) {
            // Reserving before resizing lets each array grow to twice its slots without moving its
            // data.
            array->reserve(2 * slots);
            array->resize(slots, 0.0f);
        }
        dock.listed.assign(slots, 0);
        return dock;
    } catch (const std::bad_alloc&) {
        failSystem("malloc", ENOMEM);
    }
}

// Until the placement fills coordinates, names and residue ranges, a copy with atoms would itself
// fail checkCounts.
Structure allocate_placedCopy(const Structure& ligand) {
    checkCounts(ligand);
    Structure placed = allocate_pdb(ligand.nbRes);
    placed.nbAtom = ligand.nbAtom;
    try {
        placed.serialText = ligand.serialText;
        placed.altLoc = ligand.altLoc;
        placed.occupancy = ligand.occupancy;
        placed.bFactor = ligand.bFactor;
        placed.element = ligand.element;
    } catch (const std::bad_alloc&) {
        failSystem("malloc", ENOMEM);
    }
    return placed;
}

void checkCounts(const Structure& pdb) {
    const std::size_t atoms = static_cast<std::size_t>(pdb.nbAtom < 0 ? 0 : pdb.nbAtom);
    bool agree =
        pdb.nbAtom >= 0 && static_cast<std::size_t>(pdb.nbRes) == pdb.residues.size() && pdb.x.size() == atoms &&
        pdb.y.size() == atoms && pdb.z.size() == atoms && pdb.atomName.size() == atoms && pdb.idAtom.size() == atoms &&
        (pdb.serialText.empty() || pdb.serialText.size() == atoms) &&
        (pdb.altLoc.empty() || pdb.altLoc.size() == atoms) &&
        (pdb.occupancy.empty() || pdb.occupancy.size() == atoms) &&
        (pdb.bFactor.empty() || pdb.bFactor.size() == atoms) && (pdb.element.empty() || pdb.element.size() == atoms);
    // Running start of the next residue, in 64 bits so that the sum cannot overflow: sizes 3, 0, 2
    // need firstAtom 0, 3, 3 and nbAtom 5.
    std::int64_t next = 0;
    for (const Residue& res : pdb.residues) {
        agree = agree && res.firstAtom == next && res.nbAtom >= 0;
        next += res.nbAtom;
    }
    if (!agree || next != pdb.nbAtom) fail("internal error: a structure's counts disagree with its atoms\n");
}

std::uint64_t physicalMemoryBytes() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    // sysconf gives -1 when it cannot tell.
    if (pages <= 0 || pageSize <= 0) return 0;
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

}  // namespace ostrel
