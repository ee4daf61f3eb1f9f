/*
 * Places the example ligand at each pose named in a stored table and compares a digest of the
 * placed coordinates with the stored one, so that one changed bit in one atom fails the test. The
 * table supplies both the pose numbers and the expected digests. One placed structure is
 * overwritten from pose to pose.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include "digest.h"
#include "geometry/rotation.h"
#include "io/docking_io.h"
#include "io/pdb_io.h"
#include "io/structure_io.h"

namespace ostrel {
namespace {

std::string digestOfCoordinates(const Structure& placed) {
    test::Digest d;
    for (std::size_t a = 0; a < placed.x.size(); ++a) {
        for (const float v : {placed.x[a], placed.y[a], placed.z[a]}) {
            std::uint32_t bits = 0;
            std::memcpy(&bits, &v, sizeof bits);
            // Shifts take the lowest byte first whatever the machine's byte order: 1.0f, with bits
            // 0x3F800000, enters the digest as 00 00 80 3F.
            const unsigned char bytes[4] = {static_cast<unsigned char>(bits), static_cast<unsigned char>(bits >> 8),
                                            static_cast<unsigned char>(bits >> 16),
                                            static_cast<unsigned char>(bits >> 24)};
            d.add(bytes, sizeof bytes);
        }
    }
    return d.hex();
}

// Every placed coordinate of the example's 300 poses, to the last bit.
TEST(Placement, EveryBitOfTheExamplesPosesAsBefore) {
    std::ifstream file(OSTREL_TESTS_DIR "/geometry/placement_digests.txt");
    std::map<int, std::string> golden;
    for (std::string line; std::getline(file, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        int n = 0;
        std::string hex;
        fields >> n >> hex;
        golden[n] = hex;
    }
    // A file that can't be opened leaves the map empty, and a repeated pose number replaces its
    // earlier entry, so a short table stops here.
    ASSERT_EQ(golden.size(), 300u);
    const Structure rec = readStructure(OSTREL_EXAMPLES, "3hsy_A");
    const Structure lig = readStructure(OSTREL_EXAMPLES, "3hsy_B");
    const DockingResults dock = getDataForComplex(OSTREL_EXAMPLES "/docking.txt");
    float ra = 0, rb = 0, rg = 0;
    referenceAngles(lig, ra, rb, rg);
    Structure placed = lig;
    int differing = 0;
    for (const auto& [n, hex] : golden) {
        placeLigand(lig, rec, poseOf(dock, n, ra, rb, rg), placed);
        if (digestOfCoordinates(placed) != hex) {
            // Only the first differing pose is named; the others are just counted.
            if (differing++ == 0) ADD_FAILURE() << "pose " << n << " is the first whose coordinates changed";
        }
    }
    EXPECT_EQ(differing, 0) << "poses with changed coordinates";
}

}  // namespace
}  // namespace ostrel
