/*
 * Pins down the allocation helpers: what a fresh structure or docking result holds, which
 * disagreements between counts and vectors checkCounts rejects, what a placed copy takes from its
 * ligand, and how many bytes a docking needs. threeAtoms supplies a small consistent structure,
 * which the later tests alter or copy.
 */
#include <gtest/gtest.h>

#include "core/allocate.h"
#include "test_util.h"

namespace ostrel {
namespace {

TEST(Allocate, StructureStartsZeroed) {
    const Structure empty = allocate_pdb(0);
    EXPECT_EQ(empty.nbRes, 0);
    EXPECT_TRUE(empty.residues.empty());

    const Structure pdb = allocate_pdb(3);
    EXPECT_EQ(pdb.nbRes, 3);
    EXPECT_EQ(pdb.nbAtom, 0);
    ASSERT_EQ(pdb.residues.size(), 3u);
    for (const Residue& res : pdb.residues) {
        EXPECT_EQ(res.nbAtom, 0);
        EXPECT_EQ(res.isCandidate, 0);
        EXPECT_EQ(res.idRes[0], '\0');
    }
    EXPECT_EQ(pdb.centerX, 0.0f);
    EXPECT_EQ(pdb.xCA1, 0.0f);
    EXPECT_EQ(pdb.zCA5, 0.0f);
}

TEST(Allocate, DockingSlotsStartZeroed) {
    const DockingResults none = allocate_dockingResults(0);
    EXPECT_EQ(none.nbConf, 0);
    EXPECT_TRUE(none.alpha.empty());

    const DockingResults dock = allocate_dockingResults(5);
    EXPECT_EQ(dock.nbConf, 5);
    // Each array needs one slot per pose, as one pose index is used across all of them.
    for (const std::vector<float>* array :
         {&dock.energy, &dock.distCenters, &dock.theta, &dock.phi, &dock.alpha, &dock.beta, &dock.gamma}) {
        ASSERT_EQ(array->size(), 5u);
        for (const float v : *array) EXPECT_EQ(v, 0.0f);
    }
    ASSERT_EQ(dock.listed.size(), 5u);
    for (const std::uint8_t listed : dock.listed) EXPECT_EQ(listed, 0);
}

// Two residues of 2 and 1 atoms, every count in agreement.
Structure threeAtoms() {
    Structure pdb = allocate_pdb(2);
    pdb.residues[0].nbAtom = 2;
    pdb.residues[1].firstAtom = 2;
    pdb.residues[1].nbAtom = 1;
    pdb.nbAtom = 3;
    // serialText is left empty here, which checkCounts accepts; once filled, it must have one
    // entry per atom.
    pdb.x = pdb.y = pdb.z = {1, 2, 3};
    pdb.atomName.resize(3);
    pdb.idAtom = {1, 2, 3};
    return pdb;
}

TEST(Allocate, CountsMustAgreeWithTheVectors) {
    EXPECT_EQ(test::errorOf([] { checkCounts(threeAtoms()); }).status, -1);
    EXPECT_EQ(test::errorOf([] { checkCounts(allocate_pdb(0)); }).status, -1);
    struct Case {
        const char* what;
        void (*breakIt)(Structure&);
    };
    // Each case breaks one agreement. With residue 1 at 2 atoms, the run from 2 would end at 4,
    // past the 3 atoms there are. In the gap case every index stays within bounds, but atom 2
    // belongs to no residue.
    const Case cases[] = {
        {"nbRes", [](Structure& p) { p.nbRes = 3; }},
        {"nbAtom", [](Structure& p) { p.nbAtom = 2; }},
        {"a per-atom vector", [](Structure& p) { p.z.pop_back(); }},
        {"serial texts of another length", [](Structure& p) { p.serialText.resize(2); }},
        {"a residue's atom count", [](Structure& p) { p.residues[1].nbAtom = 2; }},
        {"a gap between residues", [](Structure& p) { p.residues[1].firstAtom = 3, p.residues[1].nbAtom = 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh structure per case, so that one broken count cannot hide whether the next is
        // noticed.
        Structure pdb = threeAtoms();
        c.breakIt(pdb);
        EXPECT_EQ(test::errorOf([&] { checkCounts(pdb); }).message,
                  "internal error: a structure's counts disagree with its atoms\n");
    }
}

TEST(Allocate, PlacedCopyHasTheLigandsCountsAndTexts) {
    Structure ligand = threeAtoms();
    ligand.serialText.resize(3);
    // Distinct letters, so that equality shows the values were copied and not just the length.
    ligand.altLoc = {' ', 'A', 'B'};
    const Structure placed = allocate_placedCopy(ligand);
    EXPECT_EQ(placed.nbRes, 2);
    EXPECT_EQ(placed.nbAtom, 3);
    EXPECT_EQ(placed.altLoc, ligand.altLoc);
    EXPECT_EQ(placed.serialText.size(), 3u);
    EXPECT_TRUE(placed.x.empty());  // the placement fills the coordinates
}

TEST(Allocate, DockingBytesCountBothHalvesOfSevenArrays) {
    // Two halves of seven 4-byte floats make 2 * 7 * 4 = 56 bytes per pose. Two billion poses need
    // 112000000000, far past 32 bits, so the product must be formed in a wider type.
    EXPECT_EQ(dockingBytes(1), 56u);
    EXPECT_EQ(dockingBytes(2000000000), 112000000000u);
    EXPECT_GT(physicalMemoryBytes(), 0u);
}

}  // namespace
}  // namespace ostrel
