// Codes a slip away from a code not found: a symbol read as one that
// looks like it, or two neighbours swapped, offered where the search
// finds them.
#ifndef SLIPS_H
#define SLIPS_H

#include <atomic>
#include <cstdint>
#include <utility>
#include <vector>

#include "batch.h"
#include "find.h"
#include "timestamp.h"

// Appends the keys one slip from key: each symbol as each of its
// look-alikes (O 0 Q D, I 1 L, S 5, B 8, Z 2, G 6, U V), and each pair of
// unlike neighbours swapped.
void slips_of(std::uint64_t key, std::vector<std::uint64_t> *out);

// A key not found, and a key one slip from it that is found.
struct slip {
	std::uint32_t key_index;
	std::uint64_t suggest;
};

// The slips of key_index among slips (by key_index), in order.
std::pair<std::vector<slip>::const_iterator, std::vector<slip>::const_iterator> slips_for(
	const std::vector<slip> &slips, std::uint32_t key_index);

// For the keys not marked in found, the keys one slip from each that the
// search finds in window w, by key_index then suggestion, on up to
// threads threads. Where there are batches, only their codes: a slip is
// offered as one of the shop's own, whatever the window, as the batch's
// codes themselves are shown.
std::vector<slip> slips_find(const std::vector<std::uint64_t> &keys, const std::atomic<bool> *found,
	const timestamp_window &w, const batch_set &batches, int threads);

#endif
