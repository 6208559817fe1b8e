// The page's entry: the list maker and the finder, called from its
// worker through WebAssembly. Each call returns text that lives until the
// next call.
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "diag.h"
#include "find.h"
#include "list.h"
#include "read.h"
#include "report.h"
#include "timestamp.h"

const char diag_program[] = "randlist";

namespace {

std::string answer;
char list[LIST_SIZE];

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

// Where the codes in size bytes of text lie, as rows for spreadsheets
// (randlist-find -F csv); the text is read as the file name holds them,
// "-" being pasted text, and each second is the latest at or before now.
// Empty where the text holds no code.
const char *web_find(const char *text, int size, const char *name, double now)
{
	list_init();
	std::vector<read_source> sources = {{name, true}};
	read_result r{};
	read_text(std::string(text, static_cast<std::size_t>(size)), sources, 0, {1, nullptr, 0, true}, &r);
	answer.clear();
	if (r.meant == 0)
		return answer.c_str();
	find_keys keys = find_unique(&r.keys, 1);
	std::vector<find_place> places;
	find_choose(keys.keys.size())->search(keys.keys, 1, &places);
	std::vector<std::uint16_t> seeds;
	for (const find_place &p : places)
		if (seeds.empty() || seeds.back() != p.seed)
			seeds.push_back(p.seed);
	report_seconds when = report_seconds_of(std::move(seeds), {false, 0, static_cast<std::int64_t>(now), false}, 1);
	report_rows(r.rows, sources, keys, places, when, 1, &answer);
	return answer.c_str();
}

}
