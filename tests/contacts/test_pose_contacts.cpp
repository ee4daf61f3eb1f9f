// A pose's 5 Å residue contacts against every atom pair tried by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>

#include "analysis/atom_locations.h"
#include "contacts/pose_contacts.h"
#include "core/allocate.h"
#include "geometry/rotation.h"
#include "io/docking_io.h"
#include "io/pdb_io.h"
#include "io/structure_io.h"
#include "search/interface.h"
#include "search/ligand_contacts.h"
#include "test_util.h"

namespace ostrel {
namespace {

// Pairs with a pair of heavy, one-location atoms strictly closer than 5 Å, every pair tried.
std::vector<ResiduePair> contactsByHand(const Structure& rec, const Structure& lig) {
    // The same filter applies to both sides, so neither a hydrogen nor a lesser alternate location
    // can make a pair on its own.
    const AtomMask recKeep = heavyAtomsOneLocation(rec), ligKeep = heavyAtomsOneLocation(lig);
    // A set, because many atom pairs can join the same two residues while the pair must be listed
    // once. It also sorts by receptor residue, then ligand residue, and the tests compare the
    // lists in order.
    std::set<std::pair<int, int>> found;
    for (int r = 0; r < rec.nbRes; ++r) {
        const Residue& rr = rec.residues[std::size_t(r)];
        for (int l = 0; l < lig.nbRes; ++l) {
            const Residue& lr = lig.residues[std::size_t(l)];
            // The atoms of a residue are one contiguous run starting at firstAtom, so these
            // indexes address the mask and the coordinates directly.
            for (int a = rr.firstAtom; a < rr.firstAtom + rr.nbAtom; ++a) {
                if (recKeep[std::size_t(a)] == 0) continue;
                for (int b = lr.firstAtom; b < lr.firstAtom + lr.nbAtom; ++b) {
                    if (ligKeep[std::size_t(b)] == 0) continue;
                    const double dx = double(rec.x[std::size_t(a)]) - double(lig.x[std::size_t(b)]);
                    const double dy = double(rec.y[std::size_t(a)]) - double(lig.y[std::size_t(b)]);
                    const double dz = double(rec.z[std::size_t(a)]) - double(lig.z[std::size_t(b)]);
                    // Compared as squares, without a root: offsets of 3, 4 and 0 give exactly 25,
                    // which is not a contact.
                    if (dx * dx + dy * dy + dz * dz < 25.0) found.insert({r, l});
                }
            }
        }
    }
    std::vector<ResiduePair> pairs;
    for (const auto& [r, l] : found) pairs.push_back({r, l});
    return pairs;
}

// The scored example's poses, and the same with a ligand whose hydrogens must be left out.
TEST(PoseContacts, EqualTheContactsFoundByHand) {
    const Structure rec = readStructure(OSTREL_EXAMPLES, "3hsy_A");
    const DockingResults dock = getDataForComplex(OSTREL_EXAMPLES "/scored/docking.txt");
    // The small ligand with hydrogens comes closer, to touch as often.
    const std::pair<std::string, float> ligands[] = {{OSTREL_EXAMPLES "/3hsy_B.pdb", 0.0f},
                                                     {OSTREL_FIXTURES "/1a1p_hydrogens.pdb", 16.0f}};
    for (const auto& [ligPath, closer] : ligands) {
        SCOPED_TRACE(ligPath);
        LineReader lines = LineReader::openFile(ligPath);
        const Structure lig = parsePDB(lines);
        const PoseContactsReference ref = makePoseContactsReference(rec, lig);
        // A grid that is true everywhere would rule out no point, and the comparison below would
        // then say nothing about its culling.
        ASSERT_FALSE(ref.near.residueGrid.everywhere);
        float ra = 0, rb = 0, rg = 0;
        // These angles belong to the ligand as read, so they are computed once here and handed to
        // poseOf for each pose.
        referenceAngles(lig, ra, rb, rg);
        // placed, work and pairs are reused from pose to pose, so anything left over from an
        // earlier pose would show up as a mismatch in a later one.
        Structure placed = lig;
        PoseContactsWork work;
        std::vector<ResiduePair> pairs;
        int touching = 0;
        // Every fifth pose is enough of a sample, as the reference tries all atom pairs each time.
        for (std::int32_t n = 1; n < dock.nbConf; n += 5) {
            SCOPED_TRACE(n);
            Pose pose = poseOf(dock, n, ra, rb, rg);
            pose.R -= closer;
            placeLigand(lig, rec, pose, placed);
            poseContacts(ref, placed, work, pairs);
            ASSERT_EQ(pairs, contactsByHand(rec, placed));
            touching += pairs.empty() ? 0 : 1;
        }
        // Two empty lists are equal too, so enough of the sampled poses must really touch.
        EXPECT_GT(touching, 30);
    }
}

// Culled by the receptor interface the search marked at the run's cutoff, or,
// when that cutoff leaves no room for the roundings, by the maps: the same
// contacts either way.
TEST(PoseContacts, TheInterfaceCullsNothingThatCounts) {
    const Structure rec = readStructure(OSTREL_EXAMPLES, "3hsy_A");
    const DockingResults dock = getDataForComplex(OSTREL_EXAMPLES "/scored/docking.txt");
    const std::pair<std::string, float> ligands[] = {{OSTREL_EXAMPLES "/3hsy_B.pdb", 0.0f},
                                                     {OSTREL_FIXTURES "/1a1p_hydrogens.pdb", 16.0f}};
    for (const auto& [ligPath, closer] : ligands) {
        LineReader lines = LineReader::openFile(ligPath);
        const Structure lig = parsePDB(lines);
        float ra = 0, rb = 0, rg = 0;
        referenceAngles(lig, ra, rb, rg);
        // The poses and their contacts by hand do not depend on the cutoff, so they are worked out
        // once and compared again under each of the three cutoffs.
        std::vector<Structure> placed;
        std::vector<std::vector<ResiduePair>> want;
        int touching = 0;
        for (std::int32_t n = 1; n < dock.nbConf; n += 11) {
            Pose pose = poseOf(dock, n, ra, rb, rg);
            pose.R -= closer;
            // The copy starts without coordinates; placeLigand has to fill them before the
            // contacts are sought.
            placed.push_back(allocate_placedCopy(lig));
            placeLigand(lig, rec, pose, placed.back());
            want.push_back(contactsByHand(rec, placed.back()));
            touching += want.back().empty() ? 0 : 1;
        }
        EXPECT_GT(touching, 15);
        // 10 and 6 leave room above 5 Å, so the interface marks may cull; at exactly 5 they may
        // not, and the same call has to find the contacts without relying on them.
        for (const float cutoff : {10.0f, 6.0f, 5.0f}) {
            SCOPED_TRACE(ligPath + " at " + std::to_string(cutoff));
            const PoseContactsReference ref = makePoseContactsReference(rec, lig, cutoff);
            EXPECT_EQ(ref.interfaceHolds, cutoff > 5);
            // The index, the search and the reference all take the same cutoff; marks made at a
            // smaller one than the reference assumes could miss residues that count.
            const InterfaceIndex index = makeInterfaceIndex(rec, lig, cutoff);
            InterfaceWork search = makeInterfaceWork(rec);
            PoseContactsWork work;
            std::vector<ResiduePair> pairs;
            std::vector<std::int32_t> interface, ligContacts;
            LigandContactScratch ligScratch;
            for (std::size_t i = 0; i < placed.size(); ++i) {
                SCOPED_TRACE(i);
                // Has to run first for each pose: the candidate marks, the placed spheres and the
                // near ligand residues read below all come from this search state.
                findInterface(rec, &index, placed[i], search, cutoff);
                interface.clear();
                // Collects the marked receptor residues as ascending indexes, the form in which
                // poseContacts takes the interface.
                for (std::size_t r = 0; r < search.recResidues.size(); ++r) {
                    if (search.recResidues[r].isCandidate == 1) interface.push_back(static_cast<std::int32_t>(r));
                }
                poseContacts(ref, rec, placed[i], interface, placedLigandSpheres(search), work, pairs);
                ASSERT_EQ(pairs, want[i]);
                // With the ligand residues in contact at the cutoff as the only
                // candidates, as a -propensity run asks.
                const std::vector<std::int32_t>* near = nearLigandResidues(search);
                ASSERT_NE(near, nullptr);
                listLigandContacts(rec, index.contacts.spheres, interface, placed[i], *placedLigandSpheres(search),
                                   *near, cutoff, nullptr, ligScratch, ligContacts);
                // Narrowing the ligand side must change nothing: a residue with an atom under 5 Å
                // from the receptor is also within each of the cutoffs tried, so it belongs among
                // the candidates.
                poseContacts(ref, rec, placed[i], interface, placedLigandSpheres(search), work, pairs, nullptr,
                             &ligContacts);
                ASSERT_EQ(pairs, want[i]);
            }
        }
    }
}

// The interface marks may cull only with room for the roundings above 5 Å,
// and only for finite coordinates of a size whose roundings are known.
TEST(PoseContacts, InterfaceHoldsContactsWithRoomToSpare) {
    const Structure rec = readStructure(OSTREL_EXAMPLES, "3hsy_A");
    const Structure lig = readStructure(OSTREL_EXAMPLES, "3hsy_B");
    // The third case is the telling one: the next float above 5 is greater than 5, yet by less
    // than the roundings can take away, so it is refused, while 5.01 leaves enough room.
    const struct {
        float cutoff;
        bool holds;
    } cases[] = {{4.0f, false}, {5.0f, false}, {std::nextafter(5.0f, 6.0f), false},
                 {5.01f, true}, {10.0f, true}, {100.0f, true}};
    for (const auto& c : cases) EXPECT_EQ(interfaceHoldsContacts(rec, lig, c.cutoff), c.holds) << c.cutoff;
    // One value is finite but too large, the other is not a number. The first goes in as ligand
    // and the second as receptor, so both arguments are shown to be examined.
    Structure far = lig, odd = lig;
    far.x[7] = 2e5f;
    odd.z[3] = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(interfaceHoldsContacts(rec, far, 10.0f));
    EXPECT_FALSE(interfaceHoldsContacts(odd, lig, 10.0f));
    EXPECT_FALSE(makePoseContactsReference(rec, lig).interfaceHolds);  // poses without marks
}

// All atoms lie on the x axis, so each distance is a plain difference of x and every case can be
// checked by eye.
TEST(PoseContacts, LeaveOutHydrogensAndLesserLocationsAndCountStrictlyBelowFive) {
    int serial = 1;
    auto line = [&](const char* name, char alt, char chain, const char* key, double x, double occupancy,
                    const char* element) {
        char text[100];
        // Fixed PDB columns: key fills five of them, the residue number and the insertion code, so
        // it must be exactly five characters long to keep the coordinates in place.
        std::snprintf(text, sizeof text, "ATOM  %5d %-4s%c%3s %c%5s   %8.3f%8.3f%8.3f%6.2f%6.2f          %2s\n",
                      serial++, name, alt, "GLY", chain, key, x, 0.0, 0.0, occupancy, 0.0, element);
        return std::string(text);
    };
    // Receptor atoms stand 100 Å apart, so a ligand atom can be in reach of at most one of them.
    const std::string recText = line(" CA ", ' ', 'A', "   1 ", 0, 1, "C") +
                                line(" CA ", ' ', 'A', "   2 ", 100, 1, "C") +
                                line(" CA ", ' ', 'A', "   3 ", 200, 1, "C");
    // Residue 1: only a hydrogen in reach. Residue 2: exactly 5 Å away. Residue 3: the
    // location kept (higher occupancy) is far, the other one near.
    const std::string ligText =
        line(" H  ", ' ', 'B', "   1 ", 1, 1, "H") + line(" CB ", ' ', 'B', "   1 ", 30, 1, "C") +
        line(" CA ", ' ', 'B', "   2 ", 105, 1, "C") + line(" CA ", 'A', 'B', "   3 ", 201, 0.4, "C") +
        line(" CA ", 'B', 'B', "   3 ", 240, 0.6, "C") + line(" CB ", ' ', 'B', "   4 ", 204.9, 1, "C");
    LineReader recLines = LineReader::fromText(recText, "rec.pdb"), ligLines = LineReader::fromText(ligText, "lig.pdb");
    const Structure rec = parsePDB(recLines), lig = parsePDB(ligLines);
    const PoseContactsReference ref = makePoseContactsReference(rec, lig);
    PoseContactsWork work;
    std::vector<ResiduePair> pairs;
    poseContacts(ref, lig, work, pairs);
    // Indexes count from 0: the only pair is the receptor atom at 200 with ligand residue 4 at
    // 204.9, a distance of 4.9. The pair 100 and 105 is exactly 5 and drops out, and the location
    // at 201 loses with occupancy 0.4 to the one at 240 with 0.6.
    EXPECT_EQ(pairs, (std::vector<ResiduePair>{{2, 3}}));
}

}  // namespace
}  // namespace ostrel
