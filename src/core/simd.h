#pragma once
// Four lanes at a time with the compilers' vector extension. Every lane rounds
// exactly as the scalar operation does (IEEE operations, no contraction), so a
// four-wide loop gives the scalar loop's results to the last bit.
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ostrel::simd {

using float4 = float __attribute__((vector_size(16)));
using int4 = std::int32_t __attribute__((vector_size(16)));
// Two registers without AVX; passed by reference only, so that no call carries
// it by value and the ABI of such calls never comes into play.
using double4 = double __attribute__((vector_size(32)));

inline float4 splat(float v) { return float4{v, v, v, v}; }

inline float4 load4(const float* p) {
    float4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void store4(float* p, float4 v) { std::memcpy(p, &v, sizeof v); }

// Bit i set when lane i of a comparison's result is (all its bits are then set).
inline unsigned laneBits(int4 mask) {
#if defined(__SSE2__)
    return static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(reinterpret_cast<__m128i>(mask))));
#else
    return (mask[0] != 0 ? 1u : 0u) | (mask[1] != 0 ? 2u : 0u) | (mask[2] != 0 ? 4u : 0u) | (mask[3] != 0 ? 8u : 0u);
#endif
}

inline bool anyLane(int4 mask) { return laneBits(mask) != 0; }

}  // namespace ostrel::simd
