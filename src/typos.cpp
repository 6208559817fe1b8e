#include "typos.h"

#include <algorithm>

#include "buckets.h"
#include "code.h"
#include "pool.h"
#include "window.h"

namespace {

// Each symbol's look-alikes, as groups that read as one another.
constexpr const char *LOOK_ALIKE[] = {"O0QD", "I1L", "S5", "B8", "Z2", "G6", "UV"};

// Codes not found looked for at a time: some twenty-five candidates
// each, 24 bytes a candidate while they are looked for (20 MB; twice as
// many took a million codes' peak from 43 to 59 MB, half as many the
// time from 254 to 291 ms).
constexpr std::size_t MISSING_AT_ONCE = 1 << 15;

// Each index's look-alikes, by index.
struct alikes {
	std::uint32_t n[ALPHABET_SIZE], of[ALPHABET_SIZE][3];
};

constexpr std::uint32_t index_of(char c)
{
	std::uint32_t i = 0;
	while (ALPHABET[i] != c)
		i++;
	return i;
}

constexpr alikes make_alikes()
{
	alikes a{};
	for (const char *group : LOOK_ALIKE)
		for (const char *c = group; *c != '\0'; c++)
			for (const char *other = group; *other != '\0'; other++)
				if (other != c) {
					std::uint32_t i = index_of(*c);
					a.of[i][a.n[i]++] = index_of(*other);
				}
	return a;
}

constexpr alikes ALIKES = make_alikes();

// Where a chunk of codes not found has its candidates found, made a
// share a thread. They are solved for, whatever their number: nearly
// all are in no list, and solving turns such a code away in its first
// look-ups, where the pass would make every list again.
void find_chunk(const std::vector<std::uint64_t> &keys, const std::vector<std::uint32_t> &missing,
	const timestamp_window &w, int threads, std::vector<typo> *out)
{
	constexpr std::size_t SHARE_MIN = 1 << 12;
	std::size_t parts = pool_parts(missing.size(), threads, SHARE_MIN);
	std::vector<std::vector<std::uint64_t>> asked(parts);
	std::vector<std::vector<std::uint32_t>> origin(parts);
	pool_ranges(missing.size(), parts, [&](std::size_t k, std::size_t begin, std::size_t end) {
		for (std::size_t i = begin; i < end; i++) {
			std::size_t before = asked[k].size();
			typos_of(keys[missing[i]], &asked[k]);
			origin[k].insert(origin[k].end(), asked[k].size() - before, missing[i]);
		}
	});
	std::vector<std::uint64_t> all;
	std::vector<std::uint32_t> from;
	buckets_join(&asked, &all);
	buckets_join(&origin, &from);
	std::vector<find_place> places;
	find_all(find_solve, all, threads, &places);
	window_keep_places(&places, w, threads);
	for (const find_place &p : places)
		out->push_back({from[p.key_index], all[p.key_index]});
}

}

void typos_of(std::uint64_t key, std::vector<std::uint64_t> *out)
{
	// Each candidate from the key by the change of its digits alone.
	std::uint32_t index[LINE_LENGTH];
	code_indices(key, index);
	for (int i = 0; i < LINE_LENGTH; i++) {
		std::uint64_t weight = code_power(LINE_LENGTH - 1 - i), was = index[i];
		for (std::uint32_t j = 0; j < ALIKES.n[was]; j++)
			out->push_back(key - was * weight + ALIKES.of[was][j] * weight);
	}
	for (int i = 0; i + 1 < LINE_LENGTH; i++) {
		std::uint64_t a = index[i], b = index[i + 1], weight = code_power(LINE_LENGTH - 2 - i);
		// a b as b a: (b - a) at the higher digit, (a - b) at the lower.
		if (a != b)
			out->push_back(key + b * weight * ALPHABET_SIZE + a * weight - a * weight * ALPHABET_SIZE - b * weight);
	}
}

std::vector<typo> typos_find(const std::vector<std::uint64_t> &keys, const std::atomic<bool> *found,
	const timestamp_window &w, int threads)
{
	std::vector<typo> out;
	std::vector<std::uint32_t> missing;
	for (std::size_t k = 0; k < keys.size(); k++) {
		if (!found[k].load(std::memory_order_relaxed))
			missing.push_back(static_cast<std::uint32_t>(k));
		if (missing.size() == MISSING_AT_ONCE) {
			find_chunk(keys, missing, w, threads, &out);
			missing.clear();
		}
	}
	if (!missing.empty())
		find_chunk(keys, missing, w, threads, &out);
	std::sort(out.begin(), out.end(), [](const typo &a, const typo &b) {
		return a.key_index != b.key_index ? a.key_index < b.key_index : a.suggest < b.suggest;
	});
	out.erase(std::unique(out.begin(), out.end(), [](const typo &a, const typo &b) {
		return a.key_index == b.key_index && a.suggest == b.suggest;
	}), out.end());
	return out;
}

std::pair<std::vector<typo>::const_iterator, std::vector<typo>::const_iterator> typos_for(
	const std::vector<typo> &typos, std::uint32_t key_index)
{
	return std::equal_range(typos.begin(), typos.end(), typo{key_index, 0},
		[](const typo &a, const typo &b) { return a.key_index < b.key_index; });
}
