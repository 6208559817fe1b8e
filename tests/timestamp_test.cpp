#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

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
		     "2026-01-01  00:00:00Z", "2026-1-01T00:00:00Z",
		     "2026-01-01T00:00:00Z ", "10000-01-01T00:00:00Z", "2026-01-01x00:00:00Z",
		     "2026-01-01T00:00:00.Z", "2026-01-01T00:00:00,5Z", "2026-01-01T00:00:00+24:00",
		     "2026-01-01T00:00:00+23:60", "2026-01-01T00:00:00+1", "2026-01-01T00:00:00+01",
		     "2026-01-01T00:00:00+01:0", "2026-01-01T00:00:00+01:00Z", "2026-01-01T00:00:00 +01:00",
		     "0000-01-01T00:00:00+00:01", "9999-12-31T23:00:00-01:00", "@", "@@1", "@1.5",
		     "@ 1", "@-62167219201", "1.5", "2026-01-01T00:00:00+01:00:60", "2026-01-01T00:00:00+01:00:",
		     "2026-01-01T00:00:00+01:00:5", "2026-01-01T00:00:00+0100:00", "02026-01-01T00:00:00Z",
		     "10000-01-01T14:00:00+14:00", "2026-12-23", "2026-12-23Z", "2026-12-23 07:00.5Z",
		     "2026-12-23 07:0Z", "2026-12-23 07:00:Z", "2026-12-23 7:00Z"}) {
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
		{"2026-12-23 07:00Z", 1798009200},
		{"2026-12-23T08:00+01:00", 1798009200},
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
		{"10000-01-01T13:59:59+14:00", 253402300799},   // as written in local time
		{"1890-06-01T12:53:28+00:53:28", -2511432000},  // a local mean time's offset
		{"1890-06-01T11:06:32-00:53:28", -2511432000},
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

// Seconds of a seed in a window, on a clock that read UTC: every 65,536
// seconds, both ends included. Seed 0's seconds of January 2026 (from
// 2026-01-01T05:02:56Z to 2026-01-31T13:13:36Z, 41 of them) worked out by
// hand from 2026-01-01T00:00:00Z = 1767225600.
TEST(Timestamp, SecondsOfASeedInAWindow)
{
	std::vector<std::int64_t> got;
	timestamp_seconds(0, {true, 1767225600, 1769903999, false, false}, &got);
	ASSERT_EQ(got.size(), 41u);
	EXPECT_EQ(got.front(), 1767243776);
	EXPECT_EQ(got.back(), 1767243776 + 40 * 65536);
	got.clear();
	timestamp_seconds(0, {true, 65536, 131072, false, false}, &got);
	EXPECT_EQ(got, (std::vector<std::int64_t>{65536, 131072}));
	got.clear();
	timestamp_seconds(0, {true, 65537, 131071, false, false}, &got);
	EXPECT_TRUE(got.empty());
	got.clear();
	timestamp_seconds(1, {false, 0, 0, false, false}, &got);
	EXPECT_EQ(got, (std::vector<std::int64_t>{-65535}));
}

#ifndef _WIN32
// Local time in zones that the tests name; the offsets are the zones'
// published rules (Berlin: +01:00, +02:00 from 29 March 02:00 to 25
// October 03:00 in 2026; Tokyo +09:00; New York -05:00 in winter).
class Zone : public testing::Test {
protected:
	void use(const char *zone)
	{
		setenv("TZ", zone, 1);
	}
	void TearDown() override
	{
		unsetenv("TZ");
	}
};

TEST_F(Zone, ReadsLocalTimes)
{
	use("Europe/Berlin");
	struct {
		const char *s;
		std::int64_t t;
	} const cases[] = {
		{"2026-01-01T00:00:00", 1767222000},
		{"2026-07-01 12:00:00", 1782900000},
		{"2026-12-22T15:03:07.0000000", 1797948187}, // as PowerShell writes it
		{"2026-10-25 02:30:00", 1792888200},        // twice: the earlier, in summer time
	};
	for (const auto &c : cases) {
		std::int64_t t = 1;
		EXPECT_TRUE(timestamp_parse(c.s, &t)) << c.s;
		EXPECT_EQ(t, c.t) << c.s;
	}
	std::int64_t t = 7;
	EXPECT_FALSE(timestamp_parse("2026-03-29 02:30:00", &t)) << "skipped by the clock";
	EXPECT_EQ(t, 7);
}

TEST_F(Zone, WritesLocalTimes)
{
	struct {
		const char *zone;
		std::int64_t t;
		const char *want;
	} const cases[] = {
		{"Europe/Berlin", 1798009200, "2026-12-23T08:00:00+01:00"},
		{"Europe/Berlin", 1792888200, "2026-10-25T02:30:00+02:00"},
		{"Europe/Berlin", 1792891800, "2026-10-25T02:30:00+01:00"},
		{"Asia/Tokyo", 1798009200, "2026-12-23T16:00:00+09:00"},
		{"America/New_York", 1798009200, "2026-12-23T02:00:00-05:00"},
		// Past 9999 in full; an offset with seconds, as zoneinfo has it.
		{"Pacific/Kiritimati", 253402300799, "10000-01-01T13:59:59+14:00"},
		{"Europe/Berlin", -2511432000, "1890-06-01T12:53:28+00:53:28"},
	};
	for (const auto &c : cases) {
		use(c.zone);
		char buf[TIMESTAMP_SIZE];
		timestamp_format_local(c.t, buf);
		EXPECT_STREQ(buf, c.want) << c.zone;
	}
}

TEST_F(Zone, SecondsOfALocalClock)
{
	// A list made in Tokyo at 13:11:16 local on 22 December 2026: the
	// clock read 1797945076 as if UTC, seed 30452, at 04:11:16Z.
	use("Asia/Tokyo");
	std::vector<std::int64_t> got;
	timestamp_seconds(30452, {true, 1797945076 - 32400 - 3600, 1797945076 - 32400 + 3600, true, true}, &got);
	EXPECT_EQ(got, (std::vector<std::int64_t>{1797945076 - 32400}));
	got.clear();
	timestamp_seconds(30452, {false, 0, 1797945076 - 32400, true, true}, &got);
	EXPECT_EQ(got, (std::vector<std::int64_t>{1797945076 - 32400}));
	// Berlin reads 02:30 twice on 25 October 2026 (1792895400 as if UTC,
	// seed 27048): two seconds, an hour apart.
	use("Europe/Berlin");
	got.clear();
	timestamp_seconds(27048, {true, 1792880000, 1792900000, true, true}, &got);
	EXPECT_EQ(got, (std::vector<std::int64_t>{1792888200, 1792891800}));
}
#endif

TEST(Timestamp, ReadsADateAloneAsItsFirstOrLastSecond)
{
	struct {
		const char *s;
		std::int64_t first, last;
	} const cases[] = {
		{"1970-01-01Z", 0, 86399},
		{"2026-12-23z", 1797984000, 1798070399},
		{"2026-12-23+01:00", 1797980400, 1798066799},
		{"2026-12-23-05:30", 1798003800, 1798090199},
		{"0000-01-01Z", -62167219200, -62167132801},
		{"9999-12-31Z", 253402214400, 253402300799},
	};
	for (const auto &c : cases) {
		std::int64_t t = 7;
		EXPECT_TRUE(timestamp_parse(c.s, &t, TIMESTAMP_DAY_FIRST)) << c.s;
		EXPECT_EQ(t, c.first) << c.s;
		EXPECT_TRUE(timestamp_parse(c.s, &t, TIMESTAMP_DAY_LAST)) << c.s;
		EXPECT_EQ(t, c.last) << c.s;
		EXPECT_FALSE(timestamp_parse(c.s, &t)) << c.s;
	}
	// A day part of which lies past the years 0000 to 9999 UTC, an
	// impossible date, a fraction.
	std::int64_t t = 7;
	EXPECT_FALSE(timestamp_parse("0000-01-01+01:00", &t, TIMESTAMP_DAY_FIRST));
	EXPECT_FALSE(timestamp_parse("9999-12-31-01:00", &t, TIMESTAMP_DAY_LAST));
	EXPECT_FALSE(timestamp_parse("2026-02-29Z", &t, TIMESTAMP_DAY_FIRST));
	EXPECT_FALSE(timestamp_parse("2026-12-23.5Z", &t, TIMESTAMP_DAY_FIRST));
	EXPECT_EQ(t, 7);
}
