// The pose's point tests eight points at a time, for CPUs with AVX2, chosen
// at run time: each lane the very operations of the four-wide path.
#include <algorithm>
#include <bit>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "score/surface.h"

namespace ostrel {

#if defined(__x86_64__)

namespace {

#define OSTREL_AVX2 __attribute__((target("avx2"), always_inline)) inline

// ((t0 x + t1 y) + t2 z), the four-wide path's order.
OSTREL_AVX2 __m256 turnedRow(const float* t, __m256 x, __m256 y, __m256 z) {
    return _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(_mm256_set1_ps(t[0]), x), _mm256_mul_ps(_mm256_set1_ps(t[1]), y)),
                         _mm256_mul_ps(_mm256_set1_ps(t[2]), z));
}

struct Points8 {
    __m256 x, y, z;
};

// The points from entry from on, turned and moved to c; lanes outside load are not read.
OSTREL_AVX2 Points8 placed(const FreeSurface& own, std::size_t from, __m256i load, const float c[3],
                           const float* turn) {
    Points8 p{_mm256_maskload_ps(own.ox.data() + from, load), _mm256_maskload_ps(own.oy.data() + from, load),
              _mm256_maskload_ps(own.oz.data() + from, load)};
    if (turn != nullptr) {
        const __m256 tx = turnedRow(turn, p.x, p.y, p.z), ty = turnedRow(turn + 3, p.x, p.y, p.z),
                     tz = turnedRow(turn + 6, p.x, p.y, p.z);
        p = {tx, ty, tz};
    }
    return {_mm256_add_ps(p.x, _mm256_set1_ps(c[0])), _mm256_add_ps(p.y, _mm256_set1_ps(c[1])),
            _mm256_add_ps(p.z, _mm256_set1_ps(c[2]))};
}

OSTREL_AVX2 __m256 lanesOf(const simd::float4& v) { return _mm256_broadcast_ps(reinterpret_cast<const __m128*>(&v)); }

// Bit i set when point i lies inside u's sphere.
OSTREL_AVX2 unsigned under(const Points8& p, const AtomPoint& u) {
    const __m256 dx = _mm256_sub_ps(p.x, lanesOf(u.x)), dy = _mm256_sub_ps(p.y, lanesOf(u.y)),
                 dz = _mm256_sub_ps(p.z, lanesOf(u.z));
    const __m256 d2 = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(dx, dx), _mm256_mul_ps(dy, dy)), _mm256_mul_ps(dz, dz));
    return static_cast<unsigned>(_mm256_movemask_ps(_mm256_cmp_ps(d2, lanesOf(u.reach2), _CMP_LT_OQ)));
}

#undef OSTREL_AVX2

}  // namespace

__attribute__((target("avx2"))) std::int32_t coveredPointsAvx2(const FreeSurface& own, std::int32_t a, const float c[3],
                                                               const float* turn, const AtomPoint* points,
                                                               std::span<const std::int32_t> partners) {
    const std::size_t ai = static_cast<std::size_t>(a);
    const std::size_t end = static_cast<std::size_t>(own.pointStart[ai + 1]);
    const std::int32_t* const at = partners.data();
    const std::size_t nbPartners = partners.size();
    std::int32_t covered = 0;
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    // Up to sixteen points a partner read; lanes past the atom's points count
    // as covered for the early exit only, and are never loaded.
    for (std::size_t k = static_cast<std::size_t>(own.pointStart[ai]); k < end; k += 16) {
        const std::size_t m = std::min<std::size_t>(16, end - k);
        const unsigned validA = m >= 8 ? 0xffu : (1u << m) - 1;
        const Points8 p1 = placed(own, k, _mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<int>(m)), lanes), c, turn);
        unsigned bits = ~validA & 0xffu;
        if (m <= 8) {
            for (std::size_t p = 0; p < nbPartners && bits != 0xffu; ++p) {
                bits |= under(p1, points[static_cast<std::size_t>(at[p])]);
            }
            covered += std::popcount(bits & validA);
            continue;
        }
        const unsigned validB = (1u << (m - 8)) - 1;
        const Points8 p2 =
            placed(own, k + 8, _mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<int>(m - 8)), lanes), c, turn);
        unsigned bits2 = ~validB & 0xffu;
        for (std::size_t p = 0; p < nbPartners && (bits & bits2) != 0xffu; ++p) {
            const AtomPoint& u = points[static_cast<std::size_t>(at[p])];
            bits |= under(p1, u);
            bits2 |= under(p2, u);
        }
        covered += std::popcount(bits & validA) + std::popcount(bits2 & validB);
    }
    return covered;
}

#else

std::int32_t coveredPointsAvx2(const FreeSurface&, std::int32_t, const float[3], const float*, const AtomPoint*,
                               std::span<const std::int32_t>) {
    return 0;  // never called: cpuHasAvx2() is false
}

#endif

}  // namespace ostrel
