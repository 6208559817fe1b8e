// Eight 32-bit lanes, for the ways of searching that step eight states
// at once: AVX2's 256-bit registers where the processor has them (its
// functions marked LANES_TARGET, and run where lanes_usable()), and
// WebAssembly's 128-bit vectors, two at a time, in the page.
#ifndef LANES_H
#define LANES_H

#include <cstdint>

#if defined(__x86_64__) && defined(__GNUC__)
#define LANES_VECTOR
#define LANES_TARGET __attribute__((target("avx2")))
#elif defined(__wasm_simd128__)
#define LANES_VECTOR
#define LANES_TARGET
#endif

// Whether this machine runs the lanes: the one place where a vector
// kernel or the plain one is chosen, once for the run.
bool lanes_usable();

#ifdef LANES_VECTOR
// Passed by pointer, never by value: the calling convention would depend
// on the processor's extensions.
typedef std::uint32_t lanes __attribute__((vector_size(32)));
constexpr int LANES = 8;

// Whether any lane is set: one test of the whole register.
LANES_TARGET inline bool lanes_any(const lanes *v)
{
#ifdef __wasm_simd128__
	typedef signed char bytes __attribute__((vector_size(16)));
	auto half = __builtin_shufflevector(*v, *v, 0, 1, 2, 3) | __builtin_shufflevector(*v, *v, 4, 5, 6, 7);
	return __builtin_wasm_any_true_v128((bytes)half);
#else
	typedef long long quads __attribute__((vector_size(32)));
	return !__builtin_ia32_ptestz256((quads)*v, (quads)*v);
#endif
}

// Lane i's being set as bit i.
LANES_TARGET inline unsigned lanes_mask(const lanes *v)
{
#ifdef __wasm_simd128__
	unsigned m = 0;
	for (int i = 0; i < LANES; i++)
		m |= ((*v)[i] != 0 ? 1u : 0u) << i;
	return m;
#else
	typedef float floats __attribute__((vector_size(32)));
	return static_cast<unsigned>(__builtin_ia32_movmskps256((floats)*v));
#endif
}
#endif

#endif
