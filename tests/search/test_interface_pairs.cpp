// Residue pairs of listed receptor residues against every atom pair tried.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <tuple>
#include <utility>

#include "core/allocate.h"
#include "geometry/rotation.h"
#include "io/docking_io.h"
#include "io/structure_io.h"
#include "search/interface.h"
#include "search/interface_pairs.h"
#include "test_molecule.h"
#include "jittered_poses.h"
#include "test_pose.h"

namespace ostrel {
namespace {

using test::molecule;

// The pairs (r, l), r among listed, with a pair of kept atoms under the query, every pair tried.
std::vector<ResiduePair> bruteForce(const Structure& rec, const AtomMask& recMask,
                                    const std::vector<std::int32_t>& listed, const Structure& lig,
                                    const AtomMask& ligMask, ContactQuery query) {
    std::set<ResiduePair> found;
    for (const std::int32_t r : listed) {
        const Residue& rr = rec.residues[static_cast<std::size_t>(r)];
        for (std::size_t l = 0; l < lig.residues.size(); ++l) {
            const Residue& lr = lig.residues[l];
            for (std::int32_t a = rr.firstAtom; a < rr.firstAtom + rr.nbAtom; ++a) {
                for (std::int32_t b = lr.firstAtom; b < lr.firstAtom + lr.nbAtom; ++b) {
                    const std::size_t ai = static_cast<std::size_t>(a), bi = static_cast<std::size_t>(b);
                    if (recMask[ai] == 0 || ligMask[bi] == 0) continue;
                    if (pairUnder(query, rec.x[ai], rec.y[ai], rec.z[ai], lig.x[bi], lig.y[bi], lig.z[bi])) {
                        found.insert({r, static_cast<std::int32_t>(l)});
                    }
                }
            }
        }
    }
    return {found.begin(), found.end()};
}

// candidates: the ligand residues that may have a pair (the search's near ones), or null.
std::vector<ResiduePair> query(const Structure& rec, const SphereSet& recSpheres, const AtomMask& recMask,
                               const std::vector<std::int32_t>& listed, const Structure& lig,
                               const SphereSet& ligSpheres, const AtomMask& ligMask, ContactQuery q,
                               const std::vector<std::int32_t>* candidates = nullptr) {
    std::vector<ResiduePair> pairs = {{-1, -1}};  // cleared first
    ReceptorListScratch scratch;
    residuePairsOfReceptorList(rec, recSpheres, recMask, listed, lig, ligSpheres, ligMask, q, pairs, scratch, nullptr,
                               candidates);
    return pairs;
}

AtomMask keepAll(const Structure& pdb) { return AtomMask(pdb.x.size(), 1); }

// Both rules at their edge: a pair at exactly the distance counts for the
// single-precision rule (at most) and not for the double one (strictly below);
// one float step nearer counts for both. Masked atoms and unlisted residues
// count for neither, and spheres that cannot be trusted settle nothing.
TEST(InterfacePairs, RulesMasksAndListsAtTheEdge) {
    const float d = 5.0f, nearer = std::nextafter(d, 0.0f);
    // Receptor: residue 0 at the origin, residue 1 a masked atom beside the ligand, residue 2 far.
    const Structure rec = molecule({{{0, 0, 0}, {-1, 0, 0}}, {{20, 0.5f, 0}}, {{60, 0, 0}}});
    // Ligand: residue 0 at exactly d, residue 1 one step nearer, residue 2 beside the masked atom, residue 3 empty.
    const Structure lig = molecule({{{d, 0, 0}, {d + 2, 0, 0}}, {{0, nearer, 0}}, {{20, 0, 0}}, {}});
    AtomMask recMask = keepAll(rec);
    recMask[2] = 0;
    const AtomMask ligMask = keepAll(lig);
    SphereSet recSpheres, ligSpheres, none;
    computeResidueSpheres(rec, recSpheres);
    computeResidueSpheres(lig, ligSpheres);
    const std::vector<std::int32_t> all = {0, 1, 2};
    const struct {
        ContactQuery query;
        std::vector<ResiduePair> want;
    } rules[] = {
        {{d, ContactRule::withinSingle}, {{0, 0}, {0, 1}}},
        {{d, ContactRule::closerSquaredDouble}, {{0, 1}}},
    };
    for (const auto& rule : rules) {
        SCOPED_TRACE(rule.query.rule == ContactRule::withinSingle ? "single" : "double");
        ASSERT_EQ(bruteForce(rec, recMask, all, lig, ligMask, rule.query), rule.want);
        const std::vector<std::int32_t> everyLigand = {0, 1, 2, 3};
        for (const SphereSet* rs : {&recSpheres, &none}) {
            for (const SphereSet* ls : {&ligSpheres, &none}) {
                EXPECT_EQ(query(rec, *rs, recMask, all, lig, *ls, ligMask, rule.query), rule.want);
                EXPECT_EQ(query(rec, *rs, recMask, all, lig, *ls, ligMask, rule.query, &everyLigand), rule.want);
            }
        }
        EXPECT_EQ(query(rec, recSpheres, recMask, {1, 2}, lig, ligSpheres, ligMask, rule.query),
                  std::vector<ResiduePair>{});
        EXPECT_EQ(query(rec, recSpheres, recMask, {}, lig, ligSpheres, ligMask, rule.query),
                  std::vector<ResiduePair>{});
    }
    // The masked atom kept: its residue meets ligand residue 2.
    EXPECT_EQ(
        query(rec, recSpheres, keepAll(rec), {1}, lig, ligSpheres, ligMask, {d, ContactRule::closerSquaredDouble}),
        (std::vector<ResiduePair>{{1, 2}}));
}

TEST(InterfacePairs, NonFiniteAtomsAreInNoPair) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const Structure rec = molecule({{{0, 0, 0}}, {{inf, 0, 0}, {0, 0, 1}}});
    const Structure lig = molecule({{{nan, 0, 0}, {3, 0, 0}}, {{inf, 0, 0}}, {{0, nan, 0}}});
    SphereSet recSpheres, ligSpheres;
    computeResidueSpheres(rec, recSpheres);
    computeResidueSpheres(lig, ligSpheres);
    const ContactQuery q{5.0f, ContactRule::closerSquaredDouble};
    const std::vector<ResiduePair> want = {{0, 0}, {1, 0}};
    ASSERT_EQ(bruteForce(rec, keepAll(rec), {0, 1}, lig, keepAll(lig), q), want);
    EXPECT_EQ(query(rec, recSpheres, keepAll(rec), {0, 1}, lig, ligSpheres, keepAll(lig), q), want);
}

// Docking poses moved a little at random, the receptor interface and the ligand
// spheres the interface search leaves (rigid or tight), every pose's 5 Å pairs
// against every pair tried; a random mask on both sides.
TEST(InterfacePairs, MatchBruteForceOnRandomPoses) {
    test::JitteredPoses poses;
    const Structure& rec = poses.rec;
    const Structure& lig = poses.lig;
    const Structure& placed = poses.placed;
    const InterfaceIndex& index = poses.index;
    const InterfaceWork& work = poses.work;
    std::mt19937 random(41);
    AtomMask recMask(rec.x.size()), ligMask(lig.x.size());
    for (auto& m : recMask) m = random() % 5 != 0 ? 1 : 0;
    for (auto& m : ligMask) m = random() % 5 != 0 ? 1 : 0;
    SphereSet tight;
    const ContactQuery q{5.0f, ContactRule::closerSquaredDouble};
    int pairs = 0;
    for (int trial = 0; trial < 40; ++trial) {
        SCOPED_TRACE(trial);
        const std::vector<std::int32_t> interface = poses.next(random, 2);
        std::vector<std::int32_t> every(rec.residues.size());
        for (std::size_t r = 0; r < every.size(); ++r) every[r] = static_cast<std::int32_t>(r);
        const std::vector<ResiduePair> want = bruteForce(rec, recMask, every, placed, ligMask, q);
        // The 10 Å interface holds every receptor residue of a 5 Å pair.
        ASSERT_EQ(bruteForce(rec, recMask, interface, placed, ligMask, q), want);
        computePlacedSpheres(placed, index.ligCentral, tight);
        for (const SphereSet* ls : {placedLigandSpheres(work), static_cast<const SphereSet*>(&tight)}) {
            EXPECT_EQ(query(rec, index.contacts.spheres, recMask, interface, placed, *ls, ligMask, q), want);
            // With the search's near residues as the run gives them (the others' spheres unusable).
            EXPECT_EQ(query(rec, index.contacts.spheres, recMask, interface, placed, *ls, ligMask, q,
                            nearLigandResidues(work)),
                      want);
        }
        pairs += static_cast<int>(want.size());
    }
    EXPECT_GT(pairs, 300);
}

// Every atom pair under an 8 Å query of the same random poses, each with its
// squared distance, against every pair tried; and at the rules' edge.
TEST(InterfacePairs, AtomPairsMatchEveryPairTried) {
    test::JitteredPoses poses;
    const Structure& rec = poses.rec;
    const Structure& lig = poses.lig;
    const Structure& placed = poses.placed;
    const InterfaceIndex& index = poses.index;
    const InterfaceWork& work = poses.work;
    std::mt19937 random(43);
    AtomMask recMask(rec.x.size()), ligMask(lig.x.size());
    for (auto& m : recMask) m = random() % 5 != 0 ? 1 : 0;
    for (auto& m : ligMask) m = random() % 5 != 0 ? 1 : 0;
    const ContactQuery q{8.0f, ContactRule::closerSquaredDouble};
    ReceptorListScratch scratch;
    const ResidueBlocks blocks = makeResidueBlocks(rec, recMask);
    std::vector<std::uint64_t> candidates(3);  // a small start, that the walk must grow
    const WideBlocks wide = widenBlocks(blocks);
    std::vector<std::uint64_t> keys(5);  // as small, for the AVX2 walk
    std::vector<double> squared(5);
    std::size_t total = 0;
    for (int trial = 0; trial < 20; ++trial) {
        SCOPED_TRACE(trial);
        const std::vector<std::int32_t> interface = poses.next(random, 2);
        std::set<std::pair<std::int32_t, std::int32_t>> want;
        for (std::size_t a = 0; a < rec.x.size(); ++a) {
            for (std::size_t b = 0; b < placed.x.size(); ++b) {
                if (recMask[a] != 0 && ligMask[b] != 0 &&
                    pairUnder(q, rec.x[a], rec.y[a], rec.z[a], placed.x[b], placed.y[b], placed.z[b])) {
                    want.insert({static_cast<std::int32_t>(a), static_cast<std::int32_t>(b)});
                }
            }
        }
        std::vector<AtomPair> pairs = {{-1, -1, 0}};  // cleared first
        atomPairsOfReceptorList(rec, index.contacts.spheres, recMask, interface, placed, *placedLigandSpheres(work),
                                ligMask, q, pairs, scratch);
        std::set<std::pair<std::int32_t, std::int32_t>> got;
        for (const AtomPair& p : pairs) {
            got.insert({p.rec, p.lig});
            const std::size_t a = static_cast<std::size_t>(p.rec), b = static_cast<std::size_t>(p.lig);
            const double dx = static_cast<double>(rec.x[a]) - static_cast<double>(placed.x[b]);
            const double dy = static_cast<double>(rec.y[a]) - static_cast<double>(placed.y[b]);
            const double dz = static_cast<double>(rec.z[a]) - static_cast<double>(placed.z[b]);
            EXPECT_EQ(p.squaredDistance, dx * dx + dy * dy + dz * dz);
        }
        EXPECT_EQ(got.size(), pairs.size());  // no pair twice
        EXPECT_EQ(got, want);
        total += want.size();
        // By ligand atom, then receptor atom: what the scores' grouping by ligand atom takes.
        for (std::size_t k = 1; k < pairs.size(); ++k) {
            EXPECT_LT(std::pair(pairs[k - 1].lig, pairs[k - 1].rec), std::pair(pairs[k].lig, pairs[k].rec));
        }
        // The padded blocks' candidates, tested exactly, are those very pairs in their order.
        const std::size_t tested =
            candidatePairsOfReceptorList(rec, index.contacts.spheres, interface, placed, *placedLigandSpheres(work),
                                         ligMask, q.distance, blocks, scratch, nullptr, nullptr, candidates);
        std::vector<AtomPair> kept;
        for (std::size_t k = 0; k < tested; ++k) {
            const std::size_t at = static_cast<std::size_t>(candidates[k] & 0xffffffffu);
            const std::int32_t b = static_cast<std::int32_t>(candidates[k] >> 32);
            ASSERT_GE(blocks.atom[at], 0);  // never the padding
            const std::size_t bi = static_cast<std::size_t>(b);
            const double dx = static_cast<double>(blocks.x[at]) - static_cast<double>(placed.x[bi]);
            const double dy = static_cast<double>(blocks.y[at]) - static_cast<double>(placed.y[bi]);
            const double dz = static_cast<double>(blocks.z[at]) - static_cast<double>(placed.z[bi]);
            const double d2 = dx * dx + dy * dy + dz * dz;
            if (d2 < 64.0) kept.push_back({blocks.atom[at], b, d2});
        }
        ASSERT_EQ(kept.size(), pairs.size());
        for (std::size_t k = 0; k < kept.size(); ++k) {
            EXPECT_EQ(std::tie(kept[k].rec, kept[k].lig, kept[k].squaredDistance),
                      std::tie(pairs[k].rec, pairs[k].lig, pairs[k].squaredDistance));
        }
        // The AVX2 walk's pairs, where the CPU has it: the same, in order, to the bit.
        if (cpuHasAvx2()) {
            const std::size_t exact =
                exactPairsOfReceptorListAvx2(rec, index.contacts.spheres, interface, placed, *placedLigandSpheres(work),
                                             ligMask, q.distance, wide, scratch, nullptr, nullptr, keys, squared);
            ASSERT_EQ(exact, pairs.size());
            for (std::size_t k = 0; k < exact; ++k) {
                EXPECT_EQ(keys[k],
                          static_cast<std::uint64_t>(pairs[k].lig) << 32 | static_cast<std::uint32_t>(pairs[k].rec));
                EXPECT_EQ(std::bit_cast<std::uint64_t>(squared[k]),
                          std::bit_cast<std::uint64_t>(pairs[k].squaredDistance));
            }
        }
    }
    EXPECT_GT(total, 5000u);
    // At the edge: exactly 5 Å apart is not closer than 5 Å, one float step nearer is.
    const float d = 5.0f, nearer = std::nextafter(d, 0.0f);
    const Structure r1 = molecule({{{0, 0, 0}}});
    const Structure l1 = molecule({{{d, 0, 0}}, {{0, nearer, 0}}});
    SphereSet rs, ls;
    computeResidueSpheres(r1, rs);
    computeResidueSpheres(l1, ls);
    std::vector<AtomPair> edge;
    atomPairsOfReceptorList(r1, rs, keepAll(r1), std::vector<std::int32_t>{0}, l1, ls, keepAll(l1),
                            {d, ContactRule::closerSquaredDouble}, edge, scratch);
    ASSERT_EQ(edge.size(), 1u);
    EXPECT_EQ(edge[0].lig, 1);
    // The single-precision rule takes a pair at exactly the distance too.
    atomPairsOfReceptorList(r1, rs, keepAll(r1), std::vector<std::int32_t>{0}, l1, ls, keepAll(l1),
                            {d, ContactRule::withinSingle}, edge, scratch);
    ASSERT_EQ(edge.size(), 2u);
    EXPECT_EQ(edge[0].squaredDistance, 25.0);
}

}  // namespace
}  // namespace ostrel
