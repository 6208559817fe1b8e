#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "code.h"
#include "find.h"
#include "overlap.h"
#include "random.h"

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
	method(keys, threads, &found);
	std::vector<place> out;
	for (const find_place &p : found) {
		char text[LINE_LENGTH];
		code_text(keys[p.key_index], text);
		EXPECT_EQ(p.key, keys[p.key_index]);
		out.emplace_back(std::string(text, LINE_LENGTH), p.seed, p.entry);
	}
	return out;
}

std::vector<std::string> list_codes(std::uint16_t seed)
{
	std::vector<std::string> codes;
	random_seed(seed);
	for (int i = 0; i < LINE_COUNT; i++) {
		char line[LINE_LENGTH + 1];
		list_line(line);
		codes.emplace_back(line, LINE_LENGTH);
	}
	return codes;
}

// A few codes whose places are known: seed 0's first, the last seed's
// first and last, seed 42405's last, one in two lists (entry 2 of 23912
// and entry 1 of 25844), and codes in no list.
const std::vector<std::string> FEW = {"2FYPZPDTACLK", "GOVMX3QQ7TI9", "T4AYYKWL31R7",
	"Y61XK8TLPEEE", "9LBMV7BDVCM9", "ZZZZZZZZZZZ0", "000000000000", "ZZZZZZZZZZZZ"};

// Enough codes that the pass needs its longest prefix: whole lists at
// both ends of the seeds and two that share codes, and codes of no list.
std::vector<std::string> many()
{
	list_init();
	std::vector<std::string> codes = FEW;
	for (std::uint16_t seed : {0, 1, 23912, 25844, 65535}) {
		std::vector<std::string> l = list_codes(seed);
		codes.insert(codes.end(), l.begin(), l.end());
	}
	std::srand(7);
	while (codes.size() < 8000) {
		std::string c(12, ' ');
		for (char &s : c)
			s = SYMBOLS[std::rand() % 36];
		codes.push_back(c);
	}
	return codes;
}

const std::vector<place> &expected_many()
{
	static const std::vector<place> want = brute_force(many());
	return want;
}

std::vector<place> expected(const std::vector<std::string> &codes)
{
	std::vector<place> want;
	for (const place &p : expected_many())
		if (std::find(codes.begin(), codes.end(), std::get<0>(p)) != codes.end())
			want.push_back(p);
	return want;
}

}

TEST(Find, LineStartJumpIsTwelveSteps)
{
	for (std::uint32_t state : {0u, 1u, 0xFFFFu, 0xFFFFFFFFu}) {
		random_state = state;
		for (int i = 0; i < LINE_LENGTH; i++)
			random_next();
		EXPECT_EQ(list_next_start(state), random_state) << state;
		EXPECT_EQ(list_previous_start(random_state), state) << state;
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
		if (!m.usable()) {
			std::printf("%s: not on this machine\n", m.name);
			continue;
		}
		for (int threads : {1, 2, 7}) {
			if (m.codes_max >= all.size())
				EXPECT_EQ(search(m.search, all, threads), expected_many()) << m.name << ", -j " << threads;
			else
				EXPECT_EQ(search(m.search, FEW, threads), expected(FEW)) << m.name << ", -j " << threads;
		}
	}
	EXPECT_TRUE(search(find_solve, {"ZZZZZZZZZZZ0"}, 1).empty());
}

TEST(Find, ChoosesByTheNumberOfCodes)
{
	EXPECT_STREQ(find_choose(1)->name, "solve");
	EXPECT_STREQ(find_choose(1000000)->name, find_has_vector() ? "pass, vector" : "pass, plain");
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
