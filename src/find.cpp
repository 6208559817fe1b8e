#include "find.h"

#include <algorithm>
#include <cstdint>

#include "buckets.h"
#include "code.h"
#include "platform.h"

namespace {

// The most codes for which solving beats one pass, as measured in
// bench/: the pass makes its bitmap and index and joins its tasks' places
// on one thread, so solving gains the more from many threads. They cross
// at about 220 codes on one or two threads, 330 on 15.
std::size_t solve_max(int threads)
{
	return threads <= 2 ? 220 : 320;
}

std::size_t any(int)
{
	return SIZE_MAX;
}

bool always()
{
	return true;
}

}

const find_method find_methods[] = {
	{"solve", find_solve, solve_max, always},
	{"pass, vector", find_pass_vector, any, find_has_vector},
	{"pass, plain", find_pass_plain, any, always},
};
const int FIND_METHOD_COUNT = sizeof find_methods / sizeof *find_methods;

const find_method *find_choose(std::size_t codes, int threads)
{
	const find_method *m = find_methods;
	while (codes > m->codes_max(threads) || !m->usable())
		m++;
	return m;
}

find_keys find_unique(std::vector<std::uint64_t> *read, int threads, std::vector<std::uint32_t> *of_read)
{
	// By the first two symbols into buckets, each bucket sorted on its own.
	struct code_read {
		std::uint64_t key;
		std::uint32_t order;
	};
	constexpr std::size_t BUCKETS = ALPHABET_SIZE * ALPHABET_SIZE;
	constexpr std::uint64_t BUCKET_SPAN = code_power(LINE_LENGTH - 2);
	std::vector<std::size_t> start(BUCKETS + 1);
	std::vector<code_read> sorted;
	platform_resize(&sorted, read->size());
	buckets_sort(read->size(), BUCKETS, start.data(),
		[&](std::size_t i) { return code_read{(*read)[i], static_cast<std::uint32_t>(i)}; },
		[](const code_read &c) { return c.key / BUCKET_SPAN; },
		[&](const code_read &c, std::size_t at) { sorted[at] = c; });
	std::vector<std::uint64_t>().swap(*read);
	// A thread costs about as much to start as sorting some thousands of codes.
	constexpr std::size_t CODES_PER_THREAD = 1 << 14;
	threads = static_cast<int>(std::min<std::size_t>(threads, sorted.size() / CODES_PER_THREAD + 1));
	platform_parallel(threads, BUCKETS, [&](int b) {
		std::sort(sorted.begin() + static_cast<std::ptrdiff_t>(start[b]),
			sorted.begin() + static_cast<std::ptrdiff_t>(start[b + 1]),
			[](const code_read &x, const code_read &y) {
				return x.key != y.key ? x.key < y.key : x.order < y.order;
			});
	});
	find_keys k;
	platform_reserve(&k.keys, sorted.size());
	platform_reserve(&k.first, sorted.size());
	if (of_read != nullptr)
		platform_resize(of_read, sorted.size());
	for (const code_read &c : sorted) {
		if (k.keys.empty() || k.keys.back() != c.key) {
			k.keys.push_back(c.key);
			k.first.push_back(c.order);
		}
		if (of_read != nullptr)
			(*of_read)[c.order] = static_cast<std::uint32_t>(k.keys.size() - 1);
	}
	return k;
}
