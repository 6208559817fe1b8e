// One pass over every entry of every list, for any number of codes: an
// entry's first few symbols are looked up in a bitmap of the codes'
// first symbols, and only the few entries that pass are made in full and
// looked up among the codes.
#include <algorithm>

#include "buckets.h"
#include "code.h"
#include "find.h"
#include "lanes.h"
#include "memory.h"
#include "pool.h"
#include "tune.h"

namespace {

// Seeds a thread takes at a time: enough to share the pass out evenly.
constexpr int TASK_SEEDS = 256;
constexpr int TASKS = RANDOM_SEED_COUNT / TASK_SEEDS;
// Prefix bits set per code at the most: an entry then passes the bitmap
// one time in 256 or less.
constexpr std::uint64_t SPARSENESS = 256;
constexpr int PREFIX_MIN = 3;
constexpr int PREFIX_MAX = 5;

// The entries' first symbols are looked up in a bitmap of the codes'
// first symbols. Where four pass more than one entry in SPARSENESS, the
// entries that pass are looked up in the finer bitmap of five: a wait on
// memory for those only, up to tune_four_max codes. No count of codes
// makes the pass much slower than one code fewer.
int prefix_length(std::size_t codes, int threads)
{
	if (code_power(PREFIX_MIN) >= SPARSENESS * codes)
		return PREFIX_MIN;
	return codes <= tune_four_max(threads) ? PREFIX_MIN + 1 : PREFIX_MAX;
}

struct filter {
	std::vector<std::uint64_t> bits, finer;
};

// The codes to look an entry up in once its first symbols passed, and
// where in them each run of keys with the same top bits starts.
struct codes_index {
	const std::vector<std::uint64_t> *keys;
	int shift;
	std::vector<std::uint32_t> start;
};

// The first of the sorted keys at or past key.
std::size_t first_at(const std::vector<std::uint64_t> &keys, std::uint64_t key)
{
	return static_cast<std::size_t>(std::lower_bound(keys.begin(), keys.end(), key) - keys.begin());
}

codes_index index_codes(const std::vector<std::uint64_t> &keys, int threads)
{
	// Four to eight codes a run, in a line of cache or two: the runs'
	// starts stay in cache beside the bitmap.
	constexpr std::size_t RUN_KEYS = 8;
	int shift = 62;
	while (shift > 0 && (CODE_KEYS >> shift) < keys.size() / RUN_KEYS)
		shift--;
	codes_index index{&keys, shift, {}};
	std::size_t runs = (CODE_KEYS >> shift) + 1;
	memory_resize(&index.start, runs + 1, {}, threads);
	// A run starts at the first key at or past its own first.
	pool_ranges(runs + 1, static_cast<std::size_t>(threads), [&](std::size_t, std::size_t begin, std::size_t end) {
		std::size_t i = first_at(keys, std::uint64_t{begin} << shift);
		for (std::size_t r = begin; r < end; r++) {
			while (i < keys.size() && keys[i] >> shift < r)
				i++;
			index.start[r] = static_cast<std::uint32_t>(i);
		}
	});
	return index;
}

// A line whose first symbols passed the bitmap: its start, seed and entry.
struct candidate {
	std::uint32_t start;
	std::uint16_t seed, entry;
};

// Looks the candidates up among the codes, in order. Each look-up waits
// on memory twice, for its run's start and for the keys: the one fetched
// AHEAD candidates before the look-up, the other half as many, so that
// the waits of many candidates overlap.
void look_up(const std::vector<candidate> &candidates, const codes_index &index,
	std::vector<find_place> *out)
{
	constexpr std::size_t AHEAD = 16, RING = 32;
	static_assert(AHEAD < RING, "a candidate's key is kept until its look-up");
	const std::vector<std::uint64_t> &keys = *index.keys;
	std::uint64_t key[RING];
	std::uint32_t run[RING];
	std::size_t n = candidates.size();
	for (std::size_t i = 0; i < n + AHEAD; i++) {
		if (i < n) {
			key[i % RING] = code_at(candidates[i].start);
			run[i % RING] = static_cast<std::uint32_t>(key[i % RING] >> index.shift);
			__builtin_prefetch(&index.start[run[i % RING]]);
		}
		std::size_t half = i - AHEAD / 2;
		if (i >= AHEAD / 2 && half < n)
			__builtin_prefetch(keys.data() + index.start[run[half % RING]]);
		if (i < AHEAD)
			continue;
		std::size_t c = i - AHEAD;
		auto begin = keys.begin() + index.start[run[c % RING]], end = keys.begin() + index.start[run[c % RING] + 1];
		auto it = std::lower_bound(begin, end, key[c % RING]);
		if (it != end && *it == key[c % RING])
			out->push_back({static_cast<std::uint32_t>(it - keys.begin()), candidates[c].seed, candidates[c].entry});
	}
}

bool has_bit(const std::vector<std::uint64_t> &bits, std::uint32_t i)
{
	return (bits[i / 64] >> i % 64 & 1) != 0;
}

// The key of the first PREFIX symbols of the line at *start, for a
// start or a vector of them.
template <int PREFIX, typename S>
void prefix_at(const S *start, S *prefix)
{
	S state = *start, draw;
	*prefix = S{};
	for (int i = 0; i < PREFIX; i++) {
		random_step_at(&state);
		random_draw_at(&state, &draw);
		list_index_at(&draw);
		code_push(prefix, draw);
	}
}

// Whether the line at start passes the finer bitmap, where there is one.
template <int PREFIX>
bool passes_finer(const filter &f, std::uint32_t start)
{
	if (f.finer.empty())
		return true;
	std::uint32_t prefix;
	prefix_at<PREFIX + 1>(&start, &prefix);
	return has_bit(f.finer, prefix);
}

template <int PREFIX>
void pass_plain(int first, const filter &f, std::vector<candidate> *out)
{
	for (int seed = first; seed < first + TASK_SEEDS; seed++) {
		auto start = static_cast<std::uint32_t>(seed);
		for (int entry = 1; entry <= LINE_COUNT; entry++, list_next_start_at(&start)) {
			std::uint32_t prefix;
			prefix_at<PREFIX>(&start, &prefix);
			if (has_bit(f.bits, prefix) && passes_finer<PREFIX>(f, start))
				out->push_back({start, static_cast<std::uint16_t>(seed), static_cast<std::uint16_t>(entry)});
		}
	}
}

#ifdef LANES_VECTOR
// Eight lists at once, one a lane.

template <int PREFIX>
LANES_TARGET void pass_vector(int first, const filter &f, std::vector<candidate> *out)
{
	// Found entry by entry across the lanes: kept a lane apart, then
	// given in seed order.
	std::vector<candidate> lane[LANES];
	for (int seed = first; seed < first + TASK_SEEDS; seed += LANES) {
		lanes start;
		for (int i = 0; i < LANES; i++)
			start[i] = static_cast<std::uint32_t>(seed + i);
		for (int entry = 1; entry <= LINE_COUNT; entry++, list_next_start_at(&start)) {
			lanes prefix;
			prefix_at<PREFIX>(&start, &prefix);
			for (int i = 0; i < LANES; i++)
				if (has_bit(f.bits, prefix[i]) && passes_finer<PREFIX>(f, start[i]))
					lane[i].push_back({start[i], static_cast<std::uint16_t>(seed + i),
						static_cast<std::uint16_t>(entry)});
		}
		for (std::vector<candidate> &l : lane) {
			out->insert(out->end(), l.begin(), l.end());
			l.clear();
		}
	}
}
#endif

using pass_fn = void (*)(int, const filter &, std::vector<candidate> *);

// A bit for the first prefix symbols of each of the sorted keys, a range
// of the bitmap's words a thread.
void bitmap(const std::vector<std::uint64_t> &keys, int prefix, int threads, std::vector<std::uint64_t> *bits)
{
	std::uint64_t span = code_power(LINE_LENGTH - prefix);
	memory_resize(bits, code_power(prefix) / 64 + 1, {}, threads);
	pool_ranges(bits->size(), static_cast<std::size_t>(threads), [&](std::size_t, std::size_t begin, std::size_t end) {
		for (std::size_t i = first_at(keys, begin * 64 * span); i < keys.size() && keys[i] / span / 64 < end; i++)
			(*bits)[keys[i] / span / 64] |= std::uint64_t{1} << (keys[i] / span % 64);
	});
}

// The pass over tasks first to last - 1.
void pass(const pass_fn *by_prefix, const std::vector<std::uint64_t> &keys, int first, int last, int threads,
	const find_take &take)
{
	int prefix = prefix_length(keys.size(), threads);
	filter f;
	bitmap(keys, prefix, threads, &f.bits);
	if (prefix < PREFIX_MAX && code_power(prefix) < SPARSENESS * keys.size())
		bitmap(keys, prefix + 1, threads, &f.finer);
	pass_fn fn = by_prefix[prefix - PREFIX_MIN];
	codes_index index = index_codes(keys, threads);
	// Where there may be millions of places, a batch of tasks at a time,
	// their places given as soon as the batch is done; else all at once,
	// since each batch waits for its slowest task.
	constexpr std::size_t BATCHES_FROM = 1 << 21;
	int batch = keys.size() >= BATCHES_FROM ? 2 * threads : last - first;
	std::vector<std::vector<find_place>> found(static_cast<std::size_t>(batch));
	std::vector<find_place> part;
	for (int b = first; b < last; b += batch) {
		pool_run(threads, std::min(batch, last - b), [&](int task) {
			std::vector<candidate> candidates;
			fn((b + task) * TASK_SEEDS, f, &candidates);
			// Found on the thread's own, as the parts share lines of cache.
			std::vector<find_place> places;
			look_up(candidates, index, &places);
			found[static_cast<std::size_t>(task)] = std::move(places);
		});
		// The part's new pages touched on every thread: a batch may find
		// millions of places.
		part.clear();
		memory_reserve(&part, buckets_total(found), threads);
		buckets_join(&found, &part);
		take(&part);
	}
}

const pass_fn PLAIN[] = {pass_plain<3>, pass_plain<4>, pass_plain<5>};
// The vector pass, run where lanes_usable() alone: a build without the
// lanes has only the plain one.
#ifdef LANES_VECTOR
const pass_fn VECTOR[] = {pass_vector<3>, pass_vector<4>, pass_vector<5>};
#else
const pass_fn *const VECTOR = PLAIN;
#endif

void pass_part(const pass_fn *by_prefix, const std::vector<std::uint64_t> &keys, int part, int parts,
	std::vector<find_place> *out)
{
	auto share = [&](int k) { return static_cast<int>(pool_share(TASKS, static_cast<std::size_t>(k), static_cast<std::size_t>(parts))); };
	pass(by_prefix, keys, share(part), share(part + 1), 1,
		[out](std::vector<find_place> *p) { out->insert(out->end(), p->begin(), p->end()); });
}

}

void find_pass_plain(const std::vector<std::uint64_t> &keys, int threads, const find_take &take)
{
	pass(PLAIN, keys, 0, TASKS, threads, take);
}

void find_pass_vector(const std::vector<std::uint64_t> &keys, int threads, const find_take &take)
{
	pass(VECTOR, keys, 0, TASKS, threads, take);
}

void find_pass_plain_part(const std::vector<std::uint64_t> &keys, int part, int parts, std::vector<find_place> *out)
{
	pass_part(PLAIN, keys, part, parts, out);
}

void find_pass_vector_part(const std::vector<std::uint64_t> &keys, int part, int parts, std::vector<find_place> *out)
{
	pass_part(VECTOR, keys, part, parts, out);
}
