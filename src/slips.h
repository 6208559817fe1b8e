// Codes a slip away from a code not found, offered where the search
// finds them: a symbol read as one that looks like it, or two neighbours
// swapped; within the shop's batches, any one symbol wrong, left out or
// added too (slips_batches.cpp).
#ifndef SLIPS_H
#define SLIPS_H

#include <atomic>
#include <cstddef>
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

// The batches' codes with symbol i moved to the end, for i from 0 to 10:
// each code's 11 others, then that one, so that the codes that share 11
// symbols are neighbours (the last symbol's are the keys themselves). A
// code with a symbol wrong or left out is thirteen look-ups in them; in
// the keys alone, each of the first few symbols is tried in turn. Made
// where many are asked.
constexpr int SLIPS_MOVED = 11;
struct slips_index {
	std::vector<std::uint64_t> moved[SLIPS_MOVED];
};

// The index of the batches' codes, on up to threads threads.
void slips_index_make(const batch_set &batches, int threads, slips_index *index);

// Whether so many inputs' slips within the batches are looked up quicker
// through an index made for them.
bool slips_index_pays(std::size_t inputs);

// The batches' codes one slip from key, a code not found: one symbol
// wrong (any, at any place) or two neighbours swapped; appended sorted.
// Through index where it is given.
void slips_in_batches(const batch_set &batches, const slips_index *index, std::uint64_t key,
	std::vector<std::uint64_t> *out);

// The batches' codes one slip from a line or cell that is no code, text
// as read: of 11 symbols (one left out) or 13 (one added, a stray
// character among them), blanks and dashes between groups aside;
// appended sorted. None without batches.
void slips_of_text(const batch_set &batches, const slips_index *index, const char *text, std::size_t n,
	std::vector<std::uint64_t> *out);

// For the keys not marked in found, the keys one slip from each that the
// search finds in window w, by key_index then suggestion, on up to
// threads threads. Where there are batches, only their codes, by
// slips_in_batches: a slip is offered as one of the shop's own, whatever
// the window, as the batch's codes themselves are shown.
std::vector<slip> slips_find(const std::vector<std::uint64_t> &keys, const std::atomic<bool> *found,
	const timestamp_window &w, const batch_set &batches, int threads);

#endif
