// Local time: the zone that the system names (TZ, else /etc/localtime,
// on Linux; the system's own zone on Windows), as offsets from UTC.
#ifndef ZONE_H
#define ZONE_H

#include <cstdint>

// Seconds east of UTC at the instant t.
int zone_offset(std::int64_t t);

// The instants, earliest first, at which the local clock reads wall
// (its seconds counted as if it read UTC): none in a gap that a clock
// change skips, two in an hour that it repeats. Returns how many.
int zone_instants(std::int64_t wall, std::int64_t out[2]);

#endif
