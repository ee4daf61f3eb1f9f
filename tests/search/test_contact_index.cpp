/*
 * Checks the search for residue pairs in contact against a plain double loop over atoms, on
 * hand-placed atoms at the thresholds and on seeded random clouds. Each test builds an index over
 * the receptor, queries it with a ligand, a distance and a rule, and compares whole vectors, so
 * the order of the pairs counts as well as their content. The other entry points, taking listed
 * atoms, two queries at once or residue marks, are then held to the same answers. Scratch and
 * output vectors are reused between calls on purpose, so anything left over from an earlier query
 * shows up as a mismatch.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "search/contact_index.h"
#include "search/interface.h"
#include "test_molecule.h"

namespace ostrel {
namespace {

using test::Atoms;
using test::molecule;

// The single rule subtracts in float and includes the threshold; the other widens the coordinates
// before subtracting and leaves the threshold out. Moving the casts outside the subtraction would
// round first and could change the answer for a pair next to the threshold.
bool brute(ContactRule rule, float d, float ax, float ay, float az, float lx, float ly, float lz) {
    if (rule == ContactRule::withinSingle) return atomDistance(ax - lx, ay - ly, az - lz) <= d;
    const double dx = double(ax) - double(lx), dy = double(ay) - double(ly), dz = double(az) - double(lz);
    return dx * dx + dy * dy + dz * dz < double(d) * double(d);
}

// Gives each residue pair at most once, ordered by receptor residue and then ligand residue, which
// is the order the index's results must have to compare equal.
std::vector<ResiduePair> brutePairs(const Structure& rec, const Structure& lig, ContactQuery q) {
    std::vector<ResiduePair> out;
    for (std::int32_t r = 0; r < rec.nbRes; ++r) {
        for (std::int32_t l = 0; l < lig.nbRes; ++l) {
            const Residue& rr = rec.residues[std::size_t(r)];
            const Residue& ll = lig.residues[std::size_t(l)];
            // Tested in both loop conditions, so the first touching atom pair ends both loops and
            // a later miss can't overwrite it.
            bool hit = false;
            for (int a = rr.firstAtom; a < rr.firstAtom + rr.nbAtom && !hit; ++a)
                for (int b = ll.firstAtom; b < ll.firstAtom + ll.nbAtom && !hit; ++b)
                    hit = brute(q.rule, q.distance, rec.x[std::size_t(a)], rec.y[std::size_t(a)], rec.z[std::size_t(a)],
                                lig.x[std::size_t(b)], lig.y[std::size_t(b)], lig.z[std::size_t(b)]);
            if (hit) out.push_back({r, l});
        }
    }
    return out;
}

// The two rules part exactly at the threshold: a pair at exactly d is a contact
// for the interface rule and not for the strict one.
TEST(ContactIndex, BoundaryPairsFollowEachRule) {
    // The largest float less than 5, so no float lies between it and the threshold.
    const float below = std::nextafter(5.0f, 0.0f);
    const Structure rec = molecule({{{0, 0, 0}}});
    // Three ligand residues, at exactly 5, one float step nearer and one step farther. The single
    // rule takes the first two, the strict rule only the second, and neither takes the third.
    const Structure lig = molecule({{{5, 0, 0}}, {{-below, 0, 0}}, {{0, 0, std::nextafter(5.0f, 9.0f)}}});
    const ContactIndex index = makeContactIndex(rec, 10);
    struct Row {
        ContactRule rule;
        std::vector<ResiduePair> expected;
    } rows[] = {
        {ContactRule::withinSingle, {{0, 0}, {0, 1}}},
        {ContactRule::closerSquaredDouble, {{0, 1}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.rule));
        std::vector<ResiduePair> pairs;
        ContactScratch scratch;
        residuePairsInContact(index, lig, {5.0f, row.rule}, pairs, scratch);
        EXPECT_EQ(pairs, row.expected);
        EXPECT_EQ(pairs, brutePairs(rec, lig, {5.0f, row.rule}));
    }
}

TEST(ContactIndex, MatchesBruteForceOnRandomClouds) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coord(-30, 30);
    // One to six atoms per residue, so none is empty. Coordinates and atom counts draw from the
    // same seeded generator, so an added draw changes every cloud after it.
    auto cloud = [&](int residues, float shift) {
        std::vector<Atoms> atoms(static_cast<std::size_t>(residues));
        for (auto& res : atoms) {
            const int n = 1 + static_cast<int>(random() % 6);
            for (int k = 0; k < n; ++k) res.push_back({coord(random) + shift, coord(random), coord(random)});
        }
        return atoms;
    };
    for (int trial = 0; trial < 20; ++trial) {
        SCOPED_TRACE(trial);
        const Structure rec = molecule(cloud(60, 0));
        // The ligand slides along x by 3 per trial, from full overlap to a shift of 57 in the
        // last, where its x range starts at 27 and the receptor's ends at 30.
        const Structure lig = molecule(cloud(40, float(trial) * 3));
        const ContactIndex index = makeContactIndex(rec, 10);
        ContactScratch scratch;
        for (const ContactQuery q :
             {ContactQuery{10, ContactRule::withinSingle}, ContactQuery{4, ContactRule::withinSingle},
              ContactQuery{5, ContactRule::closerSquaredDouble},
              ContactQuery{23, ContactRule::withinSingle}}) {  // beyond the cells' size
            const std::vector<ResiduePair> expected = brutePairs(rec, lig, q);
            std::vector<ResiduePair> pairs;
            residuePairsInContact(index, lig, q, pairs, scratch);
            EXPECT_EQ(pairs, expected);
            // The listed atoms give the pairs of a mask holding just them, in any order.
            std::vector<LigandAtom> every, some;
            // One entry per ligand atom, zero meaning left out; it must name the same atoms as the
            // list built below.
            AtomMask someMask(std::size_t(lig.nbAtom), 0);
            for (std::int32_t l = 0; l < lig.nbRes; ++l) {
                const Residue& res = lig.residues[std::size_t(l)];
                for (std::int32_t a = res.firstAtom; a < res.firstAtom + res.nbAtom; ++a) {
                    every.push_back({a, l});
                    if (random() % 3 == 0) some.push_back({a, l}), someMask[std::size_t(a)] = 1;
                }
            }
            // The list was built in ascending atom order; reversed, it shows that the pairs come
            // out in the same order whatever the order of the atoms.
            std::reverse(some.begin(), some.end());
            residuePairsOfAtoms(index, lig, q, every, pairs, scratch);
            EXPECT_EQ(pairs, expected);
            std::vector<ResiduePair> masked;
            residuePairsInContact(index, lig, q, masked, scratch, &someMask);
            residuePairsOfAtoms(index, lig, q, some, pairs, scratch);
            EXPECT_EQ(pairs, masked);
            std::vector<std::uint8_t> recMark, ligMark, recOnly, ligOnly;
            // Either output may be null when only one side is wanted. The vectors go in empty, so
            // the call itself must size them to one mark per residue, including residues without
            // contact.
            markResiduesInContact(index, lig, q, &recMark, &ligMark);
            markResiduesInContact(index, lig, q, &recOnly, nullptr);
            markResiduesInContact(index, lig, q, nullptr, &ligOnly);
            std::vector<std::uint8_t> recWant(rec.residues.size()), ligWant(lig.residues.size());
            for (const ResiduePair& p : expected) recWant[std::size_t(p.rec)] = 1, ligWant[std::size_t(p.lig)] = 1;
            EXPECT_EQ(recMark, recWant);
            EXPECT_EQ(ligMark, ligWant);
            EXPECT_EQ(recOnly, recWant);
            EXPECT_EQ(ligOnly, ligWant);
        }
    }
}

// Two queries in one walk give each query's pairs for the atoms asked for it,
// as if asked alone: either distance the larger, either rule, pairs on the thresholds.
TEST(ContactIndex, TwoQueriesInOneWalkAreEachQueryAlone) {
    const float below5 = std::nextafter(5.0f, 0.0f), below2 = std::nextafter(2.0f, 0.0f);
    const Structure edgeRec = molecule({{{0, 0, 0}}, {{0.5f, 0, 0}}});
    // At distance 2 the strict rule gives only receptor residue 0 with ligand residue 3; the
    // single rule adds residue 0 with ligand residue 2, exactly 2 away. Receptor residue 1 is
    // about 2.06 from both, so it joins neither.
    const Structure edgeLig = molecule({{{5, 0, 0}}, {{-below5, 0, 0}}, {{0, 2, 0}}, {{0, 0, -below2}}});
    std::mt19937 random(11);
    std::uniform_real_distribution<float> coord(-8, 8);
    auto cloud = [&](int residues) {
        std::vector<Atoms> atoms(static_cast<std::size_t>(residues));
        for (Atoms& res : atoms) {
            const int n = 1 + static_cast<int>(random() % 6);
            for (int k = 0; k < n; ++k) res.push_back({coord(random), coord(random), coord(random)});
        }
        return atoms;
    };
    struct Queries {
        ContactQuery first, second;
    };
    const Queries queries[] = {
        {{5, ContactRule::closerSquaredDouble}, {2, ContactRule::closerSquaredDouble}},
        {{2, ContactRule::closerSquaredDouble}, {5, ContactRule::closerSquaredDouble}},
        {{5, ContactRule::closerSquaredDouble}, {2, ContactRule::withinSingle}},
        {{4, ContactRule::withinSingle}, {12, ContactRule::withinSingle}},  // beyond the cells' size
    };
    // Counts the second query's pairs over the trials, so the test can't pass merely by comparing
    // empty results.
    std::size_t seconds = 0;
    for (int trial = 0; trial < 12; ++trial) {
        SCOPED_TRACE(trial);
        const bool edge = trial == 0;
        const Structure rec = edge ? edgeRec : molecule(cloud(40));
        const Structure lig = edge ? edgeLig : molecule(cloud(30));
        const ContactIndex index = makeContactIndex(rec, 5);
        for (const Queries& q : queries) {
            std::vector<TwoQueryAtom> asked;
            std::vector<LigandAtom> firstAtoms, secondAtoms;
            for (std::int32_t l = 0; l < lig.nbRes; ++l) {
                const Residue& res = lig.residues[std::size_t(l)];
                for (std::int32_t a = res.firstAtom; a < res.firstAtom + res.nbAtom; ++a) {
                    // Bit 0 asks for the first query and bit 1 for the second; an atom with
                    // neither still goes into the list and must add no pair.
                    const unsigned pick = edge ? 3 : static_cast<unsigned>(random() % 4);  // neither, one, other, both
                    asked.push_back({a, l, (pick & 1) != 0, (pick & 2) != 0});
                    if ((pick & 1) != 0) firstAtoms.push_back({a, l});
                    if ((pick & 2) != 0) secondAtoms.push_back({a, l});
                }
            }
            ContactScratch scratch, firstScratch, secondScratch;
            std::vector<ResiduePair> first, second, firstAlone, secondAlone;
            residuePairsOfAtomsTwice(index, lig, q.first, q.second, asked, first, second, firstScratch, secondScratch);
            residuePairsOfAtoms(index, lig, q.first, firstAtoms, firstAlone, scratch);
            residuePairsOfAtoms(index, lig, q.second, secondAtoms, secondAlone, scratch);
            EXPECT_EQ(first, firstAlone);
            EXPECT_EQ(second, secondAlone);
            // Only here is every atom asked for by both queries; in the random trials the double
            // loop would also count atoms that were not asked for.
            if (edge) {
                EXPECT_EQ(first, brutePairs(rec, lig, q.first));
                EXPECT_EQ(second, brutePairs(rec, lig, q.second));
            }
            seconds += second.size();
            // The scratch is left clean for the next query.
            residuePairsOfAtomsTwice(index, lig, q.first, q.second, asked, first, second, firstScratch, secondScratch);
            EXPECT_EQ(first, firstAlone);
            EXPECT_EQ(second, secondAlone);
        }
    }
    EXPECT_GT(seconds, 100U);
}

TEST(ContactIndex, MasksLeaveAtomsOut) {
    const Structure rec = molecule({{{0, 0, 0}, {50, 0, 0}}});
    const Structure lig = molecule({{{1, 0, 0}}, {{51, 0, 0}}});
    // Drops the receptor atom at 0 and keeps the one at 50 in the same residue, so the residue
    // keeps its number and touches only the ligand atom at 51.
    const AtomMask recMask = {0, 1};
    const ContactIndex index = makeContactIndex(rec, 10, &recMask);
    std::vector<ResiduePair> pairs;
    ContactScratch scratch;
    residuePairsInContact(index, lig, {5, ContactRule::withinSingle}, pairs, scratch);
    EXPECT_EQ(pairs, (std::vector<ResiduePair>{{0, 1}}));
    // Keeps just the ligand atom at 1, whose one near receptor atom is already masked out of the
    // index. The pair left from the previous query must be cleared too.
    const AtomMask ligMask = {1, 0};
    residuePairsInContact(index, lig, {5, ContactRule::withinSingle}, pairs, scratch, &ligMask);
    EXPECT_TRUE(pairs.empty());
}

TEST(ContactIndex, EmptyAndFarStructuresHaveNoContacts) {
    const Structure none = molecule({});
    const Structure one = molecule({{{0, 0, 0}}});
    const Structure far = molecule({{{1e6f, 0, 0}}, {{-1e6f, 0, 0}}});
    ContactScratch scratch;
    std::vector<ResiduePair> pairs;
    residuePairsInContact(makeContactIndex(none, 10), one, {10, ContactRule::withinSingle}, pairs, scratch);
    EXPECT_TRUE(pairs.empty());
    residuePairsInContact(makeContactIndex(far, 10), one, {10, ContactRule::withinSingle}, pairs, scratch);
    EXPECT_TRUE(pairs.empty());
    // Shows that the distant atoms are indexed and not dropped: each one meets itself at distance
    // 0, while the two lie 2,000,000 apart.
    residuePairsInContact(makeContactIndex(far, 10), far, {10, ContactRule::withinSingle}, pairs, scratch);
    EXPECT_EQ(pairs, (std::vector<ResiduePair>{{0, 0}, {1, 1}}));
}

}  // namespace
}  // namespace ostrel
