#include "random.h"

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
	return random_draw(random_state);
}
