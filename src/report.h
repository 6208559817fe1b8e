// What randlist-find writes of a search and of -o. A million codes give
// a million lines: they are formatted by hand, on every thread.
#ifndef REPORT_H
#define REPORT_H

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "find.h"
#include "overlap.h"
#include "read.h"
#include "timestamp.h"

// The seconds that a report shows for each seed it needs: those of
// seeds[i] are the k-th from start[i] to start[i + 1] - 1, or where
// by_seed is set (for many places) those of seed s from start[s] to
// start[s + 1] - 1, earliest first, each written once as text[k *
// TIMESTAMP_SIZE] (in UTC, or as local time with its offset where the
// window asks for it).
struct report_seconds {
	std::vector<std::uint16_t> seeds;
	std::vector<std::uint32_t> start;
	std::vector<char> text;
	bool by_seed;
};

// The seconds of the window for the seeds of *places, which come by
// seed; a place whose seed has none there is taken out.
report_seconds report_seconds_of(std::vector<find_place> *places, const timestamp_window &w, int threads);

// The same for the n overlaps at overlaps, by seed; returns how many are left.
report_seconds report_seconds_of(overlap *overlaps, int *n, const timestamp_window &w);

// A line on standard error for each source, line or cell that could not
// be read; but for the invalid codes, which the rows of csv show.
void report_problems(const std::vector<read_problem> &problems, const char *column, bool csv);

// A mark for each of n keys, none set, made on up to threads threads:
// ten million take some milliseconds on one.
std::unique_ptr<std::atomic<bool>[]> report_marks(std::size_t n, int threads);

// "code seed entry time" on standard output for each place and each of
// its seed's seconds, in order; each place's key marked in found.
void report_places(const std::vector<find_place> &places, const report_seconds &when, int threads,
	std::atomic<bool> *found);

// "randlist-find: code: not found" on standard error for each key not
// marked in found, in the order in which the codes first came among the
// codes read. Whether there were any.
bool report_missing(const find_keys &keys, std::size_t read, const std::atomic<bool> *found, int threads);

// The rows report_rows wrote of each status, and in all.
struct report_counts {
	std::size_t found, missing, invalid, rows;
};

// For spreadsheets, "source,row,text,code,status,seed,entry,second"
// after a header row: a row for each row read, in order, and one for each
// place of a code in several lists; on standard output, or appended to
// *text where it is given.
// of_read[i] is the index in keys of the i-th code read (find_unique's).
report_counts report_rows(const std::vector<read_row> &rows, const std::vector<read_source> &sources,
	const find_keys &keys, const std::vector<std::uint32_t> &of_read, const std::vector<find_place> &places,
	const report_seconds &when, int threads, std::string *text = nullptr);

// "seed time shared offset" on standard output for each of n overlaps
// and each of its seed's seconds, or "seed,second,shared,offset" rows
// after a header row where csv is set.
void report_overlaps(const overlap *overlaps, int n, const report_seconds &when, bool csv,
	std::string *text = nullptr);

#endif
