// Linear congruential generator that feeds the list: 32 bits of state,
// 15-bit draws, fixed constants so a seed always gives the same sequence.
#ifndef RANDOM_H
#define RANDOM_H

#include <cstdint>

constexpr int RANDOM_MAX = 0x7FFF;

// Starts at 1, so an unseeded generator behaves as one seeded with 1.
extern std::uint32_t random_state;

void random_seed(std::uint16_t seed);
int random_next();

#endif
