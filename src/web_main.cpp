// The page's entry: the list maker and the finder, called from its
// worker through WebAssembly. Each call returns text that lives until the
// next call.
#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "csv.h"
#include "diag.h"
#include "find.h"
#include "finder.h"
#include "json.h"
#include "list.h"
#include "overlap.h"
#include "pool.h"
#include "batch.h"
#include "read.h"
#include "report.h"
#include "sheet.h"
#include "timestamp.h"
#include "window.h"

const char diag_program[] = "randlist";

static_assert(sizeof(find_place) == 8, "the page's PLACE_SIZE");

// The worker posts a step's progress to the page every 50 ms at most: a
// message for each of a search's thousands of small tasks took longer
// than the search.
EM_JS(void, web_progress, (int done, int tasks), {
	var now = performance.now();
	if (now - (Module.progressPosted || 0) >= 50) {
		Module.progressPosted = now;
		postMessage({ progress: done / tasks });
	}
});

namespace {

std::string answer;
// web_table's, which reads the answer.
std::string table;
char list[LIST_SIZE];

// The report's sink: the answer the call returns.
void put_answer(const char *data, std::size_t size)
{
	answer.append(data, size);
}

// A search between its calls, and what it was asked.
std::string search_name, search_column, search_text;
finder_request request;
finder_search search;

// The shop's batches, as web_batch was given them, and those given
// since the last web_batches_done.
batch_set batches;
std::vector<batch> batches_read;

// The answer's summary: see web_answer.
constexpr std::size_t WEB_SHOWN = 1000;
struct web_summary {
	report_counts counts;
	std::size_t shown_bytes; // of the header and the first WEB_SHOWN rows
	bool csv;                // rows for a spreadsheet, not why there are none
};
web_summary summary;
std::string summary_text;

// The rows of each kind, and the bytes of the first WEB_SHOWN rows.
void count_rows(const report_counts &n)
{
	summary.counts = n;
	// The header and WEB_SHOWN rows, read as the page reads them.
	const char *begin = answer.data(), *at = begin;
	csv_text t{begin + answer.size(), ',', nullptr};
	for (std::size_t records = 0; at < t.end && records <= WEB_SHOWN; records++)
		at = csv_next(&t, at);
	summary.shown_bytes = static_cast<std::size_t>(at - begin);
}

overlap overlaps[OVERLAP_MAX];

// The seconds of the window from start (none where it is NaN) to end,
// shown in the browser's zone where zoned is set.
timestamp_window window(double start, double end, bool zoned = false)
{
	bool has_start = !std::isnan(start);
	return {has_start, has_start ? static_cast<std::int64_t>(start) : 0, static_cast<std::int64_t>(end), false, zoned};
}

}

extern "C" {

// The second that text names, as randlist-find reads a time (local time
// being the browser's zone), or NaN for none; a date alone as date asks
// (0 none, 1 its first second, 2 its last: a window's ends).
double web_second(const char *text, int date)
{
	std::int64_t t;
	return timestamp_parse(text, &t, static_cast<timestamp_date>(date)) ? static_cast<double>(t) : std::nan("");
}

// The list that randlist writes in the clock second given, with LF line
// ends, or CR LF where crlf is set, as on Windows.
const char *web_list(double second, int crlf)
{
	list_make(list, static_cast<std::uint16_t>(static_cast<std::int64_t>(second)));
	answer.clear();
	for (char c : list) {
		if (c == '\n' && crlf)
			answer += '\r';
		answer += c;
	}
	return answer.c_str();
}

// The lists that share codes with the list of second, as randlist-find
// -F csv -b end -o second writes them.
const char *web_overlaps(double second, double end)
{
	int n = overlap_find(static_cast<std::uint16_t>(static_cast<std::int64_t>(second)), overlaps);
	window_seconds when = window_keep_overlaps(overlaps, &n, window(std::nan(""), end));
	answer.clear();
	report_overlaps(overlaps, n, when, REPORT_CSV, put_answer);
	return answer.c_str();
}

// The cells of the first row of size bytes of CSV text, as the column's
// name is matched, as a JSON array of strings: a cell may hold a line end.
const char *web_header(const char *text, int size)
{
	answer = "[";
	for (const std::string &cell : sheet_header(std::string(text, static_cast<std::size_t>(size)), 0)) {
		if (answer.size() > 1)
			answer += ',';
		json_string(&answer, cell.data(), cell.size());
	}
	answer += ']';
	return answer.c_str();
}

// The cells of the records in size bytes of the module's own CSV text,
// as a JSON array of arrays of strings: the page reads the rows it shows
// through the module's reader, as the command line reads a spreadsheet.
// The search's answer, where answer is set, is in the separator it was
// asked for, after the byte-order mark its file had.
const char *web_table(const char *text, int size, int answer)
{
	table = "[";
	const char *at = text;
	csv_text t{text + size, answer && request.separator != 0 ? request.separator : ',', nullptr};
	if (answer && size >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0)
		at += 3;
	std::vector<std::string> cells;
	bool unclosed;
	while (at < t.end) {
		at = csv_record(&t, at, &cells, &unclosed);
		table += table.size() > 1 ? ",[" : "[";
		for (std::size_t i = 0; i < cells.size(); i++) {
			if (i > 0)
				table += ',';
			json_string(&table, cells[i].data(), cells[i].size());
		}
		table += ']';
	}
	table += ']';
	return table.c_str();
}

// A search runs in three calls, so that its pass can be split among
// workers, each a module of its own: web_read in one, web_search in each
// (given the first's keys), web_report in the first (given the places,
// joined in order).

// Reads the codes in size bytes of text, as the file name holds them
// ("-" being pasted text), from a CSV column where column is not empty,
// its cells parted by separator (0 to find it, as -d), and keeps them.
// Returns how many distinct codes there are, or -1 where the header has
// no such column.
int web_read(const char *text, int size, const char *name, const char *column, int separator)
{
	pool_on_progress(web_progress);
	search_name = name;
	search_column = column;
	search_text.assign(text, static_cast<std::size_t>(size));
	bool csv = *column != '\0';
	request = {{{search_name.c_str(), true, false}}, 0, &search_text, csv ? search_column.c_str() : nullptr,
		csv ? static_cast<char>(separator) : '\0', &batches, {}, 1, finder_format_named("csv"), nullptr, false, put_answer, nullptr};
	if (!finder_read(request, &search))
		return -1;
	return static_cast<int>(search.keys.keys.size());
}

// The keys web_read kept, sorted.
const std::uint64_t *web_keys()
{
	return search.keys.keys.data();
}

// Room for n keys of another worker's web_read, for web_search.
std::uint64_t *web_keys_room(int n)
{
	pool_on_progress(web_progress);
	search.keys.keys.assign(static_cast<std::size_t>(n), 0);
	return search.keys.keys.data();
}

// Whether a search of this many codes is split among the workers
// (solving or the pass) or done in one (solving, quicker for a few codes).
int web_splits(int codes)
{
	return finder_splits(static_cast<std::size_t>(codes));
}

// Searches for the keys kept in the part-th of parts shares of the keys
// (solving) or of the seeds (the pass), or all at once where parts is 1.
// Returns the number of places.
int web_search(int part, int parts)
{
	search.places.clear();
	finder_find_part(search, part, parts, &search.places);
	return static_cast<int>(search.places.size());
}

// The places web_search found.
const find_place *web_places()
{
	return search.places.data();
}

// Room for the n places of every part, for web_report.
find_place *web_places_room(int n)
{
	search.places.assign(static_cast<std::size_t>(n), find_place{});
	return search.places.data();
}

// The answer, as randlist-find -F csv writes it, each place shown for
// the seconds from start to end, or the latest at or before end where
// start is NaN; or, as the command line says it, why the text has none:
// "no column 'NAME'" where its header has no such column, "no column N"
// where no row reaches column N, or that it is no text. web_answer tells
// its size, the rows of each kind, and which of the two it is.
const char *web_report(double start, double end, int zoned)
{
	answer.clear();
	summary = {};
	for (const read_problem &p : search.input.problems)
		if (report_ends_rows(p))
			return (answer = report_why(p, search_column.c_str())).c_str();
	summary.csv = true;
	request.window = window(start, end, zoned != 0);
	finder_found(&search);
	finder_write(&search, request.format);
	count_rows(search.outcome.counts);
	return answer.c_str();
}

// The last answer's spreadsheet, as randlist-find -F sheet writes it:
// its records as they were, the answer's cells after each; its size in
// web_sheet_size.
const char *web_sheet()
{
	answer.clear();
	finder_write(&search, finder_format_named("sheet"));
	return answer.data();
}

// The last answer's batch codes that no row read, as randlist-find -F
// unredeemed writes them; its size in web_sheet_size.
const char *web_unredeemed()
{
	answer.clear();
	finder_write(&search, finder_format_named("unredeemed"));
	return answer.data();
}

int web_sheet_size()
{
	return static_cast<int>(answer.size());
}

// Forgets the batches given.
void web_batches_clear()
{
	batches = {};
	batches_read.clear();
}

// Takes size bytes of a file named name as one of the shop's batches,
// its second from its time where mtime (Unix seconds) is not NaN: "" if
// it is one, else why not, as the command line says it. The batches are
// the shop's once web_batches_done has taken them all.
const char *web_batch(const char *bytes, int size, const char *name, double mtime)
{
	batch b;
	bool timed = !std::isnan(mtime);
	answer.clear();
	if (batch_of_bytes(std::string(bytes, static_cast<std::size_t>(size)), name, timed,
		    timed ? static_cast<std::int64_t>(std::floor(mtime)) : 0, false, nullptr, &b, &answer))
		batches_read.push_back(b);
	return answer.c_str();
}

// The batches taken, each list's copies one batch with it, as the
// command line takes them: what it says of the copies, or "".
const char *web_batches_done()
{
	answer.clear();
	std::string copies, why;
	for (const batch &b : batch_one_a_list(batches_read, &copies))
		batch_add(&batches, b, &why);
	batch_sort(&batches);
	batches_read.clear();
	answer = copies;
	return answer.c_str();
}

// The answer's summary as a JSON object: its size, its rows found, of
// another list than the batches, not found, invalid and incomplete, its rows in
// all, the bytes of its header and first WEB_SHOWN rows, which the page
// shows, and whether it is rows for a spreadsheet, not why there are none.
const char *web_answer()
{
	const report_counts &n = summary.counts;
	summary_text = "{\"size\":" + std::to_string(answer.size()) + ",\"found\":" + std::to_string(n.found) +
		",\"other\":" + std::to_string(n.other) + ",\"missing\":" + std::to_string(n.missing) +
		",\"invalid\":" + std::to_string(n.invalid) + ",\"incomplete\":" + std::to_string(n.incomplete) +
		",\"rows\":" + std::to_string(n.rows) +
		",\"shownBytes\":" + std::to_string(summary.shown_bytes) + ",\"csv\":" + (summary.csv ? "true" : "false") + "}";
	return summary_text.c_str();
}

}
