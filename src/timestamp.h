// Clock seconds as randlist-find reads and writes them: Unix seconds or
// RFC 3339 date-times, within the years 0000 to 9999 UTC.
#ifndef TIMESTAMP_H
#define TIMESTAMP_H

#include <cstdint>
#include <vector>

// Room for "YYYY-MM-DDTHH:MM:SS+HH:MM:SS", a year's sign or fifth digit
// and the terminating zero.
constexpr int TIMESTAMP_SIZE = 30;

// What a date alone ("2026-03-01", local, "2026-03-01Z",
// "2026-03-01+01:00") reads as: nothing, or its day's first or last
// second (a window's start and end).
enum timestamp_date { TIMESTAMP_NO_DATE, TIMESTAMP_DAY_FIRST, TIMESTAMP_DAY_LAST };

// Reads Unix seconds ("-123", "@1767225600") or a date and time
// ("2026-01-01T00:00:00Z", "2026-01-01 01:00:00.5+01:00", "2026-01-01
// 01:00Z", or without a zone "2026-01-01 01:00:00", local time) into *t,
// or a date alone where date asks for one. False for anything else, an
// impossible date or time, a local time that a clock change skips and a
// second past the years 0000 to 9999 UTC among them; a local time that
// comes twice is the earlier.
bool timestamp_parse(const char *s, std::int64_t *t, timestamp_date date = TIMESTAMP_NO_DATE);

// Writes t as "YYYY-MM-DDTHH:MM:SSZ".
void timestamp_format(std::int64_t t, char *buf);

// Writes t as local time with its offset, "YYYY-MM-DDTHH:MM:SS+HH:MM".
void timestamp_format_local(std::int64_t t, char *buf);

// The latest second at or before t whose low 16 bits are seed.
std::int64_t timestamp_latest(std::int64_t t, std::uint16_t seed);

// Which seconds count for a list: every second from start to end that
// gives its seed where has_start is set, else the latest at or before
// end; read on a clock that showed UTC, or local time where local is set
// (as DOS's does), whose reading's low 16 bits were the seed; each
// shown in UTC, or as local time with its offset where shown_local is
// set.
struct timestamp_window {
	bool has_start;
	std::int64_t start, end;
	bool local, shown_local;
};

// Appends the seconds of the window that give seed to *out, earliest first.
void timestamp_seconds(std::uint16_t seed, const timestamp_window &w, std::vector<std::int64_t> *out);

#endif
