/*
 * Holds one global state, which seeding replaces and drawing advances.
 */
#include "random.h"

std::uint32_t random_state = 1;

void random_seed(std::uint16_t seed)
{
	random_state = seed;
}

int random_next()
{
	// State 1 steps to 2745024, which draws 41.
	return random_next_at(&random_state);
}
