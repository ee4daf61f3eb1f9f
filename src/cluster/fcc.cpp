/*
 * Turns the contact sets of poses into a neighbour graph by counting shared contacts. An inverted
 * index, built first on one thread, gives each contact a number and lists the poses that have it.
 * Chunks of poses then read that index in parallel: each pose walks the lists of its own contacts,
 * tallies the later poses met there and tests both directions of each pair. Each chunk fills its
 * own slot of upper rows, and these are joined in chunk order at the end, so the thread count does
 * not affect the graph.
 */
#include "cluster/fcc.h"

#include <algorithm>
#include <cerrno>
#include <new>

#include "core/parallel.h"
#include "core/error.h"

namespace ostrel {

namespace {

// Every distinct contact as a number (in contact order), each pose's contacts
// as those numbers (ascending), and per contact the poses that have it (ascending).
struct ContactIndexOfPoses {
    std::vector<std::int32_t> poseContact;  // pose p's contact numbers: [sets.start[p], sets.start[p + 1])
    // Contact c's poses are postings[postingStart[c], postingStart[c + 1]), so a closing entry
    // follows the last contact.
    std::vector<std::int64_t> postingStart{0};
    std::vector<std::int32_t> postings;
};

// Works by counting sort on the receptor residue, then a comparison sort inside each bucket.
// Without any contacts, postingStart stays {0} and the other arrays stay empty.
ContactIndexOfPoses indexContacts(const ContactSets& sets) {
    ContactIndexOfPoses index;
    const std::int32_t n = sets.size();
    std::int32_t nbRec = 0;
    for (const ResiduePair& c : sets.pairs) nbRec = std::max(nbRec, c.rec + 1);
    // Bucket by receptor residue, then each bucket sorted by (ligand residue, pose):
    // contacts come out in contact order, each with its poses in order.
    std::vector<std::int64_t> bucket(static_cast<std::size_t>(nbRec) + 1, 0);
    // Counting one place up makes the running sum give bucket starts: receptors 0, 0, 2 count as
    // {0, 2, 0, 1} and sum to {0, 2, 2, 3}.
    for (const ResiduePair& c : sets.pairs) ++bucket[static_cast<std::size_t>(c.rec) + 1];
    for (std::size_t r = 0; r < static_cast<std::size_t>(nbRec); ++r) bucket[r + 1] += bucket[r];
    std::vector<std::uint64_t> entries(sets.pairs.size());
    {
        std::vector<std::int64_t> fill(bucket.begin(), bucket.end() - 1);
        for (std::int32_t p = 0; p < n; ++p) {
            for (const ResiduePair& c : sets.of(p)) {
                entries[static_cast<std::size_t>(fill[static_cast<std::size_t>(c.rec)]++)] =
                    (static_cast<std::uint64_t>(static_cast<std::uint32_t>(c.lig)) << 32) |
                    static_cast<std::uint32_t>(p);
            }
        }
    }
    index.poseContact.resize(sets.pairs.size());
    // One write cursor per pose. Contacts are numbered in ascending order below, so each pose's
    // row fills in ascending order too.
    std::vector<std::int64_t> next(sets.start.begin(), sets.start.end() - 1);
    std::int32_t contact = -1;
    for (std::size_t r = 0; r < static_cast<std::size_t>(nbRec); ++r) {
        const auto b = entries.begin() + bucket[r];
        const auto e = entries.begin() + bucket[r + 1];
        std::sort(b, e);
        // Wider than any 32-bit residue, so a bucket's first entry starts a new contact even if
        // the previous bucket ended on the same ligand residue.
        std::uint64_t lig = ~std::uint64_t{0};
        for (auto it = b; it != e; ++it) {
            if ((*it >> 32) != lig) {
                lig = *it >> 32;
                ++contact;
                if (contact > 0) index.postingStart.push_back(static_cast<std::int64_t>(index.postings.size()));
            }
            const std::int32_t p = static_cast<std::int32_t>(*it & 0xffffffffu);
            index.postings.push_back(p);
            index.poseContact[static_cast<std::size_t>(next[static_cast<std::size_t>(p)]++)] = contact;
        }
    }
    if (contact >= 0) index.postingStart.push_back(static_cast<std::int64_t>(index.postings.size()));
    return index;
}

constexpr std::int32_t posesPerChunk = 64;

}  // namespace

NeighbourGraph fccNeighbours(const ContactSets& sets, double cutoff, double strictness, int threads) {
    std::vector<UpperRows> found;
    try {
        const std::int32_t n = sets.size();
        // A graph entry keeps the pose index in its low 30 bits, below the two marks; a larger
        // index would overwrite them.
        if (n > maxPoses)
            fail("Cannot cluster " + std::to_string(n) + " poses: at most " + std::to_string(maxPoses) + "\n");
        const ContactIndexOfPoses index = indexContacts(sets);
        const double reverseCutoff = cutoff * strictness;
        // Rounded up: 130 poses make 3 chunks, the last holding poses 128 and 129.
        const std::int64_t chunks = (n + posesPerChunk - 1) / posesPerChunk;
        found.resize(static_cast<std::size_t>(chunks));
        // Scratch space of one worker, kept from chunk to chunk. Between poses, common must be all
        // zero.
        struct Counter {
            std::vector<std::int32_t> common;
            std::vector<std::int32_t> touched;
        };
        std::vector<Counter> counters(static_cast<std::size_t>(workerCount(chunks, threads)));
        forEachChunk(chunks, threads, [&](std::int64_t chunk, int worker) {
            Counter* mine = &counters[static_cast<std::size_t>(worker)];
            if (mine->common.empty()) mine->common.assign(static_cast<std::size_t>(n), 0);
            UpperRows& out = found[static_cast<std::size_t>(chunk)];
            const std::int32_t first = static_cast<std::int32_t>(chunk * posesPerChunk);
            const std::int32_t last = std::min(n, first + posesPerChunk);
            for (std::int32_t i = first; i < last; ++i) {
                const std::size_t before = out.entries.size();
                const std::int64_t a =
                    sets.start[static_cast<std::size_t>(i) + 1] - sets.start[static_cast<std::size_t>(i)];
                if (a == 0) {
                    // A pose without contacts still needs its length, since lengths are matched to
                    // poses by position.
                    out.length.push_back(0);
                    continue;
                }
                mine->touched.clear();
                // Only the poses after i: each pair is seen once, from its lower pose.
                for (std::int64_t k = sets.start[static_cast<std::size_t>(i)];
                     k < sets.start[static_cast<std::size_t>(i) + 1]; ++k) {
                    const std::size_t c = static_cast<std::size_t>(index.poseContact[static_cast<std::size_t>(k)]);
                    const auto b = index.postings.begin() + index.postingStart[c];
                    const auto e = index.postings.begin() + index.postingStart[c + 1];
                    // The postings ascend, so the search skips i itself and every pose before it.
                    for (auto it = std::upper_bound(b, e, i); it != e; ++it) {
                        // Listed only when its count leaves zero, so each pose appears once
                        // however many contacts it shares.
                        if (mine->common[static_cast<std::size_t>(*it)]++ == 0) mine->touched.push_back(*it);
                    }
                }
                for (const std::int32_t j : mine->touched) {
                    const std::int64_t common = mine->common[static_cast<std::size_t>(j)];
                    // Clearing just the touched counts restores the zeros for the next pose
                    // without a pass over all n.
                    mine->common[static_cast<std::size_t>(j)] = 0;
                    const std::int64_t b =
                        sets.start[static_cast<std::size_t>(j) + 1] - sets.start[static_cast<std::size_t>(j)];
                    const double ij = fccOf(common, a);
                    const double ji = fccOf(common, b);
                    // The two directions can differ. With cutoff 0.6 and strictness 0.75, 8 common
                    // contacts out of 10 for i and 16 for j give ij = 0.8 and ji = 0.5: j is a
                    // neighbour of i, but i is not one of j.
                    const bool jNearI = ij >= cutoff && ji >= reverseCutoff;
                    const bool iNearJ = ji >= cutoff && ij >= reverseCutoff;
                    if (jNearI || iNearJ) out.add(j, jNearI, iNearJ);
                }
                out.length.push_back(static_cast<std::int64_t>(out.entries.size() - before));
            }
        });
    } catch (const std::bad_alloc&) {
        failSystem("malloc", ENOMEM);
    }
    return neighbourGraph(sets.size(), found);
}

}  // namespace ostrel
