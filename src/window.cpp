#include "window.h"

#include <algorithm>

#include "buckets.h"
#include "memory.h"
#include "pool.h"
#include "random.h"

namespace {

// The seconds of the window for each of seeds, sorted, written on up to
// threads threads.
window_seconds seconds_of(std::vector<std::uint16_t> seeds, const timestamp_window &w, int threads, bool by_seed,
	const batch_set *batches = nullptr)
{
	// In blocks of seeds, on every thread: a window of a year holds some
	// 480 seconds a seed, and a local clock's take the zone's rules.
	constexpr std::size_t BLOCK = 256;
	seeds.erase(std::unique(seeds.begin(), seeds.end()), seeds.end());
	std::vector<std::vector<std::int64_t>> block((seeds.size() + BLOCK - 1) / BLOCK);
	std::vector<std::uint32_t> count(seeds.size());
	pool_run(threads, static_cast<int>(block.size()), [&](int b) {
		auto k = static_cast<std::size_t>(b);
		for (std::size_t i = k * BLOCK; i < std::min(seeds.size(), (k + 1) * BLOCK); i++) {
			std::size_t before = block[k].size();
			batch_seconds(batches != nullptr ? batch_at(*batches, seeds[i]) : nullptr, seeds[i], w, &block[k]);
			count[i] = static_cast<std::uint32_t>(block[k].size() - before);
		}
	});
	window_seconds r{{}, std::vector<std::uint32_t>(seeds.size() + 1), {}, false};
	for (std::size_t i = 0; i < seeds.size(); i++)
		r.start[i + 1] = r.start[i] + count[i];
	std::vector<std::int64_t> seconds;
	buckets_join(&block, &seconds);
	// Each second written once, however many places show it.
	memory_resize(&r.text, seconds.size() * TIMESTAMP_SIZE, {}, threads);
	pool_run(threads, static_cast<int>(block.size()), [&](int b) {
		auto k = static_cast<std::size_t>(b);
		std::size_t end = r.start[std::min(seeds.size(), (k + 1) * BLOCK)];
		for (std::size_t i = r.start[k * BLOCK]; i < end; i++)
			(w.shown_local ? timestamp_format_local : timestamp_format)(seconds[i], &r.text[i * TIMESTAMP_SIZE]);
	});
	// Many places find their seed's seconds by seed rather than by a
	// search; a few do not need the table.
	if (by_seed) {
		std::vector<std::uint32_t> start(RANDOM_SEED_COUNT + 1);
		for (std::size_t i = 0, s = 0; s < RANDOM_SEED_COUNT; s++) {
			start[s + 1] = start[s];
			if (i < seeds.size() && seeds[i] == s)
				start[s + 1] = r.start[++i];
		}
		r.start = std::move(start);
		r.by_seed = true;
	} else {
		r.seeds = std::move(seeds);
	}
	return r;
}

bool has_second(const window_seconds &when, std::uint16_t seed)
{
	std::uint32_t first, last;
	window_range(when, seed, &first, &last);
	return first < last;
}

}

void window_range(const window_seconds &when, std::uint16_t seed, std::uint32_t *first, std::uint32_t *last)
{
	if (when.by_seed) {
		*first = when.start[seed];
		*last = when.start[seed + 1u];
		return;
	}
	auto at = std::lower_bound(when.seeds.begin(), when.seeds.end(), seed);
	auto i = static_cast<std::size_t>(at - when.seeds.begin());
	bool has = at != when.seeds.end() && *at == seed;
	*first = has ? when.start[i] : 0;
	*last = has ? when.start[i + 1] : 0;
}

window_seconds window_keep_places(std::vector<find_place> *places, const timestamp_window &w, int threads,
	const batch_set *batches)
{
	std::vector<std::uint16_t> seeds;
	for (const find_place &p : *places)
		if (seeds.empty() || seeds.back() != p.seed)
			seeds.push_back(p.seed);
	constexpr std::size_t BY_SEED_FROM = 1 << 12;
	window_seconds when = seconds_of(seeds, w, threads, places->size() >= BY_SEED_FROM, batches);
	// Where every seed has a second, as without a window, no place goes.
	if (!std::all_of(seeds.begin(), seeds.end(), [&](std::uint16_t s) { return has_second(when, s); }))
		places->erase(std::remove_if(places->begin(), places->end(),
				      [&](const find_place &p) { return !has_second(when, p.seed); }),
			places->end());
	return when;
}

window_seconds window_keep_overlaps(overlap *overlaps, int *n, const timestamp_window &w)
{
	std::vector<std::uint16_t> seeds;
	for (int i = 0; i < *n; i++)
		seeds.push_back(overlaps[i].seed);
	window_seconds when = seconds_of(std::move(seeds), w, 1, false);
	*n = static_cast<int>(std::remove_if(overlaps, overlaps + *n,
			      [&](const overlap &o) { return !has_second(when, o.seed); }) - overlaps);
	return when;
}
