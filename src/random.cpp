#include "random.h"

namespace {
constexpr std::uint32_t RANDOM_MULTIPLIER = 214013;
constexpr std::uint32_t RANDOM_INCREMENT = 2531011;
}

std::uint32_t random_state = 1;

void random_seed(std::uint16_t seed)
{
	random_state = seed;
}

int random_next()
{
	// Both operands are 32-bit unsigned, so the product wraps at 2^32
	// instead of being promoted to a signed type that could overflow.
	random_state = random_state * RANDOM_MULTIPLIER + RANDOM_INCREMENT;
	return static_cast<int>(random_state >> 16 & RANDOM_MAX);
}
