#include "made.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "memory.h"
#include "pool.h"
#include "solve.h"

namespace {

// Made in slices of 128 KB, each on a thread and in its cache.
constexpr std::uint32_t SLICES = 16, SLICE_BITS = 2 * SOLVE_SIGNED - 4;
constexpr std::size_t WORDS = (1u << 24) / 64, SLICE_WORDS = WORDS / SLICES;

// A start h * 2^16 + L makes what L makes with h = 0 plus what h adds:
// the values of a slice, whose first two fields are its own, are those
// of the block of groups whose first two fields are the slice's less
// what h adds, for each h. Each low of the block is given its group's
// signature by counting the groups that start at or before it, so that
// no branch waits on a group's size.
void make_slice(std::uint64_t *made_bits, std::uint32_t slice)
{
	constexpr std::uint32_t BLOCK = 1 << SLICE_BITS;
	const solve_table &t = solve_table_of();
	std::fill(made_bits + slice * SLICE_WORDS, made_bits + (slice + 1) * SLICE_WORDS, 0);
	std::vector<std::uint16_t> starting;
	for (std::uint32_t h = 0; h < 4; h++) {
		std::uint32_t first = SOLVE_ADDED[h] >> SOLVE_REST_BITS, rest = SOLVE_ADDED[h] & 0xFF;
		std::uint32_t s0 = (solve_fields_less(slice, first >> SLICE_BITS) & 15) << SLICE_BITS;
		std::uint32_t from = solve_start(t, s0), to = from + static_cast<std::uint16_t>(solve_start(t, s0 + BLOCK) - from);
		starting.assign(to - from + 1, 0);
		for (std::uint32_t s = s0 + 1; s < s0 + BLOCK; s++)
			starting[static_cast<std::uint16_t>(solve_start(t, s) - from)]++;
		std::uint32_t s = s0;
		for (std::uint32_t g = from; g < to; g++) {
			s += starting[g - from];
			std::uint32_t bits = solve_fields_add(s, first) << SOLVE_REST_BITS | (solve_fields_add(t.rest[g], rest) & 0xFF);
			made_bits[bits / 64] |= std::uint64_t{1} << bits % 64;
		}
	}
}

}

std::unique_ptr<std::uint64_t[]> made_make(int threads)
{
	std::unique_ptr<std::uint64_t[]> made(new std::uint64_t[WORDS]);
	// One thread makes every new page: at once, not a fault each.
	if (threads == 1)
		memory_populate(made.get(), WORDS * sizeof *made.get());
	pool_run(threads, SLICES, [&](int task) { make_slice(made.get(), static_cast<std::uint32_t>(task)); });
	return made;
}
