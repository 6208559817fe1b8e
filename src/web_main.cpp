// The page's entry: the list maker and the finder, called from its
// worker through WebAssembly. Each call returns text that lives until the
// next call.
#include <emscripten.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "diag.h"
#include "find.h"
#include "list.h"
#include "overlap.h"
#include "platform.h"
#include "read.h"
#include "report.h"
#include "timestamp.h"

const char diag_program[] = "randlist";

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
char list[LIST_SIZE];
overlap overlaps[OVERLAP_MAX];

// The seconds of the window from start (none where it is NaN) to end.
timestamp_window window(double start, double end)
{
	bool has_start = !std::isnan(start);
	return {has_start, has_start ? static_cast<std::int64_t>(start) : 0, static_cast<std::int64_t>(end), false};
}

}

extern "C" {

// The second that text names, as randlist-find reads a time (local time
// being the browser's zone), or NaN for none.
double web_second(const char *text)
{
	std::int64_t t;
	return timestamp_parse(text, &t) ? static_cast<double>(t) : std::nan("");
}

// The list that randlist writes in the clock second given, with LF line
// ends, or CR LF where crlf is set, as on Windows.
const char *web_list(double second, int crlf)
{
	list_init();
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
	report_seconds when = report_seconds_of(overlaps, &n, window(std::nan(""), end));
	answer.clear();
	report_overlaps(overlaps, n, when, true, &answer);
	return answer.c_str();
}

// The cells of the first row of size bytes of CSV text, a line each.
const char *web_header(const char *text, int size)
{
	answer.clear();
	for (const std::string &cell : read_header(std::string(text, static_cast<std::size_t>(size)), 0))
		answer += cell + '\n';
	return answer.c_str();
}

// Where the codes in size bytes of text lie, as randlist-find -F csv
// writes it: the text is read as the file name holds them ("-" being
// pasted text), from a CSV column where column is not empty, and each
// place shown for the seconds from start to end, or the latest at or
// before end where start is NaN. Empty where the text holds no code, and
// "no column 'NAME'" where its header has no such column.
const char *web_find(const char *text, int size, const char *name, const char *column, double start, double end)
{
	list_init();
	platform_on_progress(web_progress);
	std::vector<read_source> sources = {{name, true}};
	read_result r{};
	read_text(std::string(text, static_cast<std::size_t>(size)), sources, 0,
		{1, *column != '\0' ? column : nullptr, 0, true}, &r);
	answer.clear();
	for (const read_problem &p : r.problems)
		if (p.kind == PROBLEM_NO_COLUMN)
			return (answer = std::string("no column '") + column + "'").c_str();
	if (r.meant == 0 && r.rows.empty())
		return answer.c_str();
	std::vector<std::uint32_t> of_read;
	find_keys keys = find_unique(&r.keys, 1, &of_read);
	std::vector<find_place> places;
	if (!keys.keys.empty())
		find_choose(keys.keys.size())->search(keys.keys, 1, &places);
	report_seconds when = report_seconds_of(&places, window(start, end), 1);
	report_rows(r.rows, sources, keys, of_read, places, when, 1, &answer);
	return answer.c_str();
}

}
