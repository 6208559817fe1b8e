#include "lanes.h"

namespace {

bool asked()
{
#if defined(LANES_VECTOR) && defined(__wasm_simd128__)
	return true;
#elif defined(LANES_VECTOR)
	return __builtin_cpu_supports("avx2");
#else
	return false;
#endif
}

}

bool lanes_usable()
{
	static const bool usable = asked();
	return usable;
}
