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
		     "2026-09-31T00:00:00Z", "2026-06-31T00:00:00Z", "2026-11-31T00:00:00Z",
		     "2026-01-01T00:00:00", "2026-01-01  00:00:00Z", "2026-1-01T00:00:00Z",
		     "2026-01-01T00:00:00Z ", "10000-01-01T00:00:00Z", "2026-01-01x00:00:00Z",
		     "2026-01-01T00:00:00.Z", "2026-01-01T00:00:00,5Z", "2026-01-01T00:00:00+24:00",
		     "2026-01-01T00:00:00+23:60", "2026-01-01T00:00:00+1", "2026-01-01T00:00:00+01",
		     "2026-01-01T00:00:00+01:0", "2026-01-01T00:00:00+01:00Z", "2026-01-01T00:00:00 +01:00",
		     "0000-01-01T00:00:00+00:01", "9999-12-31T23:00:00-01:00", "@", "@@1", "@1.5",
		     "@ 1", "@-62167219201", "1.5"}) {
		std::int64_t t = 7;
		EXPECT_FALSE(timestamp_parse(s, &t)) << '\'' << s << '\'';
		EXPECT_EQ(t, 7) << s;
	}
}

// The forms that date(1), PowerShell and people write. Seconds worked out
// once with another language's date library.
TEST(Timestamp, ReadsRfc3339AndAtSeconds)
{
	struct {
		const char *s;
		std::int64_t t;
	} const cases[] = {
		{"2026-12-23T07:00:00+00:00", 1798009200},
		{"2026-12-23T07:00:00-00:00", 1798009200},
		{"2026-12-23 07:00:00Z", 1798009200},
		{"2026-12-23t07:00:00z", 1798009200},
		{"2026-12-23T07:00:00.999999999Z", 1798009200},
		{"2026-12-23T07:00:00.0000000+00:00", 1798009200},
		{"2026-12-23T08:00:00+01:00", 1798009200},
		{"2026-12-23T02:00:00-0500", 1798009200},
		{"2026-12-23T12:30:00+0530", 1798009200},
		{"2026-01-01T01:30:00+02:00", 1767223800},     // back across midnight and the year
		{"2026-12-31T23:30:00-01:00", 1798763400},     // on into the next year
		{"2027-01-01T00:00:00+02:00", 1798754400},
		{"1969-12-31T23:59:59.5Z", -1},                // the second the fraction falls in
		{"0000-01-01T00:00:00Z", -62167219200},
		{"0000-01-01T00:30:00+00:30", -62167219200},
		{"9999-12-31T23:59:59Z", 253402300799},
		{"9999-12-31T22:59:59-01:00", 253402300799},
		{"@1767225600", 1767225600},
		{"@-5", -5},
		{"@+5", 5},
		{"+5", 5},
	};
	for (const auto &c : cases) {
		std::int64_t t = 1;
		EXPECT_TRUE(timestamp_parse(c.s, &t)) << c.s;
		EXPECT_EQ(t, c.t) << c.s;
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
