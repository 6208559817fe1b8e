#include "find.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "buckets.h"
#include "code.h"
#include "lanes.h"
#include "memory.h"
#include "pool.h"
#include "tune.h"

namespace {

std::size_t any(int, bool)
{
	return SIZE_MAX;
}

// Marks a thread sets or clears at the least: fewer are quicker on one.
constexpr std::size_t MARKS_SHARE_MIN = 1 << 14;

}

const find_method find_methods[] = {
	{"solve", find_solve, find_solve_part, tune_solve_max, false},
	{"solve, plain", find_solve_plain, find_solve_plain_part, tune_solve_max, false},
	{"pass, vector", find_pass_vector, find_pass_vector_part, any, true},
	{"pass, plain", find_pass_plain, find_pass_plain_part, any, false},
};
const int FIND_METHOD_COUNT = sizeof find_methods / sizeof *find_methods;

void find_all(find_search search, const std::vector<std::uint64_t> &keys, int threads, std::vector<find_place> *out)
{
	// A search's one part, as most give, is taken whole rather than copied.
	search(keys, threads, [out](std::vector<find_place> *part) {
		if (out->empty())
			out->swap(*part);
		else
			out->insert(out->end(), part->begin(), part->end());
	});
}

void find_sort_places(std::vector<find_place> *places)
{
	// Past a few thousand, counted: two passes through buckets cost less
	// than the comparisons (50,000 places took 4 ms in order by
	// comparison).
	constexpr std::size_t COUNTED_FROM = 1 << 12;
	std::size_t n = places->size();
	if (n < COUNTED_FROM) {
		std::sort(places->begin(), places->end(), find_place_before);
		return;
	}
	// By entry and the seed's low 4 bits, then by its high 12, each pass
	// keeping the order of the one before: buckets of 32 and 16 KB, where
	// the seed's 65,536 took a megabyte of new pages.
	constexpr int ENTRY_BITS = 9, SEED_LOW_BITS = 4;
	static_assert(LINE_COUNT < 1 << ENTRY_BITS, "an entry past its bits");
	std::vector<find_place> by_entry(n);
	std::vector<std::uint32_t> start((std::size_t{1} << (ENTRY_BITS + SEED_LOW_BITS)) + 1);
	auto at = [](const std::vector<find_place> &v) { return [&v](std::size_t i) { return v[i]; }; };
	buckets_sort(n, std::size_t{1} << (ENTRY_BITS + SEED_LOW_BITS), start.data(), at(*places),
		[](const find_place &p) { return (p.seed & ((1u << SEED_LOW_BITS) - 1)) << ENTRY_BITS | p.entry; },
		[&](const find_place &p, std::uint32_t i) { by_entry[i] = p; });
	buckets_sort(n, std::size_t{1} << (16 - SEED_LOW_BITS), start.data(), at(by_entry),
		[](const find_place &p) { return p.seed >> SEED_LOW_BITS; },
		[&](const find_place &p, std::uint32_t i) { (*places)[i] = p; });
}

bool find_usable(const find_method &m)
{
	return !m.vector || lanes_usable();
}

const find_method *find_choose(std::size_t codes, int threads, bool solving_shared)
{
	const find_method *m = find_methods;
	while (codes > m->codes_max(threads, solving_shared) || !find_usable(*m))
		m++;
	return m;
}

const find_method *find_named(const char *name)
{
	for (const find_method &m : find_methods)
		if (std::strcmp(m.name, name) == 0 && find_usable(m))
			return &m;
	return nullptr;
}

std::unique_ptr<std::atomic<bool>[]> find_marks(std::size_t n, int threads)
{
	std::unique_ptr<std::atomic<bool>[]> marks(new std::atomic<bool>[n]);
	memory_large(marks.get(), n * sizeof marks[0]);
	pool_ranges(n, pool_parts(n, threads, MARKS_SHARE_MIN), [&](std::size_t, std::size_t begin, std::size_t end) {
		for (std::size_t i = begin; i < end; i++)
			marks[i].store(false, std::memory_order_relaxed);
	});
	return marks;
}

std::size_t find_unmarked(const std::atomic<bool> *found, std::size_t n, int threads)
{
	std::size_t parts = pool_parts(n, threads, MARKS_SHARE_MIN);
	std::vector<std::size_t> counts(parts);
	pool_ranges(n, parts, [&](std::size_t k, std::size_t begin, std::size_t end) {
		counts[k] = static_cast<std::size_t>(std::count_if(found + begin, found + end,
			[](const std::atomic<bool> &f) { return !f.load(std::memory_order_relaxed); }));
	});
	std::size_t total = 0;
	for (std::size_t c : counts)
		total += c;
	return total;
}

void find_mark(const std::vector<find_place> &places, std::atomic<bool> *found, int threads)
{
	std::size_t n = places.size();
	pool_ranges(n, pool_parts(n, threads, MARKS_SHARE_MIN), [&](std::size_t, std::size_t begin, std::size_t end) {
		// The marks fall anywhere among millions of keys: each fetched
		// some places ahead, so that the store waits on none.
		constexpr std::size_t AHEAD = 32;
		for (std::size_t i = begin; i < end; i++) {
			if (i + AHEAD < end)
				__builtin_prefetch(&found[places[i + AHEAD].key_index], 1);
			found[places[i].key_index].store(true, std::memory_order_relaxed);
		}
	});
}
