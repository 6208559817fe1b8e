#include <cstdlib>

#include <gtest/gtest.h>

#include "random.h"

TEST(Random, UnseededStartsAsSeedOne)
{
	// The state no seed has touched, whatever ran before: in a process of
	// its own, started afresh to run this test alone, the draw its status.
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_EXIT(std::exit(random_next()), testing::ExitedWithCode(41), "");
}

TEST(Random, FirstStepFromSeedZero)
{
	random_seed(0);
	EXPECT_EQ(random_next(), 38);
	EXPECT_EQ(random_state, 2531011u);
}

TEST(Random, SeedReplacesTheWholeState)
{
	random_seed(0xFFFF);
	for (int i = 0; i < 10; i++)
		random_next();
	random_seed(5);
	EXPECT_EQ(random_state, 5u);
}

TEST(Random, ReseedingRestartsTheSequence)
{
	for (unsigned seed : {0u, 1u, 0x8000u, 0xFFFFu}) {
		random_seed(static_cast<std::uint16_t>(seed));
		int first[64];
		for (int &d : first)
			d = random_next();
		random_seed(static_cast<std::uint16_t>(seed));
		for (int i = 0; i < 64; i++)
			ASSERT_EQ(random_next(), first[i]) << "seed " << seed << " draw " << i;
	}
}

TEST(Random, DrawsCoverExactlyZeroTo32767)
{
	// A wrong shift or mask shows as a draw out of range or a range never reached.
	for (unsigned seed : {0u, 1u, 0xFFFFu}) {
		random_seed(static_cast<std::uint16_t>(seed));
		int lo = RANDOM_MAX, hi = 0;
		for (int i = 0; i < 1 << 20; i++) {
			int d = random_next();
			ASSERT_GE(d, 0);
			ASSERT_LE(d, 32767);
			lo = d < lo ? d : lo;
			hi = d > hi ? d : hi;
		}
		EXPECT_EQ(lo, 0) << "seed " << seed;
		EXPECT_EQ(hi, 32767) << "seed " << seed;
	}
}
