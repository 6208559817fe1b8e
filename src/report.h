// What randlist-find writes of a search and of -o, formatted into a sink
// that the caller gives. A million codes give a million lines: they are
// formatted by hand, in chunks on every thread.
#ifndef REPORT_H
#define REPORT_H

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "find.h"
#include "lines.h"
#include "overlap.h"
#include "read.h"
#include "typos.h"
#include "window.h"

// Where a report's text goes, a piece at a time, in order: output_put
// for standard output, diag_put for standard error, the page's own for
// its answer, or null for a run that needs only the status.
using report_sink = lines_sink;

// Whether a source's problem ends a run for spreadsheets before anything
// is written: one that cannot be read, is no text or lacks its column.
bool report_ends_rows(const read_problem &p);

// Why such a source was not read, as the message after its name says it
// ("no column 'Code'", "no column 3", "not a text file ..."); column is
// -c's.
std::string report_why(const read_problem &p, const char *column);

// A line on standard error for each source, line or cell that could not
// be read; but for the invalid codes, which the rows of csv show.
void report_problems(const std::vector<read_problem> &problems, const char *column, bool csv);

// "code seed entry time" for each place and each of its seed's seconds,
// in order.
void report_places(const std::vector<find_place> &places, const window_seconds &when, int threads, report_sink sink);

// "program: code: not found", in diag's shape, for each key not marked in
// found, in the order in which the codes first came among the codes
// read, with " (did you mean CODE?)" where typos, by key index, has
// codes a slip away from it. Whether there were any.
bool report_missing(const find_keys &keys, std::size_t read, const std::atomic<bool> *found,
	const std::vector<typo> &typos, int threads, report_sink sink);

// The rows report_rows wrote of each status, and in all.
struct report_counts {
	std::size_t found, missing, invalid, rows;
};

// For spreadsheets (report_rows.cpp),
// "source,row,text,code,status,seed,entry,second" after a header row: a row for each row read, in order, and one for each
// place of a code in several lists.
// of_read[i] is the index in keys of the i-th code read (find_unique's).
report_counts report_rows(const std::vector<read_row> &rows, const std::vector<read_source> &sources,
	const find_keys &keys, const std::vector<std::uint32_t> &of_read, const std::vector<find_place> &places,
	const window_seconds &when, int threads, report_sink sink);

// How many lines report_places writes for places, and how many rows
// report_rows writes, its header among them: counted before they are
// written, to say when they are more than a spreadsheet holds.
std::size_t report_places_count(const std::vector<find_place> &places, const window_seconds &when);
std::size_t report_rows_count(const std::vector<read_row> &rows, std::size_t keys,
	const std::vector<std::uint32_t> &of_read, const std::vector<find_place> &places, const window_seconds &when);

// The most rows a spreadsheet holds, its header's among them.
constexpr std::size_t REPORT_SHEET_ROWS = 1 << 20;

// "seed time shared offset" for each of n overlaps and each of its
// seed's seconds, or "seed,second,shared,offset" rows after a header row
// where csv is set.
void report_overlaps(const overlap *overlaps, int n, const window_seconds &when, bool csv, report_sink sink);

#endif
