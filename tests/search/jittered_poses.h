#pragma once
// The bundled example's pair and its docking poses moved a little at random,
// each searched as a run searches it: for the tests of what reads the search's
// interface, against every atom pair.
#include <cstdint>
#include <random>
#include <vector>

#include "core/allocate.h"
#include "geometry/rotation.h"
#include "io/docking_io.h"
#include "io/structure_io.h"
#include "search/interface.h"
#include "test_pose.h"

namespace ostrel::test {

struct JitteredPoses {
    const Structure rec = readStructure(OSTREL_EXAMPLES, "3hsy_A");
    const Structure lig = readStructure(OSTREL_EXAMPLES, "3hsy_B");
    const DockingResults dock = getDataForComplex(OSTREL_EXAMPLES "/docking.txt");
    const float cutoff = 10.0f;
    const InterfaceIndex index = makeInterfaceIndex(rec, lig, cutoff);
    InterfaceWork work = makeInterfaceWork(rec);
    Structure placed = allocate_placedCopy(lig);
    float ra = 0, rb = 0, rg = 0;

    JitteredPoses() { referenceAngles(lig, ra, rb, rg); }

    // A random slot's pose pulled in by pull Å (and up to 2 Å either way),
    // turned a little, placed and searched: the receptor interface it leaves.
    std::vector<std::int32_t> next(std::mt19937& random, float pull) {
        std::uniform_int_distribution<int> slot(0, dock.nbConf - 1);
        std::uniform_real_distribution<float> jitter(-1.0f, 1.0f);
        const int n = slot(random);
        placeLigand(
            lig, rec,
            poseFrom(dock.distCenters[n] - pull + 2 * jitter(random), dock.theta[n] + jitter(random) / 4, dock.phi[n],
                     dock.alpha[n] - ra + jitter(random), dock.beta[n] - rb, dock.gamma[n] - rg, dock, n),
            placed);
        findInterface(rec, &index, placed, work, cutoff);
        std::vector<std::int32_t> interface;
        for (std::size_t r = 0; r < work.recResidues.size(); ++r) {
            if (work.recResidues[r].isCandidate == 1) interface.push_back(static_cast<std::int32_t>(r));
        }
        return interface;
    }
};

}  // namespace ostrel::test
