// Slips within the shop's batches: every code of theirs one symbol from
// what was read, looked up in their codes rather than searched for in
// every list.
#include "slips.h"

#include <algorithm>
#include <cstring>

#include "code.h"
#include "pool.h"

namespace {

constexpr std::uint64_t WEIGHT[LINE_LENGTH] = {code_power(11), code_power(10), code_power(9), code_power(8),
	code_power(7), code_power(6), code_power(5), code_power(4), code_power(3), code_power(2), code_power(1),
	code_power(0)};

// The 11 symbols of key without the one at index at.
std::uint64_t left_out(std::uint64_t key, int at)
{
	std::uint64_t w = WEIGHT[at];
	return key / (w * ALPHABET_SIZE) * w + key % w;
}

// The code of key11's 11 symbols with symbol put in at index at.
std::uint64_t put_in(std::uint64_t key11, int at, std::uint64_t symbol)
{
	std::uint64_t w = WEIGHT[at];
	return key11 / w * w * ALPHABET_SIZE + symbol * w + key11 % w;
}

// f(code) for each of the batches' codes that is key11's 11 symbols with
// one put in at index at (0 to 11): its neighbours in the index, or in
// the keys those between the least and the most such, few unless at is
// among the first symbols, else each symbol tried.
template <typename F>
void with_one_more(const batch_set &batches, const slips_index *index, std::uint64_t key11, int at, F f)
{
	if (index == nullptr) {
		const std::vector<std::uint64_t> &keys = batches.keys;
		auto from = std::lower_bound(keys.begin(), keys.end(), put_in(key11, at, 0));
		auto to = std::upper_bound(from, keys.end(), put_in(key11, at, ALPHABET_SIZE - 1));
		if (to - from <= ALPHABET_SIZE) {
			for (auto c = from; c != to; c++)
				if (left_out(*c, at) == key11)
					f(*c);
			return;
		}
		for (std::uint64_t symbol = 0; symbol < ALPHABET_SIZE; symbol++)
			if (std::binary_search(from, to, put_in(key11, at, symbol)))
				f(put_in(key11, at, symbol));
		return;
	}
	const std::vector<std::uint64_t> &in = at < SLIPS_MOVED ? index->moved[at] : batches.keys;
	for (auto v = std::lower_bound(in.begin(), in.end(), key11 * ALPHABET_SIZE);
		v != in.end() && *v / ALPHABET_SIZE == key11; v++)
		f(put_in(key11, at, *v % ALPHABET_SIZE));
}

// The key of n symbols' indices, or CODE_NONE where one is no symbol.
std::uint64_t key_of(const char *s, std::size_t n)
{
	std::uint64_t key = 0;
	for (std::size_t i = 0; i < n; i++) {
		int index = code_index(static_cast<unsigned char>(s[i]));
		if (index < 0)
			return CODE_NONE;
		code_push(&key, static_cast<std::uint64_t>(index));
	}
	return key;
}

void sort_once(std::vector<std::uint64_t> *out, std::size_t from)
{
	std::sort(out->begin() + static_cast<std::ptrdiff_t>(from), out->end());
	out->erase(std::unique(out->begin() + static_cast<std::ptrdiff_t>(from), out->end()), out->end());
}

}

void slips_index_make(const batch_set &batches, int threads, slips_index *index)
{
	pool_run(threads, SLIPS_MOVED, [&](int at) {
		std::vector<std::uint64_t> &moved = index->moved[at];
		moved.resize(batches.keys.size());
		for (std::size_t i = 0; i < batches.keys.size(); i++) {
			std::uint64_t c = batches.keys[i];
			moved[i] = left_out(c, at) * ALPHABET_SIZE + c / WEIGHT[at] % ALPHABET_SIZE;
		}
		std::sort(moved.begin(), moved.end());
	});
}

bool slips_index_pays(std::size_t inputs)
{
	// Side by side with 135 batches (bench/README, "Slips within the
	// batches"), the index's making was repaid from some 16,000 inputs on.
	constexpr std::size_t FROM = 16384;
	return inputs >= FROM;
}

void slips_in_batches(const batch_set &batches, const slips_index *index, std::uint64_t key,
	std::vector<std::uint64_t> *out)
{
	std::size_t from = out->size();
	// One symbol wrong: the same 11 others at the same places.
	for (int at = 0; at < LINE_LENGTH; at++)
		with_one_more(batches, index, left_out(key, at), at, [&](std::uint64_t code) {
			if (code != key)
				out->push_back(code);
		});
	for (int at = 0; at + 1 < LINE_LENGTH; at++) {
		std::uint64_t a = key / WEIGHT[at] % ALPHABET_SIZE, b = key / WEIGHT[at + 1] % ALPHABET_SIZE;
		std::uint64_t swapped = key - a * WEIGHT[at] - b * WEIGHT[at + 1] + b * WEIGHT[at] + a * WEIGHT[at + 1];
		if (a != b && batch_has(batches, swapped))
			out->push_back(swapped);
	}
	sort_once(out, from);
}

void slips_of_text(const batch_set &batches, const slips_index *index, const char *text, std::size_t n,
	std::vector<std::uint64_t> *out)
{
	if (batches.batches.empty())
		return;
	// The symbols and stray characters, without the blanks and dashes that group them.
	char s[LINE_LENGTH + 1];
	std::size_t k = 0;
	for (std::size_t i = 0; i < n; i++) {
		if (text[i] == ' ' || text[i] == '-' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n')
			continue;
		if (k == sizeof s)
			return;
		s[k++] = text[i];
	}
	std::size_t from = out->size();
	if (k == LINE_LENGTH - 1) {
		std::uint64_t key11 = key_of(s, k);
		for (int at = 0; key11 != CODE_NONE && at < LINE_LENGTH; at++)
			with_one_more(batches, index, key11, at, [&](std::uint64_t code) { out->push_back(code); });
	} else if (k == LINE_LENGTH) {
		std::uint64_t key = key_of(s, k);
		if (key != CODE_NONE && batch_has(batches, key))
			out->push_back(key);
	} else if (k == LINE_LENGTH + 1) {
		for (std::size_t skip = 0; skip < k; skip++) {
			char rest[LINE_LENGTH];
			std::memcpy(rest, s, skip);
			std::memcpy(rest + skip, s + skip + 1, k - skip - 1);
			std::uint64_t key = key_of(rest, LINE_LENGTH);
			if (key != CODE_NONE && batch_has(batches, key))
				out->push_back(key);
		}
	}
	sort_once(out, from);
}
