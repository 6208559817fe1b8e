#include "slips.h"

#include <algorithm>
#include <type_traits>

#include "code.h"
#include "pool.h"
#include "solve.h"
#include "window.h"

namespace {

// Each symbol's look-alikes, as groups that read as one another.
constexpr const char *LOOK_ALIKE[] = {"O0QD", "I1L", "S5", "B8", "Z2", "G6", "UV"};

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

constexpr int shift_of(int i)
{
	return 2 * (LINE_LENGTH - 1 - i);
}

// What symbol i adds to a key for each unit of its index.
struct weights {
	std::uint64_t of[LINE_LENGTH];
};

constexpr weights make_weights()
{
	weights w{};
	for (int i = 0; i < LINE_LENGTH; i++)
		w.of[i] = code_power(LINE_LENGTH - 1 - i);
	return w;
}

constexpr weights WEIGHTS = make_weights();

// A slip of a code: its solve_asked, and symbol at as index to, or where
// to is SWAP, symbols at and at + 1 swapped. Its key is made only where
// its low bits fit, for one slip in some sixty.
struct slip_change {
	std::uint32_t bits;
	std::uint8_t at, to;
};

constexpr std::uint8_t SWAP = 0xFF;

std::uint64_t slip_key(std::uint64_t key, slip_change s)
{
	std::uint64_t weight = WEIGHTS.of[s.at], was = key / weight % ALPHABET_SIZE;
	if (s.to != SWAP)
		return key - was * weight + s.to * weight;
	// a b as b a: (b - a) at the higher digit, (a - b) at the lower.
	std::uint64_t low = WEIGHTS.of[s.at + 1], next = key / low % ALPHABET_SIZE;
	return key + next * weight + was * low - was * weight - next * low;
}

// f(slip_change) for each slip of the code whose indices are index and
// solve_asked bits: a symbol as each of its look-alikes, then each pair
// of unlike neighbours swapped.
template <typename F>
void each_slip(const std::uint32_t *index, std::uint32_t bits, F f)
{
	for (int i = 0; i < LINE_LENGTH; i++) {
		std::uint32_t was = index[i], other = bits & ~(3u << shift_of(i));
		for (std::uint32_t j = 0; j < ALIKES.n[was]; j++) {
			std::uint32_t now = ALIKES.of[was][j];
			f(slip_change{other | (now & 3) << shift_of(i), static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(now)});
		}
	}
	for (int i = 0; i + 1 < LINE_LENGTH; i++) {
		std::uint32_t a = index[i], b = index[i + 1], other = bits & ~(15u << shift_of(i + 1));
		if (a != b)
			f(slip_change{other | ((b & 3) << 2 | (a & 3)) << shift_of(i + 1), static_cast<std::uint8_t>(i), SWAP});
	}
}

// The bits in solve_asked of the four symbols that table k leaves out.
constexpr std::uint32_t left_out(int k)
{
	std::uint32_t mask = 0xFFFFFF;
	for (int p : SOLVE_POSITIONS[k])
		mask &= ~(3u << shift_of(p - 1));
	return mask;
}

constexpr std::uint32_t LEFT_OUT[SOLVE_TABLES] = {left_out(0), left_out(1), left_out(2), left_out(3)};

// The symbols (1 to 12) that table k leaves out.
struct left {
	int at[SOLVE_TABLES][4];
};

constexpr left make_left()
{
	left l{};
	for (int k = 0; k < SOLVE_TABLES; k++)
		for (int i = 1, n = 0; i <= LINE_LENGTH; i++)
			if (LEFT_OUT[k] >> shift_of(i - 1) & 3)
				l.at[k][n++] = i;
	return l;
}

constexpr left LEFT = make_left();

// Those symbols' bits of bits, as a number below 256.
constexpr std::uint32_t left_index(int k, std::uint32_t bits)
{
	std::uint32_t n = 0;
	for (int p : LEFT.at[k])
		n = n << 2 | (bits >> shift_of(p - 1) & 3);
	return n;
}

// The same of the bits that low makes.
constexpr std::uint32_t left_made(int k, std::uint32_t low)
{
	std::uint32_t n = 0;
	for (int p : LEFT.at[k])
		n = n << 2 | solve_q(p, low);
	return n;
}

// The first table that leaves out every symbol in which a slip's bits
// differ from its code's by diff: its code's group there holds every
// low half that fits the slip.
constexpr int table_for(std::uint32_t diff)
{
	int k = 0;
	while ((diff & ~LEFT_OUT[k]) != 0)
		k++;
	return k;
}

// A code not found, with its indices, what its bits leave out of each
// table, and its look-ups.
struct slip_code {
	std::uint64_t key;
	std::uint32_t key_index, bits;
	std::uint32_t index[LINE_LENGTH], left[SOLVE_TABLES];
	std::uint32_t signature[SOLVE_TABLES][4], from[SOLVE_TABLES][4], to[SOLVE_TABLES][4];
};

// What a share of the codes not found gives: the slips whose low bits
// fit some start, the key index of the code each is a slip of, and their
// places, by index among those slips.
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
	each_table([&](auto t) { c->left[t] = left_index(t, c->bits); });
}

// The bits in solve_asked of the four symbols' bits d that table k leaves
// out (as left_index gives them).
constexpr std::uint32_t left_expand(int k, std::uint32_t d)
{
	std::uint32_t bits = 0;
	for (int j = 0; j < 4; j++)
		bits |= (d >> 2 * (3 - j) & 3) << shift_of(LEFT.at[k][j] - 1);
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
			if ((one || two) && table_for(diff) == k)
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
		each_slip(c.index, c.bits, [&](slip_change s) {
			if (s.bits == made)
				f(s);
		});
		return;
	}
	int p = LINE_LENGTH - 1 - (31 - __builtin_clz(fields)) / 2;
	auto at = [](std::uint32_t bits, int i) { return bits >> shift_of(i) & 3; };
	if ((fields & (fields - 1)) == 0) {
		for (std::uint32_t j = 0; j < ALIKES.n[c.index[p]]; j++) {
			std::uint32_t now = ALIKES.of[c.index[p]][j];
			if ((now & 3) == at(made, p))
				f(slip_change{made, static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(now)});
		}
	} else if (p + 1 < LINE_LENGTH && at(made, p) == at(c.bits, p + 1) && at(made, p + 1) == at(c.bits, p) &&
		(diff & ~(15u << shift_of(p + 1))) == 0) {
		f(slip_change{made, static_cast<std::uint8_t>(p), SWAP});
	}
}

// Solves for the starts with low halves low that make a slip of the
// code of key_index.
void solve_fit(std::uint64_t slipped, std::uint32_t key_index, std::uint32_t low, solve_high_fn high, near_part *out)
{
	std::uint32_t symbols[LINE_LENGTH];
	code_indices(slipped, symbols);
	out->asked.push_back(slipped);
	out->of.push_back(key_index);
	high(low, symbols, static_cast<std::uint32_t>(out->asked.size() - 1), &out->places);
}

// Solves for the slips that fit a low half in table t's group: it fits
// the code in the symbols the table holds, so the four it leaves out
// tell the slip, if any.
template <int t>
void solve_group(const slip_code &c, std::uint32_t low, solve_high_fn high, near_part *out)
{
	std::uint32_t d = left_made(t, low) ^ c.left[t];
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
	each_slip(index, solve_asked(index), [&](slip_change change) {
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

}

void slips_of(std::uint64_t key, std::vector<std::uint64_t> *out)
{
	std::uint32_t index[LINE_LENGTH];
	code_indices(key, index);
	each_slip(index, solve_asked(index), [&](slip_change s) { out->push_back(slip_key(key, s)); });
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
