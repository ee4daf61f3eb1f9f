// The pair weighing four pairs at a time, for CPUs with AVX2, chosen at run
// time: each lane add's very operations, the sums taken lane by lane in order.
#include <cstddef>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "score/pair_weigher.h"

namespace ostrel {

#if defined(__x86_64__)

namespace {

// The four doubles at the head of a PairAtom, read as one: charge, R*, √depth, reach.
static_assert(offsetof(PairAtom, energy) == 0 && offsetof(AtomEnergyTerms, charge) == 0 &&
              offsetof(AtomEnergyTerms, ljRadius) == 8 && offsetof(AtomEnergyTerms, ljRootDepth) == 16 &&
              offsetof(PairAtom, reach) == 24);

// One field of four atoms per register, lane i belonging to pair i.
struct Columns {
    __m256d charge, ljRadius, ljRootDepth, reach;
};

// Four atoms' heads as columns.
__attribute__((target("avx2"), always_inline)) inline Columns columnsOf(const PairAtom* const a[4]) {
    const __m256d r0 = _mm256_loadu_pd(&a[0]->energy.charge), r1 = _mm256_loadu_pd(&a[1]->energy.charge),
                  r2 = _mm256_loadu_pd(&a[2]->energy.charge), r3 = _mm256_loadu_pd(&a[3]->energy.charge);
    // With rows (q, R, D, h), the low unpack gives q0 q1 D0 D1 and the high one R0 R1 h0 h1. The
    // permutes then join the lower halves (0x20) into charge and R*, and the upper halves (0x31)
    // into root depth and reach.
    const __m256d lo01 = _mm256_unpacklo_pd(r0, r1), hi01 = _mm256_unpackhi_pd(r0, r1);
    const __m256d lo23 = _mm256_unpacklo_pd(r2, r3), hi23 = _mm256_unpackhi_pd(r2, r3);
    return {_mm256_permute2f128_pd(lo01, lo23, 0x20), _mm256_permute2f128_pd(hi01, hi23, 0x20),
            _mm256_permute2f128_pd(lo01, lo23, 0x31), _mm256_permute2f128_pd(hi01, hi23, 0x31)};
}

}  // namespace

// Asks for avx2 but not fma: a fused multiply-add rounds once where add rounds twice, and the last
// bits could differ.
__attribute__((target("avx2"))) void weighPairsAvx2(PairWeigher& weigher, const std::uint64_t* keys,
                                                    const double* squared, std::size_t n) {
    // A copy that no store can alias, so that its sums and counts stay in registers.
    PairWeigher w = weigher;
    const __m256d one = _mm256_set1_pd(1.0), two = _mm256_set1_pd(2.0), cap = _mm256_set1_pd(pairEnergyCap),
                  floor = _mm256_set1_pd(-pairEnergyCap), coulomb = _mm256_set1_pd(coulombFactor / 4.0),
                  prodigy2 = _mm256_set1_pd(prodigyDistance * prodigyDistance), margin = _mm256_set1_pd(0.01);
    std::size_t k = 0;
    for (; k + 4 <= n; k += 4) {
        std::int32_t ra[4], lb[4];
        const PairAtom* pa[4];
        const PairAtom* pb[4];
#pragma GCC unroll 4
        for (std::size_t i = 0; i < 4; ++i) {
            // For example, key 2 << 32 | 7 is receptor atom 7 with ligand atom 2.
            ra[i] = static_cast<std::int32_t>(keys[k + i] & 0xffffffffu);
            lb[i] = static_cast<std::int32_t>(keys[k + i] >> 32);
            pa[i] = w.recAtoms + ra[i];
            pb[i] = w.ligAtoms + lb[i];
        }
        const Columns a = columnsOf(pa), b = columnsOf(pb);
        const __m256d d2 = _mm256_loadu_pd(squared + k);
        // pairEnergyOf, lane by lane.
        const __m256d inverse = _mm256_div_pd(one, d2);
        // The term falls with the squared distance, so no square root is taken. The order of the
        // products matters for rounding.
        const __m256d elec = _mm256_mul_pd(_mm256_mul_pd(_mm256_mul_pd(a.charge, b.charge), coulomb), inverse);
        const __m256d low = _mm256_blendv_pd(elec, floor, _mm256_cmp_pd(elec, floor, _CMP_LT_OQ));
        const __m256d e = _mm256_blendv_pd(low, cap, _mm256_cmp_pd(cap, low, _CMP_LT_OQ));
        const __m256d r0 = _mm256_add_pd(a.ljRadius, b.ljRadius);
        // At a distance equal to the sum of the two R*, p2 and p6 are 1 and the energy is 1 - 2 =
        // -1 times the depth, its minimum. That is why only the upper cap is applied below.
        const __m256d p2 = _mm256_mul_pd(_mm256_mul_pd(r0, r0), inverse);
        const __m256d p6 = _mm256_mul_pd(_mm256_mul_pd(p2, p2), p2);
        const __m256d vdw = _mm256_mul_pd(_mm256_mul_pd(a.ljRootDepth, b.ljRootDepth),
                                          _mm256_sub_pd(_mm256_mul_pd(p6, p6), _mm256_mul_pd(two, p6)));
        const __m256d v = _mm256_blendv_pd(vdw, cap, _mm256_cmp_pd(cap, vdw, _CMP_LT_OQ));
        const __m256d overlap = _mm256_add_pd(_mm256_add_pd(a.reach, b.reach), margin);
        // Strictly less here but less or equal for near, as in add; bit i of each mask belongs to
        // pair i.
        const unsigned overlaps =
            static_cast<unsigned>(_mm256_movemask_pd(_mm256_cmp_pd(d2, _mm256_mul_pd(overlap, overlap), _CMP_LT_OQ)));
        const unsigned near = static_cast<unsigned>(_mm256_movemask_pd(_mm256_cmp_pd(d2, prodigy2, _CMP_LE_OQ)));
        alignas(32) double es[4], vs[4];
        _mm256_store_pd(es, e);
        _mm256_store_pd(vs, v);
#pragma GCC unroll 4
        for (std::size_t i = 0; i < 4; ++i) {
            // Floating-point addition depends on order, so the lanes are added one after another
            // rather than as four partial sums.
            w.elec += es[i];
            w.vdw += vs[i];
            // The slot is written for every pair, but the count moves on only when the pair is
            // kept, so the next pair overwrites a rejected one. Storage must therefore have room
            // for all n pairs, not just the kept ones.
            NearPair& np = w.nearPairs[w.near];
            np.residues = {pa[i]->residue, pb[i]->residue};
            np.squaredDistance = squared[k + i];
            np.matched = static_cast<std::uint32_t>(pa[i]->roles) & pb[i]->partnerRoles;
            w.near += (near >> i) & 1u;
            w.overlapRec[w.overlaps] = ra[i];
            w.overlapLig[w.overlaps] = lb[i];
            w.overlaps +=
                static_cast<std::size_t>(((pa[i]->exposed | pb[i]->exposed) != 0) & (((overlaps >> i) & 1u) != 0));
        }
    }
    // The last n % 4 pairs, such as two of ten, go through add itself.
    for (; k < n; ++k) {
        w.add(static_cast<std::int32_t>(keys[k] & 0xffffffffu), static_cast<std::int32_t>(keys[k] >> 32), squared[k]);
    }
    // Hands the sums and counts back; until here the caller's weigher is unchanged.
    weigher = w;
}

#else

// Leaves the weigher as it was, so no pair would be counted on this path.
void weighPairsAvx2(PairWeigher&, const std::uint64_t*, const double*, std::size_t) {}  // never called

#endif

}  // namespace ostrel
