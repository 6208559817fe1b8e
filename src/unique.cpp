// The codes read, each once, in order: put in parts by keys sampled from
// them, so that no thread gets much more than its share however the codes
// lie (a file of numbered codes shares its first symbols), then each part
// sorted on a thread of its own.
#include <algorithm>
#include <memory>

#include "find.h"
#include "platform.h"

namespace {

// A code read and where: twelve bytes, where a 64-bit key's alignment
// would pad it to sixteen.
struct code_read {
	std::uint32_t high, low, order;
	std::uint64_t key() const { return std::uint64_t{high} << 32 | low; }
};

code_read code_read_of(std::uint64_t key, std::size_t order)
{
	return {static_cast<std::uint32_t>(key >> 32), static_cast<std::uint32_t>(key), static_cast<std::uint32_t>(order)};
}

bool before(const code_read &a, const code_read &b)
{
	return a.high != b.high ? a.high < b.high : a.low != b.low ? a.low < b.low : a.order < b.order;
}

// Keys that split the codes read into parts of about the same size,
// sorted: keys sampled evenly from them. Numbered codes that share their
// first symbols are split as evenly as any.
std::vector<std::uint64_t> splitters(const std::vector<std::uint64_t> &read, std::size_t parts)
{
	constexpr std::size_t SAMPLES_PER_PART = 64;
	std::size_t n = read.size(), samples = std::min(n, SAMPLES_PER_PART * parts);
	std::vector<std::uint64_t> sample(samples);
	for (std::size_t j = 0; j < samples; j++)
		sample[j] = read[j * n / samples];
	std::sort(sample.begin(), sample.end());
	std::vector<std::uint64_t> out;
	for (std::size_t p = 1; p < parts; p++)
		out.push_back(sample[samples * p / parts]);
	return out;
}

// The part of a key: each key in one part only, parts in key order.
std::size_t part_of(const std::vector<std::uint64_t> &split, std::uint64_t key)
{
	return static_cast<std::size_t>(std::upper_bound(split.begin(), split.end(), key) - split.begin());
}

}

find_keys find_unique(std::vector<std::uint64_t> *read, int threads, std::vector<std::uint32_t> *of_read)
{
	// A thread costs about as much to start as sorting some thousands of codes.
	constexpr std::size_t CODES_PER_THREAD = 1 << 14;
	std::size_t n = read->size();
	std::size_t parts = std::min<std::size_t>(static_cast<std::size_t>(threads), n / CODES_PER_THREAD + 1);
	int tasks = static_cast<int>(parts);
	std::vector<std::uint64_t> split = n > 0 ? splitters(*read, parts) : std::vector<std::uint64_t>(parts - 1);
	// The codes read put in their parts, a range of them a thread: each
	// range's codes of each part counted, then written after those before.
	std::vector<std::vector<std::size_t>> at(parts, std::vector<std::size_t>(parts));
	platform_parallel(tasks, tasks, [&](int t) {
		auto k = static_cast<std::size_t>(t);
		std::vector<std::size_t> count(parts);
		for (std::size_t i = n * k / parts; i < n * (k + 1) / parts; i++)
			count[part_of(split, (*read)[i])]++;
		at[k] = std::move(count);
	});
	std::vector<std::size_t> start(parts + 1);
	for (std::size_t p = 0, total = 0; p < parts; p++) {
		start[p] = total;
		for (std::size_t t = 0; t < parts; t++) {
			std::size_t count = at[t][p];
			at[t][p] = total;
			total += count;
		}
	}
	start[parts] = n;
	std::unique_ptr<code_read[]> code(new code_read[n]);
	platform_parallel(tasks, tasks, [&](int t) {
		auto k = static_cast<std::size_t>(t);
		std::vector<std::size_t> next = at[k];
		for (std::size_t i = n * k / parts; i < n * (k + 1) / parts; i++)
			code[next[part_of(split, (*read)[i])]++] = code_read_of((*read)[i], i);
	});
	std::vector<std::uint64_t>().swap(*read);
	// Each part sorted and its keys counted, then written after the
	// parts before it.
	std::vector<std::size_t> base(parts + 1);
	platform_parallel(tasks, tasks, [&](int p) {
		auto k = static_cast<std::size_t>(p);
		std::sort(&code[start[k]], &code[start[k + 1]], before);
		std::size_t keys = 0;
		for (std::size_t i = start[k]; i < start[k + 1]; i++)
			keys += i == start[k] || code[i].key() != code[i - 1].key();
		base[k + 1] = keys;
	});
	for (std::size_t p = 0; p < parts; p++)
		base[p + 1] += base[p];
	find_keys keys;
	platform_resize(&keys.keys, base[parts], {}, threads);
	platform_resize(&keys.first, base[parts], {}, threads);
	if (of_read != nullptr)
		platform_resize(of_read, n, {}, threads);
	platform_parallel(tasks, tasks, [&](int p) {
		auto k = static_cast<std::size_t>(p);
		std::size_t next = base[k];
		for (std::size_t i = start[k]; i < start[k + 1]; i++) {
			if (i == start[k] || code[i].key() != code[i - 1].key()) {
				keys.keys[next] = code[i].key();
				keys.first[next++] = code[i].order;
			}
			if (of_read != nullptr)
				(*of_read)[code[i].order] = static_cast<std::uint32_t>(next - 1);
		}
	});
	return keys;
}
