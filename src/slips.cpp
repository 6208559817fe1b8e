#include "slips.h"

#include <algorithm>
#include <memory>
#include <type_traits>

#include "code.h"
#include "made.h"
#include "slip_kinds.h"
#include "pool.h"
#include "solve.h"
#include "window.h"

namespace {

// A code not found, with its indices and what they ask of the states.
struct slip_code {
	std::uint64_t key;
	std::uint32_t key_index, bits;
	std::uint32_t index[LINE_LENGTH];
};

// What a share of the codes not found gives: the slips that some start
// makes, the key index of the code each is a slip of, and their places,
// by index among those slips.
struct near_part {
	std::vector<std::uint64_t> asked;
	std::vector<std::uint32_t> of;
	std::vector<find_place> places;
};

void code_slips(std::uint64_t key, std::uint32_t key_index, slip_code *c)
{
	code_indices(key, c->index);
	c->key = key;
	c->key_index = key_index;
	c->bits = solve_asked(c->index);
}

// What each symbol's look-alikes ask of its state, where it is not what
// the symbol asks: at most three values, each once.
struct alike_asks {
	std::uint32_t n[ALPHABET_SIZE], v[ALPHABET_SIZE][3];
};

constexpr alike_asks make_alike_asks()
{
	alike_asks a{};
	for (std::uint32_t i = 0; i < ALPHABET_SIZE; i++)
		for (std::uint32_t j = 0; j < SLIP_ALIKES.n[i]; j++) {
			std::uint32_t v = SLIP_ALIKES.of[i][j] & 3;
			bool seen = v == (i & 3);
			for (std::uint32_t k = 0; k < a.n[i]; k++)
				seen = seen || a.v[i][k] == v;
			if (!seen)
				a.v[i][a.n[i]++] = v;
		}
	return a;
}

constexpr alike_asks ALIKE_ASKS = make_alike_asks();
constexpr int SLIP_ASKED_MOST = 1 + 3 * LINE_LENGTH + LINE_LENGTH - 1;

// The bits that c's slips ask into asked, each at least once: c's own
// (a look-alike or a swap may keep them), each symbol's look-alikes'
// others, and each pair of neighbours' swapped. No branch on the
// symbols: a value is written, and kept where some slip asks it.
int slip_asked(const slip_code &c, std::uint32_t *asked)
{
	asked[0] = c.bits;
	int m = 1;
	for (int i = 0; i < LINE_LENGTH; i++) {
		int shift = slip_shift(i);
		std::uint32_t other = c.bits & ~(3u << shift), was = c.index[i];
		for (std::uint32_t j = 0; j < 3; j++) {
			asked[m] = other | ALIKE_ASKS.v[was][j] << shift;
			m += static_cast<int>(j < ALIKE_ASKS.n[was]);
		}
	}
	for (int i = 0; i + 1 < LINE_LENGTH; i++) {
		int shift = slip_shift(i + 1);
		std::uint32_t a = c.bits >> slip_shift(i) & 3, b = c.bits >> shift & 3;
		asked[m] = (c.bits & ~(15u << shift)) | (b << 2 | a) << shift;
		m += static_cast<int>(a != b);
	}
	return m;
}

// f(slip_change) for each slip of c whose bits are bits, from the fields
// in which they differ from c's: none (any slip that keeps its bits),
// one (a look-alike there) or two neighbours (a swap of them).
template <typename F>
void slips_asking(const slip_code &c, std::uint32_t bits, F f)
{
	std::uint32_t diff = bits ^ c.bits, fields = (diff | diff >> 1) & 0x555555;
	if (fields == 0) {
		slip_each(c.index, c.bits, [&](slip_change s) {
			if (s.bits == bits)
				f(s);
		});
		return;
	}
	auto i = static_cast<std::uint8_t>(LINE_LENGTH - 1 - (31 - __builtin_clz(fields)) / 2);
	std::uint32_t was = c.index[i];
	if ((fields & (fields - 1)) == 0) {
		for (std::uint32_t j = 0; j < SLIP_ALIKES.n[was]; j++)
			if ((SLIP_ALIKES.of[was][j] & 3) == (bits >> slip_shift(i) & 3))
				f(slip_change{bits, i, static_cast<std::uint8_t>(SLIP_ALIKES.of[was][j])});
	} else {
		f(slip_change{bits, i, SLIP_SWAP});
	}
}

// Solves for the starts with low halves low that make a slip of c; the
// slip is kept only where one does, as nearly none does.
void solve_fit(const slip_code &c, slip_change change, std::uint32_t low, solve_high_fn high, near_part *out)
{
	std::uint32_t symbols[LINE_LENGTH];
	std::copy(c.index, c.index + LINE_LENGTH, symbols);
	if (change.to == SLIP_SWAP)
		std::swap(symbols[change.at], symbols[change.at + 1]);
	else
		symbols[change.at] = change.to;
	std::size_t places = out->places.size();
	high(low, symbols, static_cast<std::uint32_t>(out->asked.size()), &out->places);
	if (out->places.size() > places) {
		out->asked.push_back(slip_key(c.key, change));
		out->of.push_back(c.key_index);
	}
}

// A value that the slips of a code ask and some start makes, with its
// look-ups in the table for each h.
struct asking {
	const slip_code *c;
	std::uint32_t bits, of_l[4], from[4], to[4];
};

// Solves for the slips of the codes that ask the values: each value's
// groups fetched, then their lows, then solved, so that the waits overlap.
void solve_asking(asking *a, int n, solve_high_fn high, near_part *out)
{
	const solve_table &t = solve_table_of();
	for (int i = 0; i < n; i++)
		for (std::uint32_t h = 0; h < 4; h++) {
			a[i].of_l[h] = solve_asked_of_l(a[i].bits, h);
			__builtin_prefetch(&t.within[a[i].of_l[h] >> SOLVE_REST_BITS]);
		}
	for (int i = 0; i < n; i++)
		for (std::uint32_t h = 0; h < 4; h++) {
			solve_group_of(t, a[i].of_l[h] >> SOLVE_REST_BITS, &a[i].from[h], &a[i].to[h]);
			__builtin_prefetch(&t.lows[a[i].from[h]]);
			__builtin_prefetch(&t.rest[a[i].from[h]]);
		}
	for (int i = 0; i < n; i++)
		for (std::uint32_t h = 0; h < 4; h++)
			for (std::uint32_t g = a[i].from[h]; g < a[i].to[h]; g++)
				if (t.rest[g] == (a[i].of_l[h] & 0xFF))
					slips_asking(*a[i].c, a[i].bits, [&](slip_change change) {
						solve_fit(*a[i].c, change, h << 16 | t.lows[g], high, out);
					});
}

// Solves for each slip of a code alone: for a few codes, for which
// making the set of what starts make would cost more than it saves.
void solve_alone(std::uint64_t key, std::uint32_t key_index, solve_high_fn high, near_part *out)
{
	slip_code c;
	code_slips(key, key_index, &c);
	std::uint32_t asked[SLIP_ASKED_MOST];
	int m = slip_asked(c, asked);
	asking a[SLIP_ASKED_MOST];
	int n = 0;
	for (int i = 0; i < m; i++)
		if (std::find(asked, asked + i, asked[i]) == asked + i)
			a[n++] = {&c, asked[i], {}, {}, {}};
	solve_asking(a, n, high, out);
}

constexpr int ROUND = 16;

// Solves for the slips of a round of codes whose bits some start makes,
// one in some sixty: every slip's place in the set fetched first, so
// that the waits overlap.
void solve_slips(const slip_code *codes, int n, const std::uint64_t *made, solve_high_fn high, near_part *out)
{
	constexpr int ASKING = 64;
	std::uint32_t asked[ROUND][SLIP_ASKED_MOST];
	int m[ROUND];
	for (int k = 0; k < n; k++) {
		m[k] = slip_asked(codes[k], asked[k]);
		for (int i = 0; i < m[k]; i++)
			__builtin_prefetch(&made[asked[k][i] / 64]);
	}
	asking a[ASKING];
	int made_ones = 0;
	for (int k = 0; k < n; k++)
		for (int i = 0; i < m[k]; i++)
			if (made_has(made, asked[k][i]) && std::find(asked[k], asked[k] + i, asked[k][i]) == asked[k] + i) {
				a[made_ones++] = {&codes[k], asked[k][i], {}, {}, {}};
				if (made_ones == ASKING) {
					solve_asking(a, made_ones, high, out);
					made_ones = 0;
				}
			}
	solve_asking(a, made_ones, high, out);
}

// Solves for the slips of the codes not found from keys[first] to
// keys[end - 1]: in rounds through the set where it is made.
void solve_share(const std::vector<std::uint64_t> &keys, const std::atomic<bool> *found, std::size_t first,
	std::size_t end, const std::uint64_t *made, solve_high_fn high, near_part *out)
{
	slip_code codes[ROUND];
	int n = 0;
	for (std::size_t k = first; k < end; k++) {
		auto key_index = static_cast<std::uint32_t>(k);
		bool missing = !found[k].load(std::memory_order_relaxed);
		if (missing && made == nullptr)
			solve_alone(keys[k], key_index, high, out);
		else if (missing)
			code_slips(keys[k], key_index, &codes[n++]);
		if (n == ROUND || (k + 1 == end && n > 0)) {
			solve_slips(codes, n, made, high, out);
			n = 0;
		}
	}
}

// The slips of the keys not found, within the batches, in shares on the pool.
std::vector<slip> in_batches(const std::vector<std::uint64_t> &keys, const std::atomic<bool> *found,
	const batch_set &batches, std::size_t missing, int threads)
{
	slips_index index;
	bool indexed = slips_index_pays(missing);
	if (indexed)
		slips_index_make(batches, threads, &index);
	constexpr std::size_t SHARE = 1 << 10;
	std::vector<std::vector<slip>> parts((keys.size() + SHARE - 1) / SHARE);
	pool_run(threads, static_cast<int>(parts.size()), [&](int task) {
		std::size_t first = static_cast<std::size_t>(task) * SHARE, end = std::min(keys.size(), first + SHARE);
		std::vector<std::uint64_t> near;
		for (std::size_t k = first; k < end; k++) {
			if (found[k].load(std::memory_order_relaxed))
				continue;
			near.clear();
			slips_in_batches(batches, indexed ? &index : nullptr, keys[k], &near);
			for (std::uint64_t code : near)
				parts[static_cast<std::size_t>(task)].push_back({static_cast<std::uint32_t>(k), code});
		}
	});
	std::vector<slip> out;
	for (const std::vector<slip> &part : parts)
		out.insert(out.end(), part.begin(), part.end());
	return out;
}

}

void slips_of(std::uint64_t key, std::vector<std::uint64_t> *out)
{
	std::uint32_t index[LINE_LENGTH];
	code_indices(key, index);
	slip_each(index, solve_asked(index), [&](slip_change s) { out->push_back(slip_key(key, s)); });
}

std::vector<slip> slips_find(const std::vector<std::uint64_t> &keys, const std::atomic<bool> *found,
	const timestamp_window &w, const batch_set &batches, int threads)
{
	// Making the set costs 1.5 ms on one thread (mostly its 2 MB of new
	// pages), what solving a thousand codes' slips alone costs; on
	// fifteen, 0.5 to 0.8 ms, where the slips alone share out: 5,000 codes
	// not found of 10,000 took 4.0 ms alone against 4.8 through the set,
	// 10,000 of 20,000 6.1 against 6.4, 20,000 of 40,000 8.2 against 7.9.
	constexpr std::size_t SHARE = 1 << 7, SET_FROM_A_THREAD = 1000;
	std::size_t missing = find_unmarked(found, keys.size(), threads);
	if (missing == 0)
		return {};
	if (!batches.batches.empty())
		return in_batches(keys, found, batches, missing, threads);
	std::vector<near_part> parts((keys.size() + SHARE - 1) / SHARE);
	solve_high_fn high = solve_high_here();
	std::size_t set_from = SET_FROM_A_THREAD * static_cast<std::size_t>(threads);
	std::unique_ptr<std::uint64_t[]> set = missing >= set_from ? made_make(threads) : nullptr;
	const std::uint64_t *made = set.get();
	pool_run(threads, static_cast<int>(parts.size()), [&](int task) {
		std::size_t first = static_cast<std::size_t>(task) * SHARE;
		solve_share(keys, found, first, std::min(keys.size(), first + SHARE), made, high,
			&parts[static_cast<std::size_t>(task)]);
	});
	std::vector<slip> asked;
	std::vector<find_place> places;
	for (near_part &part : parts) {
		auto before = static_cast<std::uint32_t>(asked.size());
		for (std::size_t i = 0; i < part.asked.size(); i++)
			asked.push_back({part.of[i], part.asked[i]});
		for (find_place p : part.places)
			places.push_back({before + p.key_index, p.seed, p.entry});
	}
	find_sort_places(&places);
	window_keep_places(&places, w, threads, &batches);
	std::vector<slip> out;
	for (const find_place &p : places)
		if (batches.batches.empty() || batch_has(batches, asked[p.key_index].suggest))
			out.push_back(asked[p.key_index]);
	std::sort(out.begin(), out.end(), [](const slip &a, const slip &b) {
		return a.key_index != b.key_index ? a.key_index < b.key_index : a.suggest < b.suggest;
	});
	out.erase(std::unique(out.begin(), out.end(), [](const slip &a, const slip &b) {
		return a.key_index == b.key_index && a.suggest == b.suggest;
	}), out.end());
	return out;
}

std::pair<std::vector<slip>::const_iterator, std::vector<slip>::const_iterator> slips_for(
	const std::vector<slip> &slips, std::uint32_t key_index)
{
	return std::equal_range(slips.begin(), slips.end(), slip{key_index, 0},
		[](const slip &a, const slip &b) { return a.key_index < b.key_index; });
}
