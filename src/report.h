// What randlist-find writes of a search and of -o, formatted into a sink
// that the caller gives. A million codes give a million lines: they are
// formatted by hand, in chunks on every thread.
#ifndef REPORT_H
#define REPORT_H

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "batch.h"
#include "find.h"
#include "lines.h"
#include "overlap.h"
#include "read.h"
#include "slips.h"
#include "window.h"

// Where a report's text goes, a piece at a time, in order: output_put
// for standard output, diag_put for standard error, the page's own for
// its answer, or null for a run that needs only the status.
using report_sink = lines_sink;

// How many symbols a code's first symbols alone, text as read (or
// echoed), are where they stay incomplete: without batches always, with
// them where some batch code begins so; 0 where they are not found.
std::size_t report_incomplete(const batch_set &batches, const char *text, std::size_t n);

// Whether a source's problem ends a run for spreadsheets before anything
// is written: one that cannot be read, is no text or lacks its column.
bool report_ends_rows(const read_problem &p);

// Why such a source was not read, as the message after its name says it
// ("no column 'Code'", "no column 3", "not a text file ..."); column is
// -c's.
std::string report_why(const read_problem &p, const char *column);

// message as a line in diag's shape ("program: message\n") at the end
// of *out, for a sink that takes such lines.
void report_say(std::string *out, const std::string &message);

// A line in diag's shape for each source, line or cell that could not
// be read; but for the invalid and incomplete codes, which the rows of
// csv show. An incomplete code that no batch code begins with is not
// found.
void report_problems(const std::vector<read_problem> &problems, const char *column, bool csv,
	const batch_set &batches, const slips_index *index, report_sink sink);

// "code seed entry time" for each place and each of its seed's seconds,
// in order; with batches, the batch's file after it (and " (the file's
// time)" where its second is the file's), or "other list".
void report_places(const std::vector<find_place> &places, const window_seconds &when, const batch_set &batches,
	int threads, report_sink sink);

// "program: code: not found", in diag's shape, for each key not marked in
// found, in the order in which the codes first came among the codes
// read, with " (did you mean CODE?)" where slips, by key index, has
// codes a slip away from it. Whether there were any.
bool report_missing(const find_keys &keys, std::size_t read, const std::atomic<bool> *found,
	const std::vector<slip> &slips, int threads, report_sink sink);

// How report_where names a place: as a message does; as a cell does,
// the row alone where there is one source; or as the row cell does, the
// row alone too where every source is an operand.
enum report_naming { WHERE_MESSAGE, WHERE_CELL, WHERE_ROW };

// Where the code-th code read came from: "FILE:ROW", or "argument N"
// for an operand; "ROW" alone as naming says.
std::string report_where(const read_result &read, const std::vector<read_source> &sources, std::size_t code,
	report_naming naming);

// The codes a slip away from key k, by slips, joined by a space, at the
// end of *out: a cell of the rows for spreadsheets.
void report_put_slips(std::string *out, const std::vector<slip> &slips, std::size_t k);

// The codes joined by a space, at the end of *out.
void report_put_codes(std::string *out, const std::vector<std::uint64_t> &codes);

// " (did you mean A, B or C?)" for codes, or nothing for none.
std::string report_did_you_mean(const std::vector<std::uint64_t> &codes);

// "program: code: read 3 times (first FILE:ROW)" for each code read more
// than once, in the order in which they first came, made on up to
// threads threads.
void report_repeats(const find_keys &keys, const read_result &read, const std::vector<read_source> &sources,
	int threads, report_sink sink);

// What a search's places, all of them, give a report that needs them
// all at once: the places kept (a code of a batch there alone, a place
// with a second in the window), their seconds, the keys found, and the
// slips of those not (where slips is set).
struct report_found {
	window_seconds when;
	std::unique_ptr<std::atomic<bool>[]> found;
	std::vector<slip> slips;
};
report_found report_keep(std::vector<find_place> *places, const std::vector<std::uint64_t> &keys,
	const std::vector<bool> &asked, const batch_set &batches, const timestamp_window &w, int threads, bool slips);

// Marks found each key not asked about, where asked is not empty: one
// read in earlier sources alone, which no answer names.
void report_take_found(const std::vector<bool> &asked, std::atomic<bool> *found);

// The rows report_rows wrote of each status, and in all.
struct report_counts {
	std::size_t found, other, missing, invalid, incomplete, rows;
};

// Where each code was first read in the lines before, by its key: its
// row, for an answer a line at a time.
using report_seen = std::unordered_map<std::uint64_t, std::size_t>;

// What rows for spreadsheets are made of: the codes read and their rows,
// the keys and, by of_read[i], the i-th code read's index among them
// (find_unique's), the slips of those not found, and the batches (none
// where empty).
struct report_input {
	const read_result *read;
	const std::vector<read_source> *sources;
	const find_keys *keys;
	const std::vector<std::uint32_t> *of_read;
	const std::vector<slip> *slips;
	const batch_set *batches;
	const slips_index *index; // the batches' for the slips of lines that are no code, where made; or null
	const report_seen *seen; // codes read in lines before, for an answer a line at a time; or null
	char separator;          // the rows' separator
	bool marked;             // whether the rows begin with a byte-order mark, as every file read did
};

// The separators a cell of rows in separator is quoted for: it, and the
// others that spreadsheets take for one.
std::string report_separators(char separator);

// Each key's places, in order: those of key k are places[by_key[j]] for
// j from start[k] to start[k + 1] - 1.
struct report_key_places {
	std::vector<std::uint32_t> start, by_key; // as a code's index among the keys is
};
report_key_places report_by_key(const std::vector<find_place> &places, std::size_t keys);

// For spreadsheets (report_rows.cpp),
// "source,row,text,code,status,seed,entry,second,first_row,suggest" (and
// "batch,made" with batches) after a header row: a row for each row
// read, in order, and one for each place and second of a code in
// several lists; the header row only where header is set. Where json is
// set, each row a JSON object on a line of its own instead, its fields
// named as the columns, and "places", the code's other places, after
// them; a line at a time (in.seen set), one object a row read, its
// place its batch's, else its lowest seed's, at its latest second.
report_counts report_rows(const report_input &in, const std::vector<find_place> &places, const window_seconds &when,
	bool json, bool header, int threads, report_sink sink);

// How many lines report_places writes for places, and how many rows
// report_rows writes, its header among them: counted before they are
// written, to say when they are more than a spreadsheet holds.
std::size_t report_places_count(const std::vector<find_place> &places, const window_seconds &when);
std::size_t report_rows_count(const report_input &in, const std::vector<find_place> &places,
	const window_seconds &when);

// "batch,name,seed,second,made,found,unredeemed,repeats,first_read,
// last_read": a row for each batch, one with no code read among them, or
// without batches for each list a code was found in, by seed; name its
// file's without the folder, its second the batch's own, or the latest in
// w, unredeemed its codes not read.
void report_summary(const report_input &in, const std::vector<find_place> &places, const timestamp_window &w,
	report_sink sink);

// "batch,name,seed,entry,code,second": a row for each code of each batch
// that was not read, in batch and entry order.
void report_unredeemed(const report_input &in, const std::vector<find_place> &places, const timestamp_window &w,
	report_sink sink);

// The most rows a spreadsheet holds, its header's among them.
constexpr std::size_t REPORT_SHEET_ROWS = 1 << 20;

// How -o writes its lines: as text, as CSV rows after a header row, or
// as JSON objects a line each.
enum report_style { REPORT_TEXT, REPORT_CSV, REPORT_JSON };

// "seed time shared offset" for each of n overlaps and each of its
// seed's seconds, or "seed,second,shared,offset" in style's form.
void report_overlaps(const overlap *overlaps, int n, const window_seconds &when, report_style style,
	report_sink sink);

// What a line or cell read is answered: its status, and where found
// its place (its batch's, else its lowest seed's), the index in when of
// its latest second and how many the window holds, its batch, and its
// other places; the codes a slip away where not found, and where its
// code was read first (a code's index among those read), if before.
enum report_answer_status {
	ANSWER_FOUND, ANSWER_OTHER_LIST, ANSWER_NOT_FOUND, ANSWER_INVALID, ANSWER_INCOMPLETE, ANSWER_EMPTY
};
struct report_answer {
	report_answer_status status;
	const find_place *place;
	std::uint32_t second, seconds;
	const batch *own;
	std::vector<const find_place *> others;
	std::vector<std::uint64_t> suggest;
	std::size_t first;
};

// A line or cell as read: its status; its key (a code's, or the least
// that starts so, of symbols symbols, where incomplete); its index among
// the codes read where it is a code; and where it is invalid, its text,
// for its slips (or null).
struct report_read {
	read_status status;
	std::uint64_t key;
	std::size_t symbols, code;
	const char *text;
	std::size_t length;
};

report_answer report_answer_of(const report_input &in, const std::vector<find_place> &places,
	const report_key_places &by_key, const window_seconds &when, const report_read &read);

// "found", "other list", "not found", "invalid", "incomplete" or "empty".
const char *report_answer_name(report_answer_status status);

// The spreadsheet's own text, as read with its form and records
// (report_sheet.cpp): each record as it was, padded to the widest record's width, and after its cells
// "status,seed,entry,second,seconds,batch,made,first_row,suggest,places"
// (under a header row named so where column is a name), in its
// separator, line ends and encoding; a record with nothing in it as it
// was. A code's place is its batch's, else its lowest seed's, the others
// in places as "SEED:ENTRY"; its second the latest in the window, and
// seconds how many it holds. Its rows are made on up to threads threads.
void report_sheet(const report_input &in, const std::vector<find_place> &places, const window_seconds &when,
	int threads, report_sink sink);

#endif
