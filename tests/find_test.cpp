#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "find.h"
#include "random.h"

namespace {

struct place {
	std::string code;
	int seed;
	int entry;
	bool operator==(const place &o) const
	{
		return code == o.code && seed == o.seed && entry == o.entry;
	}
};

std::vector<std::string> searched;
std::vector<place> places;

void record(int code, std::uint16_t seed, int entry)
{
	places.push_back({searched[static_cast<std::size_t>(code)], seed, entry});
}

std::vector<place> search(const std::vector<std::string> &codes)
{
	static char buf[FIND_MAX_CODES][LINE_LENGTH];
	for (std::size_t i = 0; i < codes.size(); i++)
		std::memcpy(buf[i], codes[i].data(), LINE_LENGTH);
	searched = codes;
	places.clear();
	list_init();
	find_codes(buf, static_cast<int>(codes.size()), record);
	return places;
}

}

TEST(Find, EntryJumpIsTwelveSteps)
{
	for (std::uint32_t state : {0u, 1u, 0xFFFFu, 0xFFFFFFFFu}) {
		random_state = state;
		for (int i = 0; i < LINE_LENGTH; i++)
			random_next();
		EXPECT_EQ(find_next_entry(state), random_state) << state;
		EXPECT_EQ(find_previous_entry(random_state), state) << state;
	}
}

TEST(Find, FindsCodesWhereTheyAre)
{
	// Seeds 0 and 1 are the known first lines; the rest were worked out once
	// from the generator's formula by a separate program that made all
	// 65,536 lists, which also showed that ZZZZZZZZZZZ0 is in none of them.
	// Y61XK8TLPEEE is in two lists, as entry 2 and as entry 1.
	std::vector<std::string> codes = {"9LBMV7BDVCM9", "Y61XK8TLPEEE", "ZZZZZZZZZZZ0",
		"PR985MYECBNX", "2FYPZPDTACLK", "OV2PWMB7DDD8", "5ZY4HSUIYKHT",
		"T4AYYKWL31R7", "QTH9H59SOVJM", "PR985MYECBNX"};
	std::vector<place> want = {
		{"2FYPZPDTACLK", 0, 1}, {"QTH9H59SOVJM", 0, 2}, {"PR985MYECBNX", 0, 3},
		{"PR985MYECBNX", 0, 3}, {"5ZY4HSUIYKHT", 1, 1}, {"Y61XK8TLPEEE", 23912, 2},
		{"Y61XK8TLPEEE", 25844, 1}, {"OV2PWMB7DDD8", 42405, 250},
		{"T4AYYKWL31R7", 42405, 500}, {"9LBMV7BDVCM9", 65534, 500},
	};
	EXPECT_EQ(search(codes), want);
	EXPECT_TRUE(search({"ZZZZZZZZZZZ0"}).empty());
}

TEST(Find, OverlapsOfKnownPairs)
{
	find_overlap out[FIND_MAX_OVERLAPS];
	ASSERT_EQ(find_overlaps(23912, out), 1);
	EXPECT_EQ(out[0].seed, 25844);
	EXPECT_EQ(out[0].offset, 1);
	ASSERT_EQ(find_overlaps(25844, out), 1);
	EXPECT_EQ(out[0].seed, 23912);
	EXPECT_EQ(out[0].offset, -1);
	EXPECT_EQ(find_overlaps(0, out), 0);
}

TEST(Find, OverlapsOfAllLists)
{
	// Comparing the codes of all 65,536 lists, once, by a separate program:
	// 980 pairs of lists share codes, 203 of them 400 codes or more. Each
	// pair is seen from both of its lists, in seed order.
	find_overlap out[FIND_MAX_OVERLAPS];
	int pairs = 0, large = 0;
	for (int seed = 0; seed < RANDOM_SEED_COUNT; seed++) {
		int n = find_overlaps(static_cast<std::uint16_t>(seed), out);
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
