// The codes read, each once, in order: put in buckets by keys sampled
// from them, so that no thread gets much more than its share however the
// codes lie (a file of numbered codes shares its first symbols), then
// each bucket sorted while it fits in a core's cache.
#include <algorithm>
#include <memory>

#include "code.h"
#include "find.h"
#include "memory.h"
#include "pool.h"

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

// Keys that split the codes into buckets of about the same size, sorted
// (keys sampled evenly from them), and for each run of keys with the same
// top bits, the first splitter at or past the run's first key: a key's
// bucket is then found among the few splitters of its run.
struct bucket_map {
	std::vector<std::uint64_t> split;
	int shift;
	std::vector<std::uint32_t> first; // a run's, and one past the last
};

bucket_map map_of(const std::vector<std::uint64_t> &read, std::size_t buckets)
{
	// Some runs a bucket, up to 2^15: the map stays in a core's cache,
	// and costs a few codes nothing to make.
	constexpr std::size_t RUNS_PER_BUCKET = 32, RUNS_MAX = 1 << 15;
	std::size_t n = read.size();
	bucket_map m{{}, 62, {}};
	for (std::size_t j = 1; j < buckets; j++)
		m.split.push_back(read[j * n / buckets]);
	std::sort(m.split.begin(), m.split.end());
	while (m.shift > 0 && (CODE_KEYS >> (m.shift - 1)) < std::min(RUNS_MAX, RUNS_PER_BUCKET * buckets))
		m.shift--;
	m.first.resize(((CODE_KEYS - 1) >> m.shift) + 2);
	for (std::size_t r = 0, s = 0; r < m.first.size(); r++) {
		while (s < m.split.size() && m.split[s] >> m.shift < r)
			s++;
		m.first[r] = static_cast<std::uint32_t>(s);
	}
	return m;
}

// A key's bucket: each key in one bucket only, buckets in key order.
std::size_t bucket_of(const bucket_map &m, std::uint64_t key)
{
	std::size_t run = std::min<std::size_t>(key >> m.shift, m.first.size() - 2);
	auto begin = m.split.begin();
	return static_cast<std::size_t>(std::upper_bound(begin + m.first[run], begin + m.first[run + 1], key) - begin);
}

// The codes read put in their buckets, a range of them a thread: each
// range's codes of each bucket counted, then written after those before.
// (*start)[b] is where bucket b starts.
std::unique_ptr<code_read[]> into_buckets(const std::vector<std::uint64_t> &read, const bucket_map &map,
	std::size_t buckets, std::size_t parts, std::vector<std::size_t> *start)
{
	std::size_t n = read.size();
	std::vector<std::vector<std::size_t>> at(parts);
	pool_ranges(n, parts, [&](std::size_t k, std::size_t begin, std::size_t end) {
		std::vector<std::size_t> count(buckets);
		for (std::size_t i = begin; i < end; i++)
			count[bucket_of(map, read[i])]++;
		at[k] = std::move(count);
	});
	start->assign(buckets + 1, 0);
	for (std::size_t b = 0, total = 0; b < buckets; b++) {
		(*start)[b] = total;
		for (std::size_t t = 0; t < parts; t++) {
			std::size_t count = at[t][b];
			at[t][b] = total;
			total += count;
		}
	}
	(*start)[buckets] = n;
	std::unique_ptr<code_read[]> code(new code_read[n]);
	memory_large(code.get(), n * sizeof code[0]);
	pool_ranges(n, parts, [&](std::size_t k, std::size_t begin, std::size_t end) {
		std::vector<std::size_t> next = std::move(at[k]);
		for (std::size_t i = begin; i < end; i++)
			code[next[bucket_of(map, read[i])]++] = code_read_of(read[i], i);
	});
	return code;
}

// The sorted codes from begin to end, a part's, written as keys from
// next on: each key once, where it first came, and its repeats.
void put_keys(const code_read *code, std::size_t begin, std::size_t end, std::size_t next, find_keys *keys,
	std::vector<find_repeat> *repeats, std::vector<std::uint32_t> *of_read)
{
	for (std::size_t i = begin; i < end; i++) {
		if (i == begin || code[i].key() != code[i - 1].key()) {
			keys->keys[next] = code[i].key();
			keys->first[next++] = code[i].order;
		} else if (!repeats->empty() && repeats->back().key_index == next - 1) {
			repeats->back().times++;
		} else {
			repeats->push_back({static_cast<std::uint32_t>(next - 1), 2});
		}
		if (of_read != nullptr)
			(*of_read)[code[i].order] = static_cast<std::uint32_t>(next - 1);
	}
}

}

find_keys find_unique(std::vector<std::uint64_t> *read, int threads, std::vector<std::uint32_t> *of_read)
{
	// A thread costs about as much to start as sorting some thousands of
	// codes; a bucket of a few thousand is sorted in a core's cache.
	constexpr std::size_t CODES_PER_THREAD = 1 << 14, BUCKETS_PER_PART = 64;
	std::size_t n = read->size();
	std::size_t parts = std::min<std::size_t>(static_cast<std::size_t>(threads), n / CODES_PER_THREAD + 1);
	std::size_t buckets = std::max<std::size_t>(1, std::min(n, BUCKETS_PER_PART * parts));
	int tasks = static_cast<int>(parts);
	bucket_map map = map_of(*read, buckets);
	std::vector<std::size_t> start;
	std::unique_ptr<code_read[]> code = into_buckets(*read, map, buckets, parts, &start);
	// The keys take the room of the codes read, whose pages are touched.
	find_keys keys;
	keys.keys.swap(*read);
	// A part of the buckets a thread, each bucket sorted and its keys
	// counted, then written after the parts before it. A key's codes are
	// all in its bucket.
	auto part_start = [&](std::size_t p) { return start[pool_share(buckets, p, parts)]; };
	std::vector<std::size_t> base(parts + 1);
	pool_ranges(buckets, parts, [&](std::size_t k, std::size_t first, std::size_t last) {
		for (std::size_t b = first; b < last; b++)
			std::sort(&code[start[b]], &code[start[b + 1]], before);
		std::size_t distinct = 0;
		for (std::size_t i = part_start(k); i < part_start(k + 1); i++)
			distinct += i == part_start(k) || code[i].key() != code[i - 1].key();
		base[k + 1] = distinct;
	});
	for (std::size_t p = 0; p < parts; p++)
		base[p + 1] += base[p];
	keys.keys.resize(base[parts]);
	memory_resize(&keys.first, base[parts], {}, threads);
	if (of_read != nullptr)
		memory_resize(of_read, n, {}, threads);
	std::vector<std::vector<find_repeat>> repeats(parts);
	pool_run(tasks, tasks, [&](int p) {
		auto k = static_cast<std::size_t>(p);
		put_keys(code.get(), part_start(k), part_start(k + 1), base[k], &keys, &repeats[k], of_read);
	});
	for (const std::vector<find_repeat> &r : repeats)
		keys.repeats.insert(keys.repeats.end(), r.begin(), r.end());
	return keys;
}
