// The seconds of a time window that each list needs, written once as
// text, and the places and overlaps that have some: what a report shows
// a place with.
#ifndef WINDOW_H
#define WINDOW_H

#include <cstdint>
#include <vector>

#include "batch.h"
#include "find.h"
#include "overlap.h"
#include "timestamp.h"

// The seconds of each seed needed: those of seeds[i] are the k-th from
// start[i] to start[i + 1] - 1, or where by_seed is set (for many
// places) those of seed s from start[s] to start[s + 1] - 1, earliest
// first, each written once as text[k * TIMESTAMP_SIZE] (in UTC, or as
// local time with its offset where the window asks for it).
struct window_seconds {
	std::vector<std::uint16_t> seeds;
	std::vector<std::uint32_t> start;
	std::vector<char> text;
	bool by_seed;
};

// The seconds of w for the seeds of *places, which come by seed; takes
// out each place whose seed has none there. A batch's seed whose file
// tells its second has that one alone, whatever the window.
window_seconds window_keep_places(std::vector<find_place> *places, const timestamp_window &w, int threads,
	const batch_set *batches = nullptr);

// The same for the *n overlaps at overlaps, by seed; *n becomes how many
// are left.
window_seconds window_keep_overlaps(overlap *overlaps, int *n, const timestamp_window &w);

// The seconds of seed in when: [*first, *last).
void window_range(const window_seconds &when, std::uint16_t seed, std::uint32_t *first, std::uint32_t *last);

// The k-th second of when, as text.
inline const char *window_text(const window_seconds &when, std::uint32_t k)
{
	return &when.text[k * std::size_t{TIMESTAMP_SIZE}];
}

#endif
