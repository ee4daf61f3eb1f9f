// The exact pair walk four receptor entries at a time in double precision,
// for CPUs with AVX2, chosen at run time: the build's baseline stays SSE2.
#include <array>
#include <limits>
#include <bit>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "search/interface_pairs.h"

namespace ostrel {

// Finds the ligand and receptor atom pairs closer than a distance, testing four receptor atoms at
// a time in double precision. widenBlocks prepares the receptor once in doubles, with a bounding
// sphere for each block of four. For each ligand atom that walkLigandAtoms reports, pairsOfAtom
// first rejects blocks by their spheres in single precision, then measures the atoms of the
// remaining blocks exactly. AtomWalk carries the output position and the current ligand residue
// between those calls, and fillBlockRow rebuilds the row of nearby blocks when the residue
// changes. The AVX2 path may run only after cpuHasAvx2 has returned true.
WideBlocks widenBlocks(const ResidueBlocks& blocks) {
    WideBlocks w;
    w.x.resize(blocks.x.size()), w.y.resize(blocks.y.size()), w.z.resize(blocks.z.size());
    for (std::size_t k = 0; k < blocks.x.size(); ++k) {
        w.x[k] = static_cast<double>(blocks.x[k]);
        w.y[k] = static_cast<double>(blocks.y[k]);
        w.z[k] = static_cast<double>(blocks.z[k]);
    }
    w.atom = blocks.atom;
    w.start = blocks.start;
    // Each block's atoms as a residue of their own, for the residue spheres' own recipe.
    Structure mol;
    for (std::size_t k = 0; k < blocks.atom.size(); k += 4) {
        Residue r;
        r.firstAtom = static_cast<std::int32_t>(mol.x.size());
        for (std::size_t j = k; j < k + 4; ++j) {
            if (blocks.atom[j] < 0) continue;
            mol.x.push_back(blocks.x[j]), mol.y.push_back(blocks.y[j]), mol.z.push_back(blocks.z[j]);
        }
        r.nbAtom = static_cast<std::int32_t>(mol.x.size()) - r.firstAtom;
        // Pushed even when all four lanes are empty, so that residue k / 4 of mol stays block k /
        // 4. fillBlockRow finds a block's sphere by that index.
        mol.residues.push_back(r);
    }
    SphereSet spheres;
    computeResidueSpheres(mol, spheres);
    for (const ResidueSphere& sphere : spheres.spheres) {
        w.sphereX.push_back(sphere.x), w.sphereY.push_back(sphere.y), w.sphereZ.push_back(sphere.z);
        // With an infinite reach a block passes the sphere test for any squared distance that is a
        // number, so unusable spheres cost time but lose no pair.
        w.sphereReach.push_back(spheres.usable ? reachOf(sphere) : std::numeric_limits<float>::infinity());
    }
    return w;
}

bool cpuHasAvx2() {
    // Only where the AVX2 paths below are built: elsewhere they are stubs.
#if defined(__x86_64__)
    return __builtin_cpu_supports("avx2") != 0;
#else
    return false;
#endif
}

#if defined(__x86_64__)

namespace {

// For each four-lane mask, the 32-bit lanes that move its set 64-bit lanes to
// the front, in order.
constexpr std::array<std::array<std::int32_t, 8>, 16> frontLanes() {
    std::array<std::array<std::int32_t, 8>, 16> t{};
    for (int m = 0; m < 16; ++m) {
        int at = 0;
        for (int j = 0; j < 4; ++j) {
            // A 64-bit lane j is the 32-bit lanes 2j and 2j + 1. Mask 0b1010 sets lanes 1 and 3
            // and gives {2, 3, 6, 7, 0, 0, 0, 0}; the trailing zeros only fill slots that are not
            // counted as pairs.
            if ((m >> j & 1) != 0) t[m][at++] = 2 * j, t[m][at++] = 2 * j + 1;
        }
    }
    return t;
}
constexpr auto compaction = frontLanes();

struct AtomWalk {
    const WideBlocks* blocks;
    ReceptorListScratch* scratch;
    const Structure* lig;
    float base;
    double reach2;
    // keys and squared run in parallel, and their sizes are room, not a count: only the first n
    // entries are pairs.
    std::vector<std::uint64_t>* keys;
    std::vector<double>* squared;
    std::size_t n;
    std::size_t residue;  // the ligand residue whose near blocks the row holds
    std::size_t rowSize;  // padded to eight
};

// The row of the blocks of the receptor residues near the ligand residue at hand, in their order.
void fillBlockRow(AtomWalk& w) {
    ReceptorListScratch& s = *w.scratch;
    const SphereRow& near = s.nearResidue;
    const WideBlocks& blocks = *w.blocks;
    std::size_t count = 0;
    for (std::size_t k = 0; k < near.size(); ++k) {
        const std::int32_t r = near.index(k);
        if (r < 0) continue;
        count += static_cast<std::size_t>(blocks.start[static_cast<std::size_t>(r) + 1] -
                                          blocks.start[static_cast<std::size_t>(r)]) /
                 4;
    }
    // Rounded up to whole groups of eight, so the loads in pairsOfAtom need no tail loop: 13
    // blocks give a row of 16.
    const std::size_t padded = (count + 7) / 8 * 8;
    // The buffers only grow here, all five together, so the size of blockX speaks for the others.
    // Entries past rowSize may be left from an earlier residue.
    if (s.blockX.size() < padded) {
        for (std::vector<float>* v : {&s.blockX, &s.blockY, &s.blockZ, &s.blockReach}) v->resize(2 * padded);
        s.blockEntry.resize(2 * padded);
    }
    std::size_t at = 0;
    for (std::size_t k = 0; k < near.size(); ++k) {
        const std::int32_t r = near.index(k);
        if (r < 0) continue;
        for (std::size_t c = static_cast<std::size_t>(blocks.start[static_cast<std::size_t>(r)]);
             c < static_cast<std::size_t>(blocks.start[static_cast<std::size_t>(r) + 1]); c += 4, ++at) {
            s.blockX[at] = blocks.sphereX[c / 4], s.blockY[at] = blocks.sphereY[c / 4];
            s.blockZ[at] = blocks.sphereZ[c / 4], s.blockReach[at] = blocks.sphereReach[c / 4];
            s.blockEntry[at] = static_cast<std::uint32_t>(c);
        }
    }
    // Padding: a NaN centre, which no test accepts.
    for (; at < padded; ++at) {
        s.blockX[at] = std::numeric_limits<float>::quiet_NaN(), s.blockY[at] = 0, s.blockZ[at] = 0;
        s.blockReach[at] = 0, s.blockEntry[at] = 0;
    }
    w.rowSize = padded;
}

__attribute__((target("avx2"))) void pairsOfAtom(AtomWalk& w, std::int32_t b, float bx, float by, float bz) {
    const std::vector<Residue>& residues = w.lig->residues;
    const std::size_t bi = static_cast<std::size_t>(b);
    // Ligand atoms must come in rising order. An atom of an earlier residue would pass this check
    // and be tested against the wrong row. scratch.nearResidue must already describe the new
    // residue when the row is refilled.
    if (w.residue >= residues.size() ||
        bi >= static_cast<std::size_t>(residues[w.residue].firstAtom + residues[w.residue].nbAtom)) {
        // The walk goes by residue, then atom: a new residue, further on.
        std::size_t r = w.residue < residues.size() ? w.residue : 0;
        while (bi >= static_cast<std::size_t>(residues[r].firstAtom + residues[r].nbAtom)) ++r;
        w.residue = r;
        fillBlockRow(w);
    }
    const ReceptorListScratch& s = *w.scratch;
    const WideBlocks& blocks = *w.blocks;
    // bitsInReach's test, eight block spheres at a time.
    const __m256 fx = _mm256_set1_ps(bx), fy = _mm256_set1_ps(by), fz = _mm256_set1_ps(bz), r0 = _mm256_set1_ps(w.base);
    const __m256d px = _mm256_set1_pd(static_cast<double>(bx)), py = _mm256_set1_pd(static_cast<double>(by)),
                  pz = _mm256_set1_pd(static_cast<double>(bz)), reach2 = _mm256_set1_pd(w.reach2);
    // The ligand atom fills the high 32 bits and the receptor atom the low ones, so sorting keys
    // orders by ligand atom first. Ligand atom 3 with receptor atom 7 gives 3 * 2^32 + 7 =
    // 12884901895.
    const __m256i key = _mm256_set1_epi64x(static_cast<long long>(static_cast<std::uint64_t>(b) << 32));
    const double* const ex = blocks.x.data();
    const double* const ey = blocks.y.data();
    const double* const ez = blocks.z.data();
    const std::int32_t* const entryAtom = blocks.atom.data();
    std::size_t n = w.n;
    // At most 64 blocks per round, so that their verdicts fit one 64-bit mask.
    for (std::size_t k0 = 0; k0 < w.rowSize; k0 += 64) {
        const std::size_t kEnd = std::min(w.rowSize, k0 + 64);
        std::uint64_t inReach = 0;
        for (std::size_t k = k0; k < kEnd; k += 8) {
            const __m256 dx = _mm256_sub_ps(_mm256_loadu_ps(s.blockX.data() + k), fx);
            const __m256 dy = _mm256_sub_ps(_mm256_loadu_ps(s.blockY.data() + k), fy);
            const __m256 dz = _mm256_sub_ps(_mm256_loadu_ps(s.blockZ.data() + k), fz);
            const __m256 r = _mm256_add_ps(r0, _mm256_loadu_ps(s.blockReach.data() + k));
            const __m256 d2 =
                _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(dx, dx), _mm256_mul_ps(dy, dy)), _mm256_mul_ps(dz, dz));
            // Eight verdicts land at bits k - k0 onwards, so k = k0 + 16 fills bits 16 to 23. The
            // widening to 64 bits must precede the shift, which reaches 56.
            inReach |= static_cast<std::uint64_t>(static_cast<unsigned>(
                           _mm256_movemask_ps(_mm256_cmp_ps(d2, _mm256_mul_ps(r, r), _CMP_LE_OQ))))
                       << (k - k0);
        }
        // Each block stores four lanes where the next pair goes: room for them all.
        const std::size_t most = 4 * static_cast<std::size_t>(std::popcount(inReach));
        // Only the size of keys is checked, so squared must come in at least as long. Resizing can
        // move the storage, which is why the data pointers are taken afterwards, anew in each
        // round.
        if (n + most > w.keys->size()) [[unlikely]] {
            w.keys->resize(2 * (n + most) + 1024);
            w.squared->resize(w.keys->size());
        }
        std::uint64_t* const keys = w.keys->data();
        double* const squared = w.squared->data();
        // Takes the lowest set bit first, which keeps the pairs in row order.
        for (; inReach != 0; inReach &= inReach - 1) {
            const std::size_t c = s.blockEntry[k0 + static_cast<std::size_t>(std::countr_zero(inReach))];
            const __m256d dx = _mm256_sub_pd(_mm256_loadu_pd(ex + c), px);
            const __m256d dy = _mm256_sub_pd(_mm256_loadu_pd(ey + c), py);
            const __m256d dz = _mm256_sub_pd(_mm256_loadu_pd(ez + c), pz);
            // (dx² + dy²) + dz², the scalar sum's order.
            const __m256d d2 =
                _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(dx, dx), _mm256_mul_pd(dy, dy)), _mm256_mul_pd(dz, dz));
            // Strictly below, unlike the sphere test. Nothing here looks at an entry's atom
            // number, so an empty lane has to fail by its coordinates.
            const unsigned bits = static_cast<unsigned>(_mm256_movemask_pd(_mm256_cmp_pd(d2, reach2, _CMP_LT_OQ)));
            // AVX2 has no permutation of 64-bit lanes by a variable index, hence the 32-bit one
            // with paired indices.
            const __m256i to = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(compaction[bits].data()));
            const __m128i atoms = _mm_loadu_si128(reinterpret_cast<const __m128i*>(entryAtom + c));
            const __m256i keyed = _mm256_or_si256(key, _mm256_cvtepu32_epi64(atoms));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(keys + n), _mm256_permutevar8x32_epi32(keyed, to));
            _mm256_storeu_pd(squared + n, _mm256_castps_pd(_mm256_permutevar8x32_ps(_mm256_castpd_ps(d2), to)));
            // All four lanes were stored, but only the accepted ones count. With bits 0b0101 n
            // moves by two, and the next store overwrites the other two.
            n += static_cast<std::size_t>(std::popcount(bits));
        }
    }
    w.n = n;
}

}  // namespace

// Returns the number of pairs. Both vectors may stay longer than that, and what lies beyond it has
// no meaning.
std::size_t exactPairsOfReceptorListAvx2(const Structure& rec, const SphereSet& recSpheres,
                                         std::span<const std::int32_t> recList, const Structure& lig,
                                         const SphereSet& ligSpheres, const AtomMask& ligMask, float distance,
                                         const WideBlocks& blocks, ReceptorListScratch& scratch,
                                         PosePlacement* placement, const std::vector<std::int32_t>* candidates,
                                         std::vector<std::uint64_t>& keys, std::vector<double>& squared) {
    // Starting the residue at lig.residues.size() makes the first atom fill the row. The distance
    // is widened before it is squared, so the square is exact in double.
    AtomWalk w{
        &blocks, &scratch, &lig, sphereReach(distance), static_cast<double>(distance) * static_cast<double>(distance),
        &keys,   &squared, 0,    lig.residues.size(),   0};
    walkLigandAtoms(rec, recSpheres, recList, lig, ligSpheres, ligMask, w.base, scratch, placement, candidates,
                    [&](std::int32_t b, float bx, float by, float bz) { pairsOfAtom(w, b, bx, by, bz); });
    return w.n;
}

#else

std::size_t exactPairsOfReceptorListAvx2(const Structure&, const SphereSet&, std::span<const std::int32_t>,
                                         const Structure&, const SphereSet&, const AtomMask&, float, const WideBlocks&,
                                         ReceptorListScratch&, PosePlacement*, const std::vector<std::int32_t>*,
                                         std::vector<std::uint64_t>&, std::vector<double>&) {
    return 0;  // never called: cpuHasAvx2() is false
}

#endif

}  // namespace ostrel
