#include <gtest/gtest.h>

#include "core/allocate.h"

namespace ostrel {
namespace {

TEST(Allocate, StructureStartsZeroed) {
    const pdb_values empty = allocate_pdb(0);
    EXPECT_EQ(empty.nbRes, 0);
    EXPECT_TRUE(empty.residues.empty());

    const pdb_values pdb = allocate_pdb(3);
    EXPECT_EQ(pdb.nbRes, 3);
    EXPECT_EQ(pdb.nbAtom, 0);
    ASSERT_EQ(pdb.residues.size(), 3u);
    for (const residue& res : pdb.residues) {
        EXPECT_EQ(res.nbAtom, 0);
        EXPECT_EQ(res.isCandidate, 0);
        EXPECT_EQ(res.idRes[0], '\0');
    }
    EXPECT_EQ(pdb.centerX, 0.0f);
    EXPECT_EQ(pdb.xCA1, 0.0f);
    EXPECT_EQ(pdb.zCA5, 0.0f);
}

TEST(Allocate, DockingSlotsStartZeroed) {
    const docking_results none = allocate_dockingResults(0);
    EXPECT_EQ(none.nbConf, 0);
    EXPECT_TRUE(none.alpha.empty());

    const docking_results dock = allocate_dockingResults(5);
    EXPECT_EQ(dock.nbConf, 5);
    for (const std::vector<float>* array : {&dock.listEner, &dock.distCenters, &dock.theta, &dock.phi,
                                            &dock.alpha, &dock.beta, &dock.gamma}) {
        ASSERT_EQ(array->size(), 5u);
        for (const float v : *array) EXPECT_EQ(v, 0.0f);
    }
    ASSERT_EQ(dock.listed.size(), 5u);
    for (const std::uint8_t listed : dock.listed) EXPECT_EQ(listed, 0);
}

TEST(Allocate, DockingBytesCountBothHalvesOfSevenArrays) {
    EXPECT_EQ(dockingBytes(1), 56u);
    EXPECT_EQ(dockingBytes(2000000000), 112000000000u);
    EXPECT_GT(physicalMemoryBytes(), 0u);
}

}  // namespace
}  // namespace ostrel
