// Searching all 65,536 lists at once: where codes occur, and which lists
// share codes with a given one.
#ifndef FIND_H
#define FIND_H

#include <cstdint>

#include "list.h"
#include "random.h"

constexpr int FIND_MAX_CODES = 1000;

// An entry's start state gives the next entry's in one multiply-add.
constexpr std::uint32_t ENTRY_MULTIPLIER = random_jump_multiplier(LINE_LENGTH);
constexpr std::uint32_t ENTRY_INCREMENT = random_jump_increment(LINE_LENGTH);

// The generator state before the first draw of the entry after state's.
constexpr std::uint32_t find_next_entry(std::uint32_t state)
{
	return state * ENTRY_MULTIPLIER + ENTRY_INCREMENT;
}

// The inverse of find_next_entry.
std::uint32_t find_previous_entry(std::uint32_t state);

// Calls found(code, seed, entry) for every place where one of the count
// codes (LINE_LENGTH symbols each, no terminator) occurs in any list; entry
// 1 is the first line after the header. The calls come by seed, then
// entry, then the order of codes.
void find_codes(const char (*codes)[LINE_LENGTH], int count,
	void (*found)(int code, std::uint16_t seed, int entry));

// Another list that shares codes with a given one: its entry 1 is the
// given list's entry 1 + offset, so they share LINE_COUNT - |offset|.
struct find_overlap {
	std::uint16_t seed;
	int offset;
};

constexpr int FIND_MAX_OVERLAPS = 2 * (LINE_COUNT - 1);

// Fills out with the lists that share codes with seed's, by seed; returns
// how many there are.
int find_overlaps(std::uint16_t seed, find_overlap *out);

#endif
