#include <algorithm>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "list.h"
#include "random.h"

namespace {

std::string next_line()
{
	char line[LINE_LENGTH + 1];
	list_line(line);
	return std::string(line, sizeof line);
}

}

TEST(List, AlphabetIsFilledAtStart)
{
	// alphabet as a process starts, whatever ran before: in a process of
	// its own, started afresh to run this test alone, its zero bytes the
	// status.
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_EXIT(std::exit(static_cast<int>(std::count(alphabet, alphabet + sizeof alphabet, '\0'))),
		testing::ExitedWithCode(ALPHABET_SIZE + 1), "");
	list_init();
	EXPECT_EQ(std::string(alphabet, sizeof alphabet),
		std::string("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ", 37));
}

TEST(List, KnownSeedsGiveKnownLines)
{
	list_init();
	struct {
		std::uint16_t seed;
		const char *lines[3];
	} const cases[] = {
		{0, {"2FYPZPDTACLK\n", "QTH9H59SOVJM\n", "PR985MYECBNX\n"}},
		{1, {"5ZY4HSUIYKHT\n", "PFPN7Q30ROE9\n", "4YXWQNBIBIX4\n"}},
	};
	for (const auto &c : cases) {
		random_seed(c.seed);
		char list[LIST_SIZE];
		list_make(list, c.seed);
		for (int i = 0; i < 3; i++) {
			EXPECT_EQ(next_line(), c.lines[i]) << "seed " << c.seed;
			EXPECT_EQ(std::string(list + HEADER_LENGTH + i * (LINE_LENGTH + 1), LINE_LENGTH + 1), c.lines[i])
				<< "list_make, seed " << c.seed;
		}
	}
}

TEST(List, ListsOfTheirOwnNeedNoSetUp)
{
	// In a process of its own, alphabet still all zero: the finder's
	// lines read the constant symbols, and leave the generator alone.
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_EXIT({
		char list[LIST_SIZE];
		list_make(list, 0);
		std::exit(std::string(list, HEADER_LENGTH + LINE_LENGTH + 1) == "500\n2FYPZPDTACLK\n" && random_state == 1
				? 0 : 1);
	}, testing::ExitedWithCode(0), "");
}

TEST(List, LinesUseAllDigitsAndCapitalsAndNothingElse)
{
	bool seen[128] = {};
	list_init();
	random_seed(0xFFFF);
	for (int i = 0; i < 5000; i++) {
		std::string line = next_line();
		ASSERT_EQ(line.back(), '\n');
		for (int j = 0; j < LINE_LENGTH; j++) {
			char c = line[j];
			ASSERT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')) << line;
			seen[static_cast<unsigned char>(c)] = true;
		}
	}
	for (char c : std::string("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"))
		EXPECT_TRUE(seen[static_cast<unsigned char>(c)]) << c << " never drawn";
}
