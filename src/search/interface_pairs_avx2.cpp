// The exact pair walk four receptor entries at a time in double precision,
// for CPUs with AVX2, chosen at run time: the build's baseline stays SSE2.
#include <array>
#include <bit>
#include <immintrin.h>

#include "search/interface_pairs.h"

namespace ostrel {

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
    return w;
}

bool cpuHasAvx2() {
#if defined(__x86_64__) || defined(__i386__)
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
            if ((m >> j & 1) != 0) t[m][at++] = 2 * j, t[m][at++] = 2 * j + 1;
        }
    }
    return t;
}
constexpr auto compaction = frontLanes();

struct AtomWalk {
    const WideBlocks* blocks;
    const SphereRow* near;
    float base;
    double reach2;
    std::vector<std::uint64_t>* keys;
    std::vector<double>* squared;
    std::size_t n;
};

// The listed blocks' pairs with the ligand atom at p, from place n on; the new count.
__attribute__((target("avx2"), always_inline)) inline std::size_t pairsOfBlocks(
    AtomWalk& w, const std::uint32_t* list, std::size_t nbBlocks, std::size_t n, const double* ex, const double* ey,
    const double* ez, const std::int32_t* entryAtom, __m256d px, __m256d py, __m256d pz, __m256d reach2,
    __m256i key) {
    // Each block stores four lanes where the next pair goes: room for them all.
    if (n + 4 * nbBlocks > w.keys->size()) [[unlikely]] {
        w.keys->resize(2 * (n + 4 * nbBlocks) + 1024);
        w.squared->resize(w.keys->size());
    }
    std::uint64_t* const keys = w.keys->data();
    double* const squared = w.squared->data();
    for (std::size_t i = 0; i < nbBlocks; ++i) {
        const std::size_t c = list[i];
        const __m256d dx = _mm256_sub_pd(_mm256_loadu_pd(ex + c), px);
        const __m256d dy = _mm256_sub_pd(_mm256_loadu_pd(ey + c), py);
        const __m256d dz = _mm256_sub_pd(_mm256_loadu_pd(ez + c), pz);
        // (dx² + dy²) + dz², the scalar sum's order.
        const __m256d d2 =
            _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(dx, dx), _mm256_mul_pd(dy, dy)), _mm256_mul_pd(dz, dz));
        const unsigned bits = static_cast<unsigned>(_mm256_movemask_pd(_mm256_cmp_pd(d2, reach2, _CMP_LT_OQ)));
        const __m256i to = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(compaction[bits].data()));
        const __m128i atoms = _mm_loadu_si128(reinterpret_cast<const __m128i*>(entryAtom + c));
        const __m256i keyed = _mm256_or_si256(key, _mm256_cvtepu32_epi64(atoms));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(keys + n), _mm256_permutevar8x32_epi32(keyed, to));
        _mm256_storeu_pd(squared + n, _mm256_castps_pd(_mm256_permutevar8x32_ps(_mm256_castpd_ps(d2), to)));
        n += static_cast<std::size_t>(std::popcount(bits));
    }
    return n;
}

__attribute__((target("avx2"))) void pairsOfAtom(AtomWalk& w, std::int32_t b, float bx, float by, float bz) {
    const SphereRow& near = *w.near;
    const WideBlocks& blocks = *w.blocks;
    const simd::float4 fx = simd::splat(bx), fy = simd::splat(by), fz = simd::splat(bz), r0 = simd::splat(w.base);
    const __m256d px = _mm256_set1_pd(static_cast<double>(bx)), py = _mm256_set1_pd(static_cast<double>(by)),
                  pz = _mm256_set1_pd(static_cast<double>(bz)), reach2 = _mm256_set1_pd(w.reach2);
    const __m256i key = _mm256_set1_epi64x(static_cast<long long>(static_cast<std::uint64_t>(b) << 32));
    const double* const ex = blocks.x.data();
    const double* const ey = blocks.y.data();
    const double* const ez = blocks.z.data();
    const std::int32_t* const entryAtom = blocks.atom.data();
    const std::int32_t* const start = blocks.start.data();
    std::size_t n = w.n;
    // inReach's tests and order, 64 spheres at a time; the blocks of the
    // residues in reach listed first, so that one loop takes them all.
    std::uint32_t list[64 * 4];
    for (std::size_t k0 = 0; k0 < near.size(); k0 += 64) {
        const std::size_t kEnd = std::min(near.size(), k0 + 64);
        std::uint64_t inReach = 0;
        for (std::size_t k = k0; k < kEnd; k += 4) {
            inReach |= static_cast<std::uint64_t>(near.bitsInReach(k, fx, fy, fz, r0)) << (k - k0);
        }
        std::size_t nbBlocks = 0;
        for (; inReach != 0; inReach &= inReach - 1) {
            const std::int32_t r = near.index(k0 + static_cast<std::size_t>(std::countr_zero(inReach)));
            if (r < 0) continue;
            const std::uint32_t begin = static_cast<std::uint32_t>(start[r]);
            const std::uint32_t count = (static_cast<std::uint32_t>(start[r + 1]) - begin) / 4;
            if (count > 4) [[unlikely]] {
                // Past four blocks: the blocks one by one, then on with the list's room.
                for (std::uint32_t j = 0; j < count; ++j) {
                    if (nbBlocks == std::size(list)) [[unlikely]] {
                        n = pairsOfBlocks(w, list, nbBlocks, n, ex, ey, ez, entryAtom, px, py, pz, reach2, key);
                        nbBlocks = 0;
                    }
                    list[nbBlocks++] = begin + 4 * j;
                }
                continue;
            }
            if (nbBlocks + 4 > std::size(list)) [[unlikely]] {
                n = pairsOfBlocks(w, list, nbBlocks, n, ex, ey, ez, entryAtom, px, py, pz, reach2, key);
                nbBlocks = 0;
            }
            // Every place written, count of them kept: no loop per residue.
            list[nbBlocks] = begin, list[nbBlocks + 1] = begin + 4, list[nbBlocks + 2] = begin + 8,
            list[nbBlocks + 3] = begin + 12;
            nbBlocks += count;
        }
        n = pairsOfBlocks(w, list, nbBlocks, n, ex, ey, ez, entryAtom, px, py, pz, reach2, key);
    }
    w.n = n;
}

}  // namespace

std::size_t exactPairsOfReceptorListAvx2(const Structure& rec, const SphereSet& recSpheres,
                                         std::span<const std::int32_t> recList, const Structure& lig,
                                         const SphereSet& ligSpheres, const AtomMask& ligMask, float distance,
                                         const WideBlocks& blocks, ReceptorListScratch& scratch,
                                         PosePlacement* placement, const std::vector<std::int32_t>* candidates,
                                         std::vector<std::uint64_t>& keys, std::vector<double>& squared) {
    AtomWalk w{&blocks, &scratch.nearResidue, sphereReach(distance),
               static_cast<double>(distance) * static_cast<double>(distance), &keys, &squared, 0};
    walkLigandAtoms(rec, recSpheres, recList, lig, ligSpheres, ligMask, w.base, scratch, placement, candidates,
                    [&](std::int32_t b, float bx, float by, float bz) { pairsOfAtom(w, b, bx, by, bz); });
    return w.n;
}

#else

std::size_t exactPairsOfReceptorListAvx2(const Structure&, const SphereSet&, std::span<const std::int32_t>,
                                         const Structure&, const SphereSet&, const AtomMask&, float,
                                         const WideBlocks&, ReceptorListScratch&, PosePlacement*,
                                         const std::vector<std::int32_t>*, std::vector<std::uint64_t>&,
                                         std::vector<double>&) {
    return 0;  // never called: cpuHasAvx2() is false
}

#endif

}  // namespace ostrel
