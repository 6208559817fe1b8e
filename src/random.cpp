#include "random.h"

std::uint32_t random_state = 1;

void random_seed(std::uint16_t seed)
{
	random_state = seed;
}

int random_next()
{
	random_state = random_step(random_state);
	return random_draw(random_state);
}
