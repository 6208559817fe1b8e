// Linear congruential generator that feeds the list: 32 bits of state,
// 15-bit draws, fixed constants so a seed always gives the same sequence.
#ifndef RANDOM_H
#define RANDOM_H

#include <cstdint>

constexpr int RANDOM_MAX = 0x7FFF;
constexpr std::uint32_t RANDOM_MULTIPLIER = 214013;
constexpr std::uint32_t RANDOM_INCREMENT = 2531011;

// A seed is 16 bits, so there are this many sequences.
constexpr int RANDOM_SEED_COUNT = 1 << 16;

// Starts at 1, so an unseeded generator behaves as one seeded with 1.
extern std::uint32_t random_state;

void random_seed(std::uint16_t seed);
int random_next();

// The step and the draw, written once for a state and for a vector of
// states alike (the finder's pass makes eight lists at once). Vectors go
// by pointer: passed by value, their calling convention would depend on
// the processor's extensions.

// One step. The operands are 32-bit unsigned, so the product wraps at
// 2^32 instead of being promoted to a signed type that could overflow.
template <typename S>
constexpr void random_step_at(S *state)
{
	*state = *state * RANDOM_MULTIPLIER + RANDOM_INCREMENT;
}

// The draw that a state gives: bits 16 to 30.
template <typename S>
constexpr void random_draw_at(const S *state, S *draw)
{
	*draw = *state >> 16 & RANDOM_MAX;
}

constexpr std::uint32_t random_step(std::uint32_t state)
{
	random_step_at(&state);
	return state;
}

constexpr int random_draw(std::uint32_t state)
{
	std::uint32_t draw = 0;
	random_draw_at(&state, &draw);
	return static_cast<int>(draw);
}

// random_next on a state of the caller's own.
constexpr int random_next_at(std::uint32_t *state)
{
	random_step_at(state);
	return random_draw(*state);
}

// n steps folded into one: state * multiplier + increment, mod 2^32.
constexpr std::uint32_t random_jump_multiplier(int n)
{
	std::uint32_t a = 1;
	for (int i = 0; i < n; i++)
		a *= RANDOM_MULTIPLIER;
	return a;
}

constexpr std::uint32_t random_jump_increment(int n)
{
	std::uint32_t c = 0;
	for (int i = 0; i < n; i++)
		c = random_step(c);
	return c;
}

// The inverse of an odd multiplier mod 2^32, by Newton's iteration: each
// round doubles the number of correct low bits, from 3 (an odd a is its
// own inverse mod 8) to past 32.
constexpr std::uint32_t random_inverse(std::uint32_t a)
{
	std::uint32_t x = a;
	for (int i = 0; i < 4; i++)
		x *= 2 - a * x;
	return x;
}

#endif
