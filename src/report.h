// What randlist-find writes of a search and of -o. A million codes give
// a million lines: they are formatted by hand, on every thread.
#ifndef REPORT_H
#define REPORT_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "find.h"
#include "overlap.h"
#include "read.h"

// A line on standard error for each source or line that could not be read.
void report_problems(const std::vector<read_problem> &problems);

// "code seed entry time" on standard output for each place, in order;
// time is the latest second at or before base that gives the seed.
void report_places(const std::vector<find_place> &places, std::int64_t base, int threads);

// "randlist-find: code: not found" on standard error for each key in no
// place, in the order in which the codes first came among the read codes
// read. Whether there were any.
bool report_missing(const find_keys &keys, std::size_t read, const std::vector<find_place> &places,
	int threads);

// "seed time shared offset" on standard output for each of n overlaps.
void report_overlaps(const overlap *overlaps, int n, std::int64_t base);

#endif
