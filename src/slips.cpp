#include "slips.h"

#include <algorithm>
#include <type_traits>

#include "code.h"
#include "slip_kinds.h"
#include "pool.h"
#include "solve.h"
#include "window.h"

namespace {

// A code not found, with its indices, what its bits leave out of each
// table, and its look-ups.
struct slip_code {
	std::uint64_t key;
	std::uint32_t key_index, bits;
	std::uint32_t index[LINE_LENGTH], left[SOLVE_TABLES];
	std::uint32_t signature[SOLVE_TABLES][4], from[SOLVE_TABLES][4], to[SOLVE_TABLES][4];
};

// What a share of the codes not found gives: the slips that some start
// makes, the key index of the code each is a slip of, and their places,
// by index among those slips.
struct near_part {
	std::vector<std::uint64_t> asked;
	std::vector<std::uint32_t> of;
	std::vector<find_place> places;
};

// f(table) for each table, its number known when compiling, so that
// the symbols it leaves out are too.
template <typename F>
void each_table(F f)
{
	static_assert(SOLVE_TABLES == 4, "a table left out");
	f(std::integral_constant<int, 0>{});
	f(std::integral_constant<int, 1>{});
	f(std::integral_constant<int, 2>{});
	f(std::integral_constant<int, 3>{});
}

void code_slips(std::uint64_t key, std::uint32_t key_index, slip_code *c)
{
	code_indices(key, c->index);
	c->key = key;
	c->key_index = key_index;
	c->bits = solve_asked(c->index);
	each_table([&](auto t) { c->left[t] = slip_left_index(t, c->bits); });
}

// The bits in solve_asked of the four symbols' bits d that table k leaves
// out (as slip_left_index gives them).
constexpr std::uint32_t left_expand(int k, std::uint32_t d)
{
	std::uint32_t bits = 0;
	for (int j = 0; j < 4; j++)
		bits |= (d >> 2 * (3 - j) & 3) << slip_shift(SLIP_LEFT.at[k][j] - 1);
	return bits;
}

// Which differences d in the symbols table k leaves out may be a slip's
// whose table is k: one symbol, or two neighbours (none, for the first,
// where a look-alike has the same low bits).
struct shapes {
	std::uint64_t of[SOLVE_TABLES][4];
};

constexpr shapes make_shapes()
{
	shapes s{};
	for (int k = 0; k < SOLVE_TABLES; k++)
		for (std::uint32_t d = 0; d < 256; d++) {
			std::uint32_t diff = left_expand(k, d), fields = (diff | diff >> 1) & 0x555555;
			std::uint32_t lowest = fields & (0u - fields);
			bool one = fields == lowest, two = fields == (lowest | lowest << 2);
			if ((one || two) && slip_table_for(diff) == k)
				s.of[k][d / 64] |= std::uint64_t{1} << d % 64;
		}
	return s;
}

constexpr shapes SHAPES = make_shapes();

// f(slip_change) for each slip of c whose bits are made.
template <typename F>
void slips_making(const slip_code &c, std::uint32_t made, F f)
{
	std::uint32_t diff = made ^ c.bits, fields = (diff | diff >> 1) & 0x555555;
	if (fields == 0) {
		slip_each(c.index, c.bits, [&](slip_change s) {
			if (s.bits == made)
				f(s);
		});
		return;
	}
	int p = LINE_LENGTH - 1 - (31 - __builtin_clz(fields)) / 2;
	auto at = [](std::uint32_t bits, int i) { return bits >> slip_shift(i) & 3; };
	if ((fields & (fields - 1)) == 0) {
		for (std::uint32_t j = 0; j < SLIP_ALIKES.n[c.index[p]]; j++) {
			std::uint32_t now = SLIP_ALIKES.of[c.index[p]][j];
			if ((now & 3) == at(made, p))
				f(slip_change{made, static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(now)});
		}
	} else if (p + 1 < LINE_LENGTH && at(made, p) == at(c.bits, p + 1) && at(made, p + 1) == at(c.bits, p) &&
		(diff & ~(15u << slip_shift(p + 1))) == 0) {
		f(slip_change{made, static_cast<std::uint8_t>(p), SLIP_SWAP});
	}
}

// Solves for the starts with low halves low that make a slip of the
// code of key_index; the slip is kept only where one does, as nearly
// none does.
void solve_fit(std::uint64_t slipped, std::uint32_t key_index, std::uint32_t low, solve_high_fn high, near_part *out)
{
	std::uint32_t symbols[LINE_LENGTH];
	code_indices(slipped, symbols);
	std::size_t places = out->places.size();
	high(low, symbols, static_cast<std::uint32_t>(out->asked.size()), &out->places);
	if (out->places.size() > places) {
		out->asked.push_back(slipped);
		out->of.push_back(key_index);
	}
}

// Solves for the slips that fit a low half in table t's group: it fits
// the code in the symbols the table holds, so the four it leaves out
// tell the slip, if any.
template <int t>
void solve_group(const slip_code &c, std::uint32_t low, solve_high_fn high, near_part *out)
{
	std::uint32_t d = slip_left_made(t, low) ^ c.left[t];
	if ((SHAPES.of[t][d / 64] >> d % 64 & 1) == 0)
		return;
	slips_making(c, c.bits ^ left_expand(t, d),
		[&](slip_change s) { solve_fit(slip_key(c.key, s), c.key_index, low, high, out); });
}

// Solves for each slip of a code alone, in the first table: for a few
// codes, for which making the others would cost more than it saves.
void solve_alone(std::uint64_t key, std::uint32_t key_index, solve_high_fn high, near_part *out)
{
	const solve_table &t = solve_table_of(0);
	std::uint32_t index[LINE_LENGTH];
	code_indices(key, index);
	slip_each(index, solve_asked(index), [&](slip_change change) {
		for (std::uint32_t h = 0; h < 4; h++) {
			std::uint32_t from, to;
			solve_group_of(t, solve_signature(change.bits, 0, h), &from, &to);
			for (std::uint32_t g = from; g < to; g++) {
				std::uint32_t low = h << 16 | t.lows[g];
				if (solve_made(low) == change.bits)
					solve_fit(slip_key(key, change), key_index, low, high, out);
			}
		}
	});
}

// Solves for the slips of a round of codes: each table looked up once a
// code for all the slips that leave its symbols alone, sixteen look-ups
// for some twenty slips rather than eighty, the round's fetched first so
// that the waits overlap.
void solve_slips(slip_code *codes, int n, solve_high_fn high, near_part *out)
{
	each_table([&](auto t) {
		const solve_table &ts = solve_table_of(t);
		for (int k = 0; k < n; k++)
			for (std::uint32_t h = 0; h < 4; h++) {
				codes[k].signature[t][h] = solve_signature(codes[k].bits, t, h);
				__builtin_prefetch(&ts.start[codes[k].signature[t][h]]);
			}
	});
	each_table([&](auto t) {
		const solve_table &ts = solve_table_of(t);
		for (int k = 0; k < n; k++)
			for (std::uint32_t h = 0; h < 4; h++) {
				solve_group_of(ts, codes[k].signature[t][h], &codes[k].from[t][h], &codes[k].to[t][h]);
				__builtin_prefetch(&ts.lows[codes[k].from[t][h]]);
			}
	});
	for (int k = 0; k < n; k++)
		each_table([&](auto t) {
			const solve_table &ts = solve_table_of(t);
			for (std::uint32_t h = 0; h < 4; h++)
				for (std::uint32_t g = codes[k].from[t][h]; g < codes[k].to[t][h]; g++)
					solve_group<t>(codes[k], h << 16 | ts.lows[g], high, out);
		});
}

// Solves for the slips of the codes not found from keys[first] to
// keys[end - 1], in batches where the tables are shared.
void solve_share(const std::vector<std::uint64_t> &keys, const std::atomic<bool> *found, std::size_t first,
	std::size_t end, bool shared, solve_high_fn high, near_part *out)
{
	constexpr int ROUND = 16;
	slip_code codes[ROUND];
	int n = 0;
	for (std::size_t k = first; k < end; k++) {
		auto key_index = static_cast<std::uint32_t>(k);
		bool missing = !found[k].load(std::memory_order_relaxed);
		if (missing && !shared)
			solve_alone(keys[k], key_index, high, out);
		else if (missing)
			code_slips(keys[k], key_index, &codes[n++]);
		if (n == ROUND || (k + 1 == end && n > 0)) {
			solve_slips(codes, n, high, out);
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
	// Making the other tables costs a millisecond or two, what solving
	// some thousand codes' slips alone costs.
	constexpr std::size_t SHARE = 1 << 7, SHARED_FROM = 1000;
	std::size_t missing = find_unmarked(found, keys.size(), threads);
	if (missing == 0)
		return {};
	if (!batches.batches.empty())
		return in_batches(keys, found, batches, missing, threads);
	std::vector<near_part> parts((keys.size() + SHARE - 1) / SHARE);
	solve_high_fn high = solve_high_here();
	bool shared = missing >= SHARED_FROM;
	if (shared)
		solve_make_tables(threads);
	pool_run(threads, static_cast<int>(parts.size()), [&](int task) {
		std::size_t first = static_cast<std::size_t>(task) * SHARE;
		solve_share(keys, found, first, std::min(keys.size(), first + SHARE), shared, high,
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
