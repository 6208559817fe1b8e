// Clock seconds as randlist-find reads and writes them: Unix seconds or
// RFC 3339 date-times, within the years 0000 to 9999 UTC.
#ifndef TIMESTAMP_H
#define TIMESTAMP_H

#include <cstdint>

// Room for "YYYY-MM-DDTHH:MM:SSZ", a sign and the terminating zero.
constexpr int TIMESTAMP_SIZE = 22;

// Reads Unix seconds ("-123", "@1767225600") or a date and time
// ("2026-01-01T00:00:00Z", "2026-01-01 01:00:00.5+01:00") into *t. False
// for anything else, an impossible date or time or a second past the
// years 0000 to 9999 UTC among them.
bool timestamp_parse(const char *s, std::int64_t *t);

// Writes t as "YYYY-MM-DDTHH:MM:SSZ".
void timestamp_format(std::int64_t t, char *buf);

// The latest second at or before t whose low 16 bits are seed.
std::int64_t timestamp_latest(std::int64_t t, std::uint16_t seed);

#endif
