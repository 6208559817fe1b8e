#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "timestamp.h"

// Seconds worked out once with another language's date library.
TEST(Timestamp, ReadsAndWritesBothForms)
{
	struct {
		const char *iso;
		std::int64_t t;
	} const cases[] = {
		{"0000-01-01T00:00:00Z", -62167219200},
		{"1900-03-01T00:00:00Z", -2203891200},
		{"1969-12-31T23:59:59Z", -1},
		{"1970-01-01T00:00:00Z", 0},
		{"2000-02-29T12:00:00Z", 951825600},
		{"2038-01-19T03:14:08Z", 2147483648},
		{"2100-03-01T00:00:00Z", 4107542400},
		{"2107-12-31T23:59:59Z", 4354819199},
		{"9999-12-31T23:59:59Z", 253402300799},
	};
	for (const auto &c : cases) {
		std::int64_t t = 1;
		EXPECT_TRUE(timestamp_parse(c.iso, &t)) << c.iso;
		EXPECT_EQ(t, c.t) << c.iso;
		std::string secs = std::to_string(c.t);
		EXPECT_TRUE(timestamp_parse(secs.c_str(), &t)) << secs;
		EXPECT_EQ(t, c.t) << secs;
		char buf[TIMESTAMP_SIZE];
		timestamp_format(c.t, buf);
		EXPECT_STREQ(buf, c.iso);
	}
}

TEST(Timestamp, RejectsWhatIsNoTime)
{
	for (const char *s : {"", "-", "+", " 1", "1 ", "0x10", "1e3", "12a",
		     "9223372036854775808", "-62167219201", "253402300800",
		     "2026-02-30T00:00:00Z", "2100-02-29T00:00:00Z", "2026-13-01T00:00:00Z",
		     "2026-00-01T00:00:00Z", "2026-04-31T00:00:00Z", "2026-01-00T00:00:00Z",
		     "2026-01-01T24:00:00Z", "2026-01-01T23:60:00Z", "2026-01-01T23:59:60Z",
		     "2026-01-01T00:00:00", "2026-01-01 00:00:00Z", "2026-1-01T00:00:00Z",
		     "2026-01-01T00:00:00z", "2026-01-01T00:00:00Z ", "10000-01-01T00:00:00Z"}) {
		std::int64_t t = 7;
		EXPECT_FALSE(timestamp_parse(s, &t)) << '\'' << s << '\'';
		EXPECT_EQ(t, 7) << s;
	}
}

TEST(Timestamp, LatestSecondOfASeed)
{
	// 2026-01-01T00:00:00Z is 1767225600, which is 47,360 mod 65,536.
	struct {
		std::int64_t t;
		std::uint16_t seed;
		std::int64_t want;
	} const cases[] = {
		{1767225600, 47360, 1767225600},
		{1767225600, 47361, 1767225600 - 65535},
		{1767225600, 0, 1767178240},
		{1767225600, 65534, 1767178238},
		{0, 0, 0},
		{0, 1, -65535},
		{-1, 65535, -1},
		{-1, 0, -65536},
		{-62167219200, 0, -62167219200 - 33792},
	};
	for (const auto &c : cases)
		EXPECT_EQ(timestamp_latest(c.t, c.seed), c.want) << c.t << " seed " << c.seed;
	char buf[TIMESTAMP_SIZE];
	timestamp_format(-62167219200 - 33792, buf);
	EXPECT_STREQ(buf, "-0001-12-31T14:36:48Z");
}
