// A search a line at a time: each line of a till's or a script's input
// answered as soon as it is read, the batches read once for all.
#include "finder.h"

#include <cstring>
#include <utility>

#include "csv.h"
#include "lines.h"
#include "sheet.h"

namespace {

// The header's column, as a number, where the request names it; false,
// said on err, where the header has none.
bool take_header(finder_lines *l, const std::string &line)
{
	const finder_request &r = *l->request;
	const char *text = line.data(), *end = line.data() + line.size();
	char separator = r.separator != 0 ? r.separator : csv_separator(text, end);
	std::vector<std::string> cells;
	long column = sheet_find_column(r.column, &text, end, separator, &cells);
	if (column < 0) {
		read_problem p{PROBLEM_NO_COLUMN, r.sources[0], 0, column == -2, sheet_listed(cells)};
		report_problems({p}, r.column, r.format->rows, finder_batches(r), nullptr, r.err);
		l->outcome.trouble = true;
		return false;
	}
	l->column = std::to_string(column + 1);
	return true;
}

// The line's rows, problems and marks are its own row's.
void number(read_result *in, std::size_t row)
{
	for (read_row &r : in->rows)
		r.row = row;
	for (read_run &run : in->runs)
		for (read_mark &m : run.marks)
			m.row = row;
	for (read_problem &p : in->problems)
		p.row = p.row != 0 ? row : 0;
	for (read_at &a : in->at)
		a.row = row;
}

// A code read on an earlier line, told as the end of a run tells repeats.
void repeats(finder_lines *l, const finder_search &s)
{
	const finder_request &r = *l->request;
	for (std::uint64_t key : s.keys.keys) {
		auto first = l->seen.find(key);
		if (first == l->seen.end()) {
			l->seen.emplace(key, l->row);
			l->times[key] = 1;
			continue;
		}
		std::size_t times = ++l->times[key];
		if (r.err == nullptr || !r.format->streams)
			continue;
		std::string line, code;
		lines_put_code(&code, key);
		report_say(&line, code + ": read " + std::to_string(times) + " times (first " + r.sources[0].arg + ":" +
			std::to_string(first->second) + ")");
		r.err(line.data(), line.size());
	}
}

}

void finder_lines_start(const finder_request &r, finder_lines *l)
{
	*l = {};
	l->request = &r;
}

bool finder_line(finder_lines *l, const std::string &line)
{
	const finder_request &r = *l->request;
	l->row++;
	if (r.column != nullptr && l->column.empty()) {
		if (!take_header(l, line))
			return false;
		// A column by number has no header: its first line is a row too.
		if (sheet_column_number(r.column) <= 0)
			return true;
	}
	std::string text = line + "\n";
	finder_request one = r;
	one.bytes = &text;
	one.column = r.column != nullptr ? l->column.c_str() : nullptr;
	one.err = nullptr;
	finder_search s;
	bool whole = finder_read(one, &s);
	number(&s.input, l->row);
	report_problems(s.input.problems, one.column, r.format->rows, finder_batches(r), nullptr, r.err);
	l->outcome.trouble |= s.outcome.trouble;
	if (!whole)
		return true;
	one.err = r.err;
	s.seen = &l->seen;
	s.headless = l->outcome.written;
	finder_answer(&s);
	repeats(l, s);
	// A blank line is no code not found; an input of none has none found.
	if (s.input.meant > 0)
		l->outcome.missing |= s.outcome.missing;
	l->meant += s.input.meant;
	l->outcome.written = true;
	return true;
}

finder_outcome finder_lines_end(finder_lines *l)
{
	l->outcome.missing |= l->meant == 0;
	return l->outcome;
}
