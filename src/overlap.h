// Which lists share codes with a given one.
#ifndef OVERLAP_H
#define OVERLAP_H

#include <cstdint>

#include "list.h"

// Another list that shares codes with a given one: its entry 1 is the
// given list's entry 1 + offset, so they share LINE_COUNT - |offset|.
struct overlap {
	std::uint16_t seed;
	int offset;
};

constexpr int OVERLAP_MAX = 2 * (LINE_COUNT - 1);

// Fills out with the lists that share codes with seed's, by seed; returns
// how many there are.
int overlap_find(std::uint16_t seed, overlap *out);

#endif
