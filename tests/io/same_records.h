/*
 * Compares two structures from coarse to fine and stops at the first difference, so that a failure
 * points at one residue or atom. Counts come first, then residues, then the lengths of the
 * per-atom arrays, then the atoms, and last the centre and CA coordinates by their bytes. The
 * order matters, since the later loops index both structures with bounds taken from the first. A
 * failed ASSERT returns from this helper alone, so the calling test runs on after it.
 */
#pragma once
// Two structures field by field, as every later consumer sees them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/structure.h"

namespace ostrel::test {

// The first residue or atom that differs, named in the failure. Serial numbers
// (serialText, idAtom) are compared when serials is true.
inline void expectSameRecords(const Structure& a, const Structure& b, bool serials = true) {
    // The loops below rely on nbRes and nbAtom agreeing with the vector lengths in both
    // structures.
    ASSERT_EQ(a.nbRes, b.nbRes);
    ASSERT_EQ(a.nbAtom, b.nbAtom);
    for (std::size_t r = 0; r < a.residues.size(); ++r) {
        const Residue& x = a.residues[r];
        const Residue& y = b.residues[r];
        // Character arrays are compared up to their first NUL; bytes left after it do not count.
        ASSERT_EQ(std::string(x.idRes.data()), std::string(y.idRes.data())) << "residue " << r;
        ASSERT_EQ(x.chain, y.chain) << "residue " << r;
        ASSERT_EQ(std::string(x.longChain.data()), std::string(y.longChain.data())) << "residue " << r;
        ASSERT_EQ(std::string(x.resName.data()), std::string(y.resName.data())) << "residue " << r;
        ASSERT_EQ(x.firstAtom, y.firstAtom) << "residue " << r;
        ASSERT_EQ(x.nbAtom, y.nbAtom) << "residue " << r;
    }
    if (serials) {
        ASSERT_EQ(a.serialText.size(), b.serialText.size());
    }
    // These arrays may be shorter than the atom list. Equal lengths here let the guards in the
    // atom loop test a alone.
    ASSERT_EQ(a.altLoc.size(), b.altLoc.size());
    ASSERT_EQ(a.occupancy.size(), b.occupancy.size());
    ASSERT_EQ(a.bFactor.size(), b.bFactor.size());
    ASSERT_EQ(a.element.size(), b.element.size());
    for (std::size_t i = 0; i < a.x.size(); ++i) {
        // Exact equality with no tolerance: 0.0 equals -0.0, but a NaN coordinate fails.
        ASSERT_EQ(a.x[i], b.x[i]) << "atom " << i;
        ASSERT_EQ(a.y[i], b.y[i]) << "atom " << i;
        ASSERT_EQ(a.z[i], b.z[i]) << "atom " << i;
        ASSERT_EQ(std::string(a.atomName[i].data()), std::string(b.atomName[i].data())) << "atom " << i;
        if (serials) {
            ASSERT_EQ(a.idAtom[i], b.idAtom[i]) << "atom " << i;
            if (i < a.serialText.size()) {
                ASSERT_EQ(std::string(a.serialText[i].data()), std::string(b.serialText[i].data())) << "atom " << i;
            }
        }
        if (i < a.altLoc.size()) {
            ASSERT_EQ(a.altLoc[i], b.altLoc[i]) << "atom " << i;
        }
        if (i < a.occupancy.size()) {
            ASSERT_EQ(a.occupancy[i], b.occupancy[i]) << "atom " << i;
        }
        if (i < a.bFactor.size()) {
            ASSERT_EQ(a.bFactor[i], b.bFactor[i]) << "atom " << i;
        }
        if (i < a.element.size()) {
            ASSERT_EQ(std::string(a.element[i].data()), std::string(b.element[i].data())) << "atom " << i;
        }
    }
    // Bits, not values: a NaN centre would compare unequal to itself.
    for (const auto& [p, q] : {std::pair{a.centerX, b.centerX},
                               {a.centerY, b.centerY},
                               {a.centerZ, b.centerZ},
                               {a.xCA1, b.xCA1},
                               {a.yCA1, b.yCA1},
                               {a.zCA1, b.zCA1},
                               {a.xCA5, b.xCA5},
                               {a.yCA5, b.yCA5},
                               {a.zCA5, b.zCA5}}) {
        ASSERT_EQ(std::memcmp(&p, &q, sizeof p), 0);
    }
}

}  // namespace ostrel::test
