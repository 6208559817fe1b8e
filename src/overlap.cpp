#include "overlap.h"

int overlap_find(std::uint16_t seed, overlap *out)
{
	// Two lists share codes where one's run of line starts passes through
	// a state that starts the same lines as the other's seed.
	int n = 0;
	std::uint32_t ahead = seed, behind = seed;
	for (int k = 1; k < LINE_COUNT; k++) {
		ahead = list_next_start(ahead);
		behind = list_previous_start(behind);
		if (list_is_seed_like(ahead))
			out[n++] = {static_cast<std::uint16_t>(ahead), k};
		if (list_is_seed_like(behind))
			out[n++] = {static_cast<std::uint16_t>(behind), -k};
	}
	// A handful at most: an insertion sort does.
	for (int i = 1; i < n; i++)
		for (int j = i; j > 0 && out[j - 1].seed > out[j].seed; j--) {
			overlap t = out[j];
			out[j] = out[j - 1];
			out[j - 1] = t;
		}
	return n;
}
