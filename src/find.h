// Searching all 65,536 lists at once: where codes occur, and which lists
// share codes with a given one.
#ifndef FIND_H
#define FIND_H

#include <cstdint>
#include <functional>
#include <vector>

#include "list.h"
#include "random.h"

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

// Where a code occurs: the code's key and its index among the keys
// searched, and the list's seed and entry; entry 1 is the first line
// after the header.
struct find_place {
	std::uint64_t key;
	std::uint32_t code;
	std::uint16_t seed;
	std::uint16_t entry;
};

// A way of searching: appends to *out every place where one of keys
// (sorted, none twice) occurs in any list, by seed, then entry, using
// up to threads threads. Every way gives the same places.
using find_method = void (*)(const std::vector<std::uint64_t> &keys, int threads,
	std::vector<find_place> *out);

// Solves for the states that make each code: about a millisecond a code.
void find_solve(const std::vector<std::uint64_t> &keys, int threads, std::vector<find_place> *out);

// Makes the first symbols of every entry of every list, once for all
// the codes: about the same time for any number of them. In AVX2 where
// the processor has it, else plainly.
void find_pass(const std::vector<std::uint64_t> &keys, int threads, std::vector<find_place> *out);
void find_pass_plain(const std::vector<std::uint64_t> &keys, int threads, std::vector<find_place> *out);
// Only where find_has_vector(); elsewhere the same as find_pass_plain.
void find_pass_vector(const std::vector<std::uint64_t> &keys, int threads, std::vector<find_place> *out);
bool find_has_vector();

// The way that is quicker for this many codes.
find_method find_choose(std::size_t codes);

// The key of the line that starts at an entry's start state.
std::uint64_t find_line_key(std::uint32_t state);

// Runs work(task) for every task from 0 to tasks - 1, on up to threads
// threads.
void find_parallel(int threads, int tasks, const std::function<void(int)> &work);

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
