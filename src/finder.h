// The finder: one search from codes read to the answer written, for the
// command line, the page and any other caller. A caller fills a
// finder_request and calls finder_run; it gets the answer in the
// format's form through its out sink, the messages about the input
// (each "program: ...\n", as diag_put takes them) through its err sink,
// and the outcome as a finder_outcome. Nothing is printed but through
// the sinks, nothing ends the process, and nothing that belongs to the
// whole process (the heap's settings, stdio's buffers) is set.
// The page, whose workers share the search, takes the steps one by one.
#ifndef FINDER_H
#define FINDER_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "batch.h"
#include "find.h"
#include "read.h"
#include "report.h"
#include "slips.h"
#include "timestamp.h"

struct finder_search;

// A way of writing the answer: a row of finder_formats.
struct finder_format {
	const char *name;
	bool streams;    // writes lines as the search finds places, rather than from all of them
	bool rows;       // gives each line or cell read a row, so that the rows show what is no code
	bool own_bytes;  // writes the one source's own bytes back, so needs -c and one source
	bool overlaps;   // is also -o's
	bool batches;    // is of the batches, so needs -r
	void (*write)(finder_search *s);
};

// Every format, the default first: -F names one, in any case.
extern const finder_format finder_formats[];
extern const int FINDER_FORMAT_COUNT;

// The format of that name, in any case of ASCII letters, or null.
const finder_format *finder_format_named(const char *name);

struct finder_request {
	std::vector<read_source> sources; // codes and files, in the order given
	std::size_t earlier;              // the first sources: files of codes redeemed before, whose rows are not written
	const std::string *bytes;         // where set, the one source's bytes, already read
	const char *column;               // the files' CSV column, or null for lines
	char separator;                   // the CSV separator, or 0 to find it
	const batch_set *batches;         // the shop's batches, or null for none
	timestamp_window window;
	int threads;                      // the most threads it may use
	const finder_format *format;
	const find_method *way;           // null for the quicker
	bool no_slips;                    // no slips looked for, to measure what they cost
	report_sink out, err;             // the answer, and messages about the input
};

struct finder_outcome {
	bool trouble;  // some source could not be read, or was refused, or a quote never closed
	bool missing;  // some code was not found, only in another list than the batches, or invalid
	bool written;  // an answer was written: false where a spreadsheet's source was not read whole
	report_counts counts; // the rows' of each status, for formats of rows
};

finder_outcome finder_run(const finder_request &r);

// A search under way, step by step, for a caller that shares the
// search among workers of its own (the page).
struct finder_search {
	const finder_request *request;
	read_result input;
	std::vector<std::uint32_t> of_read;
	find_keys keys;
	std::vector<bool> asked;            // with earlier sources, whether each key was read in the others
	slips_index index;                  // the batches', where many lines that are no code ask for their slips
	bool indexed;
	std::size_t read;                   // codes read, repeats counted
	std::vector<find_place> places;     // by seed and entry, once found
	report_found kept;
	finder_outcome outcome;
	const report_seen *seen;            // for a search a line at a time: see finder_lines
	bool headless;                      // rows without their header, after a line's first
	int threads;                        // the request's at most: those the search pays for
};

// Reads the request's codes into *s; false where the answer cannot be
// written (a spreadsheet's source not read whole), which err has said.
bool finder_read(const finder_request &r, finder_search *s);

// Whether a search of this many codes is shared among workers that
// share no memory (solving or the pass), or done by one: solving is
// quicker alone for a few codes.
bool finder_splits(std::size_t codes);

// The places of the part-th of parts shares of the search, into *out;
// all of them where parts is 1.
void finder_find_part(const finder_search &s, int part, int parts, std::vector<find_place> *out);

// Takes s->places, found in parts and joined, as the search's.
void finder_found(finder_search *s);

// Writes the answer in format's form from the places found.
void finder_write(finder_search *s, const finder_format *format);

// What the answer of a search found is made of, for a caller that reads
// it as fields (report_answer_of).
report_input finder_input(const finder_search &s);

// Searches for every code read, on the request's threads, and keeps the
// places: finder_answer's first step, where the format does not search as
// it writes.
void finder_search_all(finder_search *s);

// Searches, where the format does not as it writes, and writes the answer
// of a search read: finder_run's steps after finder_read.
void finder_answer(finder_search *s);

// The request's batches, or none.
const batch_set &finder_batches(const finder_request &r);

// A search a line at a time (finder_lines.cpp), for a till or a script
// that writes a code and waits for its answer: each line is a search of
// its own, in the request's format (text, csv or json: one that streams
// or has rows), its row its line's number, a code read on an earlier
// line told so, and the batches read once for all.
struct finder_lines {
	const finder_request *request;
	std::size_t row;          // the lines taken
	std::string column;       // the column's number, once the header has told it
	report_seen seen;
	std::unordered_map<std::uint64_t, std::size_t> times;
	std::size_t meant;        // lines and cells meant as codes
	finder_outcome outcome;
};

void finder_lines_start(const finder_request &r, finder_lines *l);

// Takes a line, without its line end: a spreadsheet's header first,
// where the request has a column (false where it has no such column,
// which err has said), then each line's answer written.
bool finder_line(finder_lines *l, const std::string &line);

// The outcome of every line taken.
finder_outcome finder_lines_end(finder_lines *l);

#endif
