// The lines of a search and of -o. A million codes give a million lines:
// they are formatted by hand, on every thread.
#ifndef REPORT_H
#define REPORT_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "find.h"

// "code seed entry time" on standard output for each place, in order;
// time is the latest second at or before base that gives the seed.
void report_places(const std::vector<find_place> &places, std::int64_t base, int threads);

// "randlist-find: code: not found" on standard error for each of keys
// that is in no place, in the order in which each first came: keys[i]
// came first as code first[i] of the read codes read. Whether there were
// any.
bool report_missing(const std::vector<std::uint64_t> &keys, const std::vector<std::uint32_t> &first,
	std::size_t read, const std::vector<find_place> &places, int threads);

// "seed time shared offset" on standard output for each of n overlaps.
void report_overlaps(const find_overlap *overlaps, int n, std::int64_t base);

#endif
