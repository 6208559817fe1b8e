#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "batch.h"
#include "code.h"
#include "find.h"
#include "lanes.h"
#include "made.h"
#include "overlap.h"
#include "random.h"
#include "slips.h"
#include "tune.h"

namespace {

using place = std::tuple<std::string, int, int>; // code, seed, entry

const char SYMBOLS[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// Every list made from the generator's formula alone (state = state *
// 214013 + 2531011 mod 2^32, symbol = (state >> 16 & 0x7FFF) % 36), none
// of the finder's code: the places where the given codes occur. Lines
// are compared as numbers in base 36.
std::vector<place> brute_force(const std::vector<std::string> &codes)
{
	std::vector<std::uint64_t> sorted;
	for (const std::string &c : codes) {
		std::uint64_t v = 0;
		for (char s : c)
			v = v * 36 + static_cast<std::uint64_t>(std::string(SYMBOLS).find(s));
		sorted.push_back(v);
	}
	std::sort(sorted.begin(), sorted.end());
	// Which top bits occur, so that few lines need the binary search.
	std::vector<bool> top(std::uint64_t{1} << 25);
	for (std::uint64_t v : sorted)
		top[v >> 38] = true;
	std::vector<place> out;
	for (std::uint32_t seed = 0; seed < 65536; seed++) {
		std::uint32_t state = seed;
		for (int entry = 1; entry <= 500; entry++) {
			std::uint64_t v = 0;
			for (int i = 0; i < 12; i++) {
				state = state * 214013u + 2531011u;
				v = v * 36 + (state >> 16 & 0x7FFF) % 36;
			}
			if (top[v >> 38] && std::binary_search(sorted.begin(), sorted.end(), v)) {
				std::string line(12, ' ');
				for (int i = 11; i >= 0; i--, v /= 36)
					line[static_cast<std::size_t>(i)] = SYMBOLS[v % 36];
				out.emplace_back(line, static_cast<int>(seed), entry);
			}
		}
	}
	return out;
}

std::vector<place> search(find_search method, const std::vector<std::string> &codes, int threads)
{
	std::vector<std::uint64_t> keys;
	for (const std::string &c : codes)
		keys.push_back(code_key(c.data()));
	std::sort(keys.begin(), keys.end());
	keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
	std::vector<find_place> found;
	find_all(method, keys, threads, &found);
	std::vector<place> out;
	for (const find_place &p : found) {
		char text[LINE_LENGTH];
		code_text(keys[p.key_index], text);
		out.emplace_back(std::string(text, LINE_LENGTH), p.seed, p.entry);
	}
	return out;
}

std::vector<std::string> list_codes(std::uint16_t seed)
{
	std::vector<std::string> codes;
	std::uint32_t state = seed;
	for (int i = 0; i < LINE_COUNT; i++) {
		char line[LINE_LENGTH + 1];
		list_line_at(&state, line);
		codes.emplace_back(line, LINE_LENGTH);
	}
	return codes;
}

// A few codes whose places are known: seed 0's first, the last seed's
// first and last, seed 42405's last, one in two lists (entry 2 of 23912
// and entry 1 of 25844), and codes in no list.
const std::vector<std::string> FEW = {"2FYPZPDTACLK", "GOVMX3QQ7TI9", "T4AYYKWL31R7",
	"Y61XK8TLPEEE", "9LBMV7BDVCM9", "ZZZZZZZZZZZ0", "000000000000", "ZZZZZZZZZZZZ"};

// Enough codes that the pass needs a long prefix: whole lists at both
// ends of the seeds, at the end of a thread's first task and two that
// share codes, and codes of no list.
void add_random(std::vector<std::string> *codes, std::size_t n, unsigned seed)
{
	std::srand(seed);
	while (codes->size() < n) {
		std::string c(12, ' ');
		for (char &s : c)
			s = SYMBOLS[std::rand() % 36];
		codes->push_back(c);
	}
}

std::vector<std::string> many()
{
	std::vector<std::string> codes = FEW;
	// Seeds at the edges of the pass's tasks of 256 seeds: the first and the
	// last, and those either side of a task's start past the first.
	for (std::uint16_t seed : {0, 1, 255, 256, 23912, 25844, 65279, 65280, 65535}) {
		std::vector<std::string> l = list_codes(seed);
		codes.insert(codes.end(), l.begin(), l.end());
	}
	add_random(&codes, 8000, 7);
	return codes;
}

const std::vector<place> &expected_many()
{
	static const std::vector<place> want = brute_force(many());
	return want;
}

// The places of codes among all, in their order.
std::vector<place> only(const std::vector<place> &all, const std::vector<std::string> &codes)
{
	std::vector<place> want;
	for (const place &p : all)
		if (std::find(codes.begin(), codes.end(), std::get<0>(p)) != codes.end())
			want.push_back(p);
	return want;
}

std::vector<place> expected(const std::vector<std::string> &codes)
{
	return only(expected_many(), codes);
}

// Codes of lists that meet the solver at the ends of its tables, picked
// from every list by the formulas alone. For a line, s1 to s3 are the
// states of its first three draws, u1 to u3 their bits 18 to 30, and L
// the low 16 bits of the state before it. u2 = (M u1 + K2) mod 2^13 and
// u3 = (M u2 + K3) mod 2^13, K2 and K3 from s1's low 18 bits; with u1 =
// r1 + 9m (r1 = u1 mod 9), the solver splits M u1 + K2 as E + P, E = (M
// r1 + K2) mod 2^13 and P = 9 M m mod 2^13, and wraps where E + P reaches
// 2^13 (M the multiplier); likewise u3 as E3 + P3, E3 = (M E + K3) mod
// 2^13 and P3 = M P mod 2^13. It groups L by bits 16 and 17 of the first
// eight states after L alone.
// For each L, whether it is in the solver's last group: bits 16 and 17
// of the first eight states after L are all 3, the group whose end is
// the table's.
std::vector<bool> last_groups()
{
	constexpr std::uint32_t M = 214013, C = 2531011;
	std::vector<bool> of(1 << 16);
	for (std::uint32_t l = 0; l < of.size(); l++) {
		std::uint32_t s = l;
		bool last = true;
		for (int i = 1; i <= 8; i++)
			last = last && ((s = s * M + C) >> 16 & 3) == 3;
		of[l] = last;
	}
	return of;
}

std::vector<std::string> edge_codes()
{
	constexpr std::uint32_t M = 214013, C = 2531011, HIGHS = 1 << 13;
	auto step = [](std::uint32_t s) { return s * M + C; };
	auto draw = [](std::uint32_t s) { return s >> 16 & 0x7FFF; };
	std::vector<bool> last_group = last_groups();
	const char *labels[] = {"d1 = 0", "u1 = 8190 or 8191, the last to make the first symbol",
		"E + P = 2^13 - 1, the last before the wrap", "E + P = 2^13, the first after it",
		"E3 + P3 = 2^13 - 1", "E3 + P3 = 2^13", "L in the last group"};
	constexpr int KINDS = sizeof labels / sizeof *labels;
	constexpr std::size_t EACH = 40;
	std::vector<std::string> picked[KINDS];
	for (std::uint32_t seed = 0; seed < 65536; seed++) {
		std::uint32_t state = seed;
		for (int entry = 1; entry <= 500; entry++) {
			std::uint32_t s1 = step(state);
			std::uint32_t u1 = s1 >> 18 & (HIGHS - 1), r1 = u1 % 9, m = u1 / 9;
			std::uint32_t k2 = step(s1 & 0x3FFFF) >> 18 & (HIGHS - 1);
			std::uint32_t k3 = step(step(s1 & 0x3FFFF) & 0x3FFFF) >> 18 & (HIGHS - 1);
			std::uint32_t e = (M * r1 + k2) % HIGHS, p = 9 * M * m % HIGHS;
			std::uint32_t e3 = (M * e + k3) % HIGHS, p3 = M * p % HIGHS;
			bool kind[KINDS] = {draw(s1) == 0, u1 >= 8190, e + p == HIGHS - 1, e + p == HIGHS,
				e3 + p3 == HIGHS - 1, e3 + p3 == HIGHS, last_group[state & 0xFFFF]};
			std::string line(12, ' ');
			for (char &c : line) {
				state = step(state);
				c = SYMBOLS[draw(state) % 36];
			}
			for (int k = 0; k < KINDS; k++)
				if (kind[k] && picked[k].size() < EACH)
					picked[k].push_back(line);
		}
	}
	std::vector<std::string> codes;
	for (int k = 0; k < KINDS; k++) {
		EXPECT_EQ(picked[k].size(), EACH) << labels[k];
		codes.insert(codes.end(), picked[k].begin(), picked[k].end());
	}
	return codes;
}

}

TEST(Find, LineStartJumpIsTwelveSteps)
{
	for (std::uint32_t state : {0u, 1u, 0xFFFFu, 0xFFFFFFFFu}) {
		std::uint32_t s = state;
		for (int i = 0; i < LINE_LENGTH; i++)
			random_next_at(&s);
		EXPECT_EQ(list_next_start(state), s) << state;
		EXPECT_EQ(list_previous_start(s), state) << state;
	}
}

TEST(Find, KnownPlacesOfTheBruteForce)
{
	// Seeds 0 and 65535 from the formulas by hand; the others worked out
	// once by a separate program that made all 65,536 lists.
	std::vector<place> want = {
		{"2FYPZPDTACLK", 0, 1}, {"Y61XK8TLPEEE", 23912, 2}, {"Y61XK8TLPEEE", 25844, 1},
		{"T4AYYKWL31R7", 42405, 500}, {"9LBMV7BDVCM9", 65534, 500}, {"GOVMX3QQ7TI9", 65535, 1},
	};
	EXPECT_EQ(expected(FEW), want);
}

TEST(Find, EveryMethodFindsWhatTheBruteForceFinds)
{
	// A method is given many codes only where it is the quicker way for
	// them: the solver would take long.
	std::vector<std::string> all = many();
	for (int i = 0; i < FIND_METHOD_COUNT; i++) {
		const find_method &m = find_methods[i];
		if (!find_usable(m)) {
			std::printf("%s: not on this machine\n", m.name);
			continue;
		}
		// Fewer codes too, for each of the pass's filters: three symbols,
		// four, and four then five.
		std::vector<std::string> some(all.begin(), all.begin() + 2000);
		for (int threads : {1, 2, 7}) {
			if (m.codes_max(threads, true) >= all.size()) {
				EXPECT_EQ(search(m.search, all, threads), expected_many()) << m.name << ", -j " << threads;
				EXPECT_EQ(search(m.search, some, threads), only(expected_many(), some)) << m.name << ", -j " << threads;
			}
			EXPECT_EQ(search(m.search, FEW, threads), expected(FEW)) << m.name << ", -j " << threads;
		}
	}
	EXPECT_TRUE(search(find_solve, {"ZZZZZZZZZZZ0"}, 1).empty());
}

TEST(Find, SolverAtItsEdges)
{
	// Whole lists give many places of one seed, in batches of as many
	// codes as the solver is chosen for.
	std::vector<std::string> codes = edge_codes();
	for (std::uint16_t seed : {0, 65535}) {
		std::vector<std::string> l = list_codes(seed);
		codes.insert(codes.end(), l.begin(), l.end());
	}
	std::vector<place> want = brute_force(codes);
	const find_method *solve = find_choose(1, 7, true);
	std::size_t found = 0;
	for (std::size_t b = 0; b < codes.size(); b += solve->codes_max(7, true)) {
		std::vector<std::string> batch(codes.begin() + static_cast<std::ptrdiff_t>(b),
			codes.begin() + static_cast<std::ptrdiff_t>(std::min(codes.size(), b + solve->codes_max(7, true))));
		std::vector<place> got = search(solve->search, batch, 7);
		EXPECT_EQ(got, only(want, batch)) << "codes " << b << " on";
		found += got.size();
	}
	EXPECT_GE(found, codes.size());
}

TEST(Find, SortsPlacesBySeedAndEntry)
{
	// Compared, and counted by parts of the seed and entry past a few
	// thousand: in order, and the same places.
	std::srand(5);
	for (std::size_t n : {1000, 5000, 100000}) {
		std::vector<find_place> places;
		for (std::size_t i = 0; i < n; i++)
			places.push_back({static_cast<std::uint32_t>(i), static_cast<std::uint16_t>(std::rand() & 0xFFFF),
				static_cast<std::uint16_t>(std::rand() % LINE_COUNT + 1)});
		std::vector<find_place> sorted = places;
		find_sort_places(&sorted);
		EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end(), find_place_before)) << n;
		auto all = [](std::vector<find_place> v) {
			std::vector<std::tuple<int, int, std::uint32_t>> t;
			for (const find_place &p : v)
				t.emplace_back(p.seed, p.entry, p.key_index);
			std::sort(t.begin(), t.end());
			return t;
		};
		EXPECT_EQ(all(sorted), all(places)) << n;
	}
}

TEST(Find, SolvesACodeWhoseLowBitsFitTwice)
{
	// Seed 0's entry 81: for two of the four values of the start's bits 16
	// and 17 (0 and 2), a low half fits the low bits of all twelve symbols
	// (found by a search of seed 0's list with the formula); one start
	// alone makes the whole code.
	std::string code = list_codes(0)[80];
	EXPECT_EQ(code, "Q5JWWQMVKIWW");
	EXPECT_EQ(search(find_solve, {code}, 1), brute_force({code}));
	EXPECT_EQ(search(find_solve, {code}, 1).size(), 1u);
}

TEST(Find, PassAtItsLongestPrefix)
{
	// Past 70,000 codes the filter takes its longest prefix, and past
	// 2,097,152 the pass gives its places in parts.
	std::vector<std::string> codes = many();
	add_random(&codes, 2200000, 8);
	std::vector<place> want = brute_force(codes);
	for (int i = 0; i < FIND_METHOD_COUNT; i++) {
		const find_method &m = find_methods[i];
		if (find_usable(m) && m.codes_max(7, true) >= codes.size()) {
			EXPECT_EQ(search(m.search, codes, 7), want) << m.name;
		}
	}
}

namespace {

// The page splits a search among workers that share no memory, by the
// way's row: the pass's parts, joined in order, are by seed and entry;
// solving's, by shares of the keys, are sorted as the page does.
const find_method *parted;
int pass_parts;
void in_parts(const std::vector<std::uint64_t> &keys, int, const find_take &take)
{
	bool pass = std::strncmp(parted->name, "pass", 4) == 0;
	std::vector<find_place> places;
	for (int part = 0; part < pass_parts; part++) {
		parted->part(keys, part, pass_parts, &places);
		if (pass) {
			take(&places);
			places.clear();
		}
	}
	if (!pass) {
		std::sort(places.begin(), places.end(), find_place_before);
		take(&places);
	}
}

// Each way of the table whose name starts so that this machine runs.
std::vector<const find_method *> ways(const char *prefix)
{
	std::vector<const find_method *> out;
	for (int i = 0; i < FIND_METHOD_COUNT; i++)
		if (std::strncmp(find_methods[i].name, prefix, std::strlen(prefix)) == 0 && find_usable(find_methods[i]))
			out.push_back(&find_methods[i]);
	return out;
}

}

TEST(Find, PassInPartsIsTheWholePass)
{
	for (const find_method *m : ways("pass")) {
		parted = m;
		for (int parts : {1, 3, 7, 256}) {
			pass_parts = parts;
			EXPECT_EQ(search(in_parts, many(), 1), expected_many()) << m->name << ", " << parts << " parts";
		}
	}
}

TEST(Find, PassInPartsTakesEveryTaskOnce)
{
	// A code of each task's first list: a share that overlaps the next by
	// a task, or misses one, shows at any number of parts.
	std::vector<std::string> codes;
	for (int task = 0; task < 256; task++)
		codes.push_back(list_codes(static_cast<std::uint16_t>(task * 256))[0]);
	std::vector<place> want = brute_force(codes);
	parted = ways("pass")[0];
	for (int parts : {3, 6, 255}) {
		pass_parts = parts;
		EXPECT_EQ(search(in_parts, codes, 1), want) << parts << " parts";
	}
}

TEST(Find, SolvingInPartsIsTheWholeSolving)
{
	// More parts than rounds of codes too, and parts of no code.
	std::vector<std::string> codes = edge_codes();
	std::vector<place> want = brute_force(codes);
	for (const find_method *m : ways("solve")) {
		parted = m;
		for (int parts : {1, 3, 7, 64}) {
			pass_parts = parts;
			EXPECT_EQ(search(in_parts, codes, 1), want) << m->name << ", " << parts << " parts";
		}
		pass_parts = 500;
		EXPECT_EQ(search(in_parts, FEW, 1), expected(FEW)) << m->name;
	}
}

TEST(Find, EachCodeOnceInOrder)
{
	// Random keys, each read one to three times anywhere, numbered codes
	// that share their first eight symbols, and one code read many times:
	// enough for many parts.
	std::mt19937_64 random(5);
	std::vector<std::uint64_t> spread, numbered, same(50000, code_key("0000000000A0"));
	for (std::size_t i = 0; i < 100000; i++) {
		spread.push_back(random() % CODE_KEYS);
		for (std::uint64_t copies = random() % 3; copies-- > 0;)
			spread.push_back(spread.back());
		numbered.push_back(code_key("ZZZZZZZZ0000") + i % 70000);
	}
	std::shuffle(spread.begin(), spread.end(), random);
	for (const std::vector<std::uint64_t> &read : {spread, numbered, same})
		for (int threads : {1, 7}) {
			std::map<std::uint64_t, std::uint32_t> first;
			for (std::size_t i = 0; i < read.size(); i++)
				first.emplace(read[i], static_cast<std::uint32_t>(i));
			std::vector<std::uint64_t> given = read;
			std::vector<std::uint32_t> of_read;
			find_keys k = find_unique(&given, threads, &of_read);
			ASSERT_EQ(k.keys.size(), first.size()) << threads << " threads";
			std::size_t i = 0;
			for (const auto &f : first) {
				EXPECT_EQ(k.keys[i], f.first);
				EXPECT_EQ(k.first[i++], f.second);
			}
			ASSERT_EQ(of_read.size(), read.size());
			for (std::size_t j = 0; j < read.size(); j++)
				ASSERT_EQ(k.keys[of_read[j]], read[j]) << "code " << j << ", " << threads << " threads";
		}
}

TEST(Find, ChoosesByTheNumberOfCodes)
{
	const char *pass = lanes_usable() ? "pass, vector" : "pass, plain";
	for (int threads : {1, 2, 15}) {
		for (bool shared : {true, false}) {
			EXPECT_STREQ(find_choose(1, threads, shared)->name, "solve");
			EXPECT_STREQ(find_choose(1000000, threads, shared)->name, pass);
		}
	}
	// Each switch at its edge: the pass takes over later on few threads,
	// where it gains less from them, and soonest where solving runs on
	// one while the pass is shared.
	struct {
		std::size_t last_solved;
		int threads;
		bool shared;
	} const cases[] = {
		{TUNE_SOLVE_MAX_FEW, 1, true},
		{TUNE_SOLVE_MAX_FEW, TUNE_FEW_THREADS, true},
		{TUNE_SOLVE_MAX_MANY, TUNE_FEW_THREADS + 1, true},
		{TUNE_SOLVE_MAX_MANY, 15, true},
		{TUNE_SOLVE_MAX_UNSHARED, 1, false},
		{TUNE_SOLVE_MAX_UNSHARED, 15, false},
	};
	for (const auto &c : cases) {
		EXPECT_STREQ(find_choose(c.last_solved, c.threads, c.shared)->name, "solve") << c.threads;
		EXPECT_STREQ(find_choose(c.last_solved + 1, c.threads, c.shared)->name, pass) << c.threads;
	}
	EXPECT_LT(TUNE_SOLVE_MAX_UNSHARED, TUNE_SOLVE_MAX_MANY);
	EXPECT_LE(TUNE_SOLVE_MAX_MANY, TUNE_SOLVE_MAX_FEW);
	// A way forced by its name, where this machine can run it.
	EXPECT_STREQ(find_named("pass, plain")->name, "pass, plain");
	EXPECT_EQ(find_named("solve")->search, find_solve);
	EXPECT_EQ(find_named("pass, vector") != nullptr, lanes_usable());
	EXPECT_EQ(find_named("pass"), nullptr);
}

TEST(Find, OverlapsOfKnownPairs)
{
	overlap out[OVERLAP_MAX];
	ASSERT_EQ(overlap_find(23912, out), 1);
	EXPECT_EQ(out[0].seed, 25844);
	EXPECT_EQ(out[0].offset, 1);
	ASSERT_EQ(overlap_find(25844, out), 1);
	EXPECT_EQ(out[0].seed, 23912);
	EXPECT_EQ(out[0].offset, -1);
	EXPECT_EQ(overlap_find(0, out), 0);
}

TEST(Find, OverlapsOfAllLists)
{
	// Comparing the codes of all 65,536 lists, once, by a separate program:
	// 980 pairs of lists share codes, 203 of them 400 codes or more. Each
	// pair is seen from both of its lists, in seed order.
	overlap out[OVERLAP_MAX];
	int pairs = 0, large = 0;
	for (int seed = 0; seed < RANDOM_SEED_COUNT; seed++) {
		int n = overlap_find(static_cast<std::uint16_t>(seed), out);
		for (int i = 0; i < n; i++) {
			ASSERT_NE(out[i].seed, seed);
			ASSERT_TRUE(i == 0 || out[i - 1].seed < out[i].seed) << "seed " << seed;
			pairs++;
			large += LINE_COUNT - std::abs(out[i].offset) >= 400;
		}
	}
	EXPECT_EQ(pairs, 2 * 980);
	EXPECT_EQ(large, 2 * 203);
}

TEST(Find, SlipsOfACode)
{
	// Made here from the code's text: each symbol as each other of its
	// group, each unlike pair of neighbours swapped.
	const std::string code = "2FYPZPDTACLK";
	const std::string groups[] = {"O0QD", "I1L", "S5", "B8", "Z2", "G6", "UV"};
	std::vector<std::string> want;
	for (std::size_t i = 0; i < code.size(); i++)
		for (const std::string &g : groups)
			if (g.find(code[i]) != std::string::npos)
				for (char c : g)
					if (c != code[i])
						want.push_back(code.substr(0, i) + c + code.substr(i + 1));
	for (std::size_t i = 0; i + 1 < code.size(); i++)
		if (code[i] != code[i + 1])
			want.push_back(code.substr(0, i) + code[i + 1] + code[i] + code.substr(i + 2));
	std::vector<std::uint64_t> slips;
	slips_of(code_key(code.data()), &slips);
	std::vector<std::string> got;
	for (std::uint64_t k : slips) {
		char text[LINE_LENGTH];
		code_text(k, text);
		got.emplace_back(text, LINE_LENGTH);
	}
	std::sort(want.begin(), want.end());
	std::sort(got.begin(), got.end());
	EXPECT_EQ(got, want);
	EXPECT_EQ(got.size(), 7u + 11u); // 2, Z, D three times, L twice; no like neighbours
}

TEST(Find, OffersTheCodesASlipAwayThatAreFound)
{
	// Seed 0's first code with L read as I, its first two swapped, and a
	// code with no found slip; a code found is offered nothing.
	std::vector<std::uint64_t> keys;
	for (const char *c : {"2FYPZPDTACIK", "F2YPZPDTACLK", "ZZZZZZZZZZZ0", "2FYPZPDTACLK"})
		keys.push_back(code_key(c));
	std::sort(keys.begin(), keys.end());
	std::unique_ptr<std::atomic<bool>[]> found(new std::atomic<bool>[keys.size()]);
	for (std::size_t i = 0; i < keys.size(); i++)
		found[i] = keys[i] == code_key("2FYPZPDTACLK");
	std::vector<slip> got = slips_find(keys, found.get(), {false, 0, 0, false, false}, {}, 2);
	ASSERT_EQ(got.size(), 2u);
	for (const slip &t : got) {
		EXPECT_EQ(t.suggest, code_key("2FYPZPDTACLK"));
		EXPECT_NE(keys[t.key_index], code_key("ZZZZZZZZZZZ0"));
	}
	EXPECT_LT(got[0].key_index, got[1].key_index);
	// Seed 0's second only where the window holds no second of seed 0.
	EXPECT_TRUE(slips_find(keys, found.get(), {true, 1, 65535, false, false}, {}, 2).empty());
}

TEST(Find, MadeSetHoldsWhatEveryStartMakes)
{
	// Bits 16 and 17 of the 12 states after each of the 2^18 values of a
	// start's low bits, the first state's the highest: the set holds
	// those values and no other, made on one thread or several.
	constexpr std::uint32_t M = 214013, C = 2531011;
	std::vector<std::uint64_t> want((1u << 24) / 64);
	for (std::uint32_t low = 0; low < 1u << 18; low++) {
		std::uint32_t s = low, bits = 0;
		for (int i = 0; i < 12; i++)
			bits = bits << 2 | ((s = s * M + C) >> 16 & 3);
		want[bits / 64] |= std::uint64_t{1} << bits % 64;
	}
	for (int threads : {3, 1}) {
		std::unique_ptr<std::uint64_t[]> made = made_make(threads);
		std::size_t wrong = 0;
		for (std::size_t i = 0; i < want.size(); i++)
			wrong += made[i] != want[i];
		EXPECT_EQ(wrong, 0u) << threads << " threads";
	}
}

TEST(Find, OffersEverySlipThatTheListsHold)
{
	// Every slip of codes of lists (the first, the last seed's last, one
	// in two lists, one whose low bits fit twice, codes at the solver's
	// edges, its last group among them) and of made-up codes,
	// none found: each is offered every slip of it that the formula's
	// lists hold, a list's code among them; all of them, and few enough
	// that each slip is solved alone.
	std::vector<std::string> from = {FEW[0], FEW[2], FEW[4], list_codes(0)[80], list_codes(65535)[499]};
	std::vector<std::string> edges = edge_codes();
	for (std::size_t i = 0; i < edges.size(); i += 10)
		from.push_back(edges[i]);
	add_random(&from, from.size() + 200, 11);
	std::vector<std::uint64_t> keys;
	for (const std::string &c : from)
		slips_of(code_key(c.data()), &keys);
	std::sort(keys.begin(), keys.end());
	keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
	auto text = [](std::uint64_t k) {
		char t[LINE_LENGTH];
		code_text(k, t);
		return std::string(t, LINE_LENGTH);
	};
	std::vector<std::string> asked;
	for (std::uint64_t k : keys) {
		asked.push_back(text(k));
		std::vector<std::uint64_t> slips;
		slips_of(k, &slips);
		for (std::uint64_t s : slips)
			asked.push_back(text(s));
	}
	std::vector<std::string> in_lists;
	for (const place &p : brute_force(asked))
		in_lists.push_back(std::get<0>(p));
	std::sort(in_lists.begin(), in_lists.end());
	auto held = [&](std::uint64_t k) { return std::binary_search(in_lists.begin(), in_lists.end(), text(k)); };
	std::unique_ptr<std::atomic<bool>[]> found(new std::atomic<bool>[keys.size()]);
	std::vector<std::pair<std::uint32_t, std::uint64_t>> want;
	for (std::size_t i = 0; i < keys.size(); i++) {
		found[i] = held(keys[i]);
		std::vector<std::uint64_t> slips;
		slips_of(keys[i], &slips);
		std::sort(slips.begin(), slips.end());
		for (std::uint64_t s : slips)
			if (!found[i] && held(s))
				want.emplace_back(static_cast<std::uint32_t>(i), s);
	}
	EXPECT_GT(want.size(), from.size() - 200);
	for (std::size_t n : {keys.size(), std::size_t{400}}) {
		std::vector<std::uint64_t> some(keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(n));
		std::vector<std::pair<std::uint32_t, std::uint64_t>> got, some_want;
		for (const slip &t : slips_find(some, found.get(), {false, 0, 0, false, false}, {}, 3))
			got.emplace_back(t.key_index, t.suggest);
		for (const auto &w : want)
			if (w.first < n)
				some_want.push_back(w);
		EXPECT_EQ(got, some_want) << n << " codes";
	}
}

// Whether typed is one slip from code, by the kinds' own meaning: one
// symbol wrong or two unlike neighbours swapped (12 symbols), one left
// out (11) or one added (13).
bool one_slip(const std::string &typed, const std::string &code)
{
	auto without = [](const std::string &s, std::size_t i) { return s.substr(0, i) + s.substr(i + 1); };
	if (typed.size() == code.size() - 1 || typed.size() == code.size() + 1) {
		const std::string &longer = typed.size() > code.size() ? typed : code;
		const std::string &shorter = typed.size() > code.size() ? code : typed;
		for (std::size_t i = 0; i < longer.size(); i++)
			if (without(longer, i) == shorter)
				return true;
		return false;
	}
	std::vector<std::size_t> differ;
	for (std::size_t i = 0; i < code.size(); i++)
		if (typed[i] != code[i])
			differ.push_back(i);
	return differ.size() == 1 || (differ.size() == 2 && differ[1] == differ[0] + 1 &&
		typed[differ[0]] == code[differ[1]] && typed[differ[1]] == code[differ[0]]);
}

TEST(Find, OffersEveryOneSymbolSlipWithinTheBatches)
{
	// Four batches, and slips of their codes of every kind, typed as a
	// till's keys give them (a stray full stop among the added), and
	// made-up inputs of each length: each offered every batch code one
	// slip from it, by the kinds' meaning over every batch code.
	batch_set batches;
	std::string why;
	for (std::uint16_t seed : {0, 1, 12345, 65535})
		ASSERT_TRUE(batch_add(&batches, {"b" + std::to_string(seed), seed, BATCH_WINDOW, 0}, &why));
	batch_sort(&batches);
	slips_index index;
	slips_index_make(batches, 3, &index);
	std::vector<std::string> codes;
	for (std::uint16_t seed : {0, 1, 12345, 65535})
		for (const std::string &c : list_codes(seed))
			codes.push_back(c);
	std::mt19937 rng(49);
	auto any = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
	const std::string symbols = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
	std::vector<std::string> typed;
	for (int i = 0; i < 400; i++) {
		std::string c = codes[any(codes.size())];
		std::size_t at = any(LINE_LENGTH);
		std::string wrong = c, swapped = c;
		wrong[at] = symbols[(symbols.find(c[at]) + 1 + any(35)) % 36];
		std::swap(swapped[at % 11], swapped[at % 11 + 1]);
		std::string added = c.substr(0, at) + (i % 4 == 0 ? '.' : symbols[any(36)]) + c.substr(at);
		typed.insert(typed.end(), {wrong, swapped, c.substr(0, at) + c.substr(at + 1), added});
	}
	for (std::size_t n : {11, 12, 13})
		for (int i = 0; i < 100; i++) {
			std::string made;
			while (made.size() < n)
				made += symbols[any(36)];
			typed.push_back(made);
		}
	std::vector<std::uint64_t> keys;
	for (const std::string &t : typed)
		if (t.size() == LINE_LENGTH && !batch_has(batches, code_key(t.data())))
			keys.push_back(code_key(t.data()));
	std::sort(keys.begin(), keys.end());
	keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
	std::unique_ptr<std::atomic<bool>[]> found(new std::atomic<bool>[keys.size()]());
	std::vector<slip> of_keys = slips_find(keys, found.get(), {false, 0, 0, false, false}, batches, 3);
	std::size_t offered = 0;
	for (const std::string &t : typed) {
		std::vector<std::string> want, got;
		for (const std::string &c : codes)
			if (c != t && one_slip(t, c))
				want.push_back(c);
		std::sort(want.begin(), want.end());
		std::vector<std::uint64_t> near, direct;
		if (t.size() != LINE_LENGTH) {
			slips_of_text(batches, &index, t.data(), t.size(), &near);
			slips_of_text(batches, nullptr, t.data(), t.size(), &direct);
			EXPECT_EQ(direct, near) << t << ", without the index";
		} else if (!batch_has(batches, code_key(t.data()))) {
			slips_in_batches(batches, nullptr, code_key(t.data()), &direct);
			std::vector<std::uint64_t> indexed;
			slips_in_batches(batches, &index, code_key(t.data()), &indexed);
			EXPECT_EQ(indexed, direct) << t << ", through the index";
			auto k = static_cast<std::uint32_t>(std::lower_bound(keys.begin(), keys.end(), code_key(t.data())) -
				keys.begin());
			auto own = slips_for(of_keys, k);
			for (auto s = own.first; s != own.second; s++)
				near.push_back(s->suggest);
			EXPECT_EQ(direct, near) << t << ", without the index";
		} else {
			continue;
		}
		for (std::uint64_t k : near) {
			char text[LINE_LENGTH];
			code_text(k, text);
			got.emplace_back(text, LINE_LENGTH);
		}
		EXPECT_EQ(got, want) << t;
		offered += !got.empty();
	}
	EXPECT_GE(offered, 1500u); // all but swaps of like neighbours, and made-up inputs
}
