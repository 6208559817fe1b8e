#include "read.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <iterator>
#include <memory>
#include <new>
#include <cstring>
#include <string>
#include <utility>

#include "csv.h"
#include "memory.h"
#include "pieces.h"
#include "platform.h"
#include "pool.h"
#include "sections.h"

namespace {

// The pieces' codes, problems and rows, from the source's line on,
// joined onto *r in order: the rows as a run of the text.
void join(std::vector<piece> *pieces, const piece_text &text, const read_source &source, std::uint32_t index,
	std::size_t line, read_result *r)
{
	std::size_t codes = 0;
	for (const piece &p : *pieces)
		codes += p.keys.size();
	read_run run{r->row_count, 0, index, text.end, 0, text.csv, text.separator, text.column, {}};
	memory_reserve(&r->keys, r->keys.size() + codes, text.threads);
	for (piece &p : *pieces) {
		for (piece_problem &problem : p.problems)
			r->problems.push_back({problem.kind, source, line + problem.row, 0, std::move(problem.echo)});
		for (const read_at &a : p.at)
			r->at.push_back({r->keys.size() + a.code, index, line + a.row});
		for (read_mark m : p.marks)
			run.marks.push_back({m.at, line + m.row, run.first + run.count + m.index, r->keys.size() + m.code});
		run.count += p.row_count;
		r->keys.insert(r->keys.end(), p.keys.begin(), p.keys.end());
		std::vector<std::uint64_t>().swap(p.keys);
		r->meant += p.meant;
		line += p.lines;
	}
	r->row_count += run.count;
	if (run.count > 0)
		r->runs.push_back(std::move(run));
}

// A row kept as it was read, the code-th code's or before it, at the end
// of the rows, in a run of kept rows.
void keep_row(read_result *r, const read_row &row, std::size_t code)
{
	if (r->runs.empty() || r->runs.back().end != nullptr)
		r->runs.push_back({r->row_count, 0, 0, nullptr, r->rows.size(), false, 0, 0, {}});
	read_run &run = r->runs.back();
	if (run.count++ % READ_MARK_EVERY == 0)
		run.marks.push_back({nullptr, row.row, r->row_count, code});
	r->row_count++;
	r->rows.push_back(row);
}

// An operand, read in *p, which is emptied first: one piece for all of
// them, as a caller's million codes would otherwise each make their own.
void read_operand(const std::vector<read_source> &sources, std::uint32_t source, std::size_t number,
	read_options options, piece *p, read_result *r)
{
	const read_source &from = sources[source];
	p->keys.clear();
	p->at.clear();
	p->problems.clear();
	p->meant = 0;
	std::vector<read_row> &row = p->kept;
	row.clear();
	p->rows = options.rows;
	p->stable = true;
	p->line = from.arg;
	p->out = &row;
	p->held = &r->held;
	std::uint64_t key;
	std::size_t symbols = 0;
	pieces_take(p, 0, from.arg, std::strlen(from.arg), from.cell, &key, &symbols);
	if (!p->keys.empty())
		r->at.push_back({r->keys.size(), source, number});
	r->keys.insert(r->keys.end(), p->keys.begin(), p->keys.end());
	r->meant += p->meant;
	for (piece_problem &problem : p->problems)
		r->problems.push_back({problem.kind, from, 0, 0, std::move(problem.echo)});
	std::int64_t t;
	if (!p->problems.empty() && !from.cell && platform_file_time(from.arg, &t))
		r->problems.push_back({PROBLEM_HINT, from, 0, 0,
			std::string(from.arg) + ": a file? each file needs its own -f (or -r)"});
	if (!row.empty()) {
		row[0].source = source;
		row[0].row = number;
		keep_row(r, row[0], r->keys.size() - (row[0].status == READ_CODE));
	}
}

void read_file(const std::vector<read_source> &sources, std::uint32_t source, read_options options,
	read_result *r)
{
	std::string data;
	int err;
	if (!sections_file(sources[source].arg, &data, options.threads, &err))
		r->problems.push_back({PROBLEM_FILE, sources[source], 0, err, {}});
	read_text(std::move(data), sources, source, options, r);
}

// An earlier source: its codes, and what kept it from being read; its
// lines that are no code were told when it was checked.
void read_earlier(const std::vector<read_source> &sources, std::uint32_t source, read_options options,
	read_result *r)
{
	options.rows = options.sheet = false;
	std::size_t problems = r->problems.size();
	read_file(sources, source, options, r);
	r->problems.erase(std::remove_if(r->problems.begin() + static_cast<std::ptrdiff_t>(problems), r->problems.end(),
		[](const read_problem &p) { return p.kind == PROBLEM_INVALID || p.kind == PROBLEM_INCOMPLETE; }),
		r->problems.end());
	r->before = r->keys.size();
	r->meant = 0;
}

// The cells from sources[first] to sources[last - 1], in shares on
// threads of their own, joined in order: a caller's million codes.
void read_cells(const std::vector<read_source> &sources, std::uint32_t first, std::uint32_t last,
	std::size_t number, read_options options, read_result *r)
{
	// A share takes about as long as waking a thread, at the least.
	constexpr std::size_t SHARE_MIN = 8192;
	std::size_t n = last - first, parts = pool_parts(n, options.threads, SHARE_MIN);
	std::vector<read_result> shares(parts);
	std::atomic<bool> short_of_memory{false};
	pool_ranges(n, parts, [&](std::size_t k, std::size_t begin, std::size_t end) {
		try {
			piece p{};
			read_result &share = shares[k];
			share.keys.reserve(end - begin);
			if (options.rows)
				share.rows.reserve(end - begin);
			for (std::size_t i = begin; i < end; i++)
				read_operand(sources, static_cast<std::uint32_t>(first + i), number + i, options, &p, &share);
		} catch (const std::bad_alloc &) {
			short_of_memory = true;
		}
	});
	if (short_of_memory)
		throw std::bad_alloc();
	for (read_result &share : shares) {
		std::size_t code = r->keys.size();
		for (const read_row &row : share.rows) {
			keep_row(r, row, code);
			code += row.status == READ_CODE;
		}
		std::vector<read_row>().swap(share.rows);
		for (read_at &at : share.at) {
			at.code += r->keys.size();
			r->at.push_back(at);
		}
		r->keys.insert(r->keys.end(), share.keys.begin(), share.keys.end());
		r->meant += share.meant;
		std::move(share.problems.begin(), share.problems.end(), std::back_inserter(r->problems));
		std::move(share.held.begin(), share.held.end(), std::back_inserter(r->held));
	}
}

// Whether a column by number is one that no row reaches, as a name that
// the header lacks is none.
bool reached_none(const std::vector<piece> &pieces, const char *column)
{
	std::size_t records = 0, reached = 0;
	for (const piece &p : pieces) {
		records += p.filled;
		reached += p.reached;
	}
	return sheet_column_number(column) > 0 && records > 0 && reached == 0;
}

}

void read_text(std::string given, const std::vector<read_source> &sources, std::uint32_t source,
	read_options options, read_result *r)
{
	const read_source &from = sources[source];
	// Where the text stays, if its rows are read again from it.
	auto home = std::make_unique<std::string>(std::move(given));
	std::string &data = *home;
	encoding_kind encoding = encoding_of(data);
	if (encoding == ENCODING_NONE) {
		r->problems.push_back({PROBLEM_BINARY, from, 0, 0, {}});
		return;
	}
	if (encoding_half(data, encoding))
		r->problems.push_back({PROBLEM_HALF, from, 0, 0, {}});
	r->texts++;
	r->marked += encoding != ENCODING_UTF8;
	encoding_decode(&data, encoding);
	const char *begin = data.data(), *end = data.data() + data.size();
	bool csv = options.column != nullptr;
	char separator = options.separator != 0 ? options.separator : csv_separator(begin, end);
	// The first record's cells, for a hint where the codes are not read.
	std::vector<std::string> first_cells = sheet_cells(begin, end, separator);
	sheet_form form{encoding, separator, 0, 0, 0, 0};
	if (csv && !data.empty()) {
		std::vector<std::string> cells;
		long column = sheet_find_column(options.column, &begin, end, separator, &cells);
		if (column < 0) {
			r->problems.push_back({PROBLEM_NO_COLUMN, from, 0, column == -2, sheet_listed(cells)});
			return;
		}
		form.column = static_cast<std::size_t>(column);
		form.header_end = static_cast<std::size_t>(begin - data.data());
		form.header_cells = form.header_end != 0 ? cells.size() : 0;
	}
	piece_text text{data.data(), end, csv, separator, form.column, options.threads, options.rows, options.sheet};
	std::vector<read_record> records;
	std::vector<piece> pieces = pieces_read(begin, text, &records);
	if (csv && reached_none(pieces, options.column)) {
		r->problems.push_back({PROBLEM_NO_COLUMN, from, 0, 0, std::to_string(first_cells.size())});
		return;
	}
	// The text is not needed now, but for its rows or to be written back.
	if (!options.sheet && !options.rows)
		std::string().swap(data);
	std::size_t problems_before = r->problems.size(), at_before = r->at.size();
	join(&pieces, text, from, source, 1 + (form.header_end != 0), r);
	if (r->records.empty())
		r->records.swap(records);
	else
		r->records.insert(r->records.end(), records.begin(), records.end());
	read_hint(from, source, first_cells, options.column, problems_before, at_before, r);
	if (options.sheet) {
		form.width = form.header_cells;
		for (const read_record &record : r->records)
			form.width = std::max<std::size_t>(form.width, record.cells);
		r->form = form;
		r->text = options.rows ? data : std::move(data);
	}
	if (options.rows)
		r->held.push_back(std::move(home));
}

read_result read_codes(const std::vector<read_source> &sources, read_options options)
{
	read_result r{};
	std::size_t operands = 0;
	piece operand{};
	// A caller's million codes each a source: their room taken once.
	auto given = static_cast<std::size_t>(std::count_if(sources.begin(), sources.end(),
		[](const read_source &s) { return !s.file; }));
	r.keys.reserve(given);
	r.at.reserve(given);
	if (options.rows)
		r.rows.reserve(given);
	for (std::uint32_t i = 0; i < sources.size(); i++) {
		if (i < options.earlier) {
			read_earlier(sources, i, options, &r);
			continue;
		}
		std::uint32_t cells = i;
		while (cells < sources.size() && sources[cells].cell)
			cells++;
		if (cells > i) {
			read_cells(sources, i, cells, operands + 1, options, &r);
			operands += cells - i;
			i = cells - 1;
		} else if (sources[i].file) {
			read_file(sources, i, options, &r);
		} else {
			read_operand(sources, i, ++operands, options, &operand, &r);
		}
	}
	return r;
}

std::size_t read_rows(const read_result &r, std::size_t first, std::size_t count, std::vector<read_row> *out,
	std::vector<std::unique_ptr<std::string>> *held)
{
	out->clear();
	held->clear();
	std::size_t code = SIZE_MAX;
	count = std::min(count, r.row_count - std::min(first, r.row_count));
	while (out->size() < count) {
		std::size_t at = first + out->size();
		const read_run &u = *(std::upper_bound(r.runs.begin(), r.runs.end(), at,
			[](std::size_t i, const read_run &run) { return i < run.first; }) - 1);
		const read_mark &m = *(std::upper_bound(u.marks.begin(), u.marks.end(), at,
			[](std::size_t i, const read_mark &k) { return i < k.index; }) - 1);
		std::size_t skip = at - m.index, want = std::min(count - out->size(), u.first + u.count - at);
		std::size_t from = out->size();
		if (u.end == nullptr) {
			auto kept = r.rows.begin() + static_cast<std::ptrdiff_t>(u.kept + (m.index - u.first));
			out->insert(out->end(), kept, kept + static_cast<std::ptrdiff_t>(skip + want));
		} else {
			pieces_again(u, m, skip + want, out, held);
		}
		std::size_t c = m.code;
		for (std::size_t i = from; i < from + skip; i++)
			c += (*out)[i].status == READ_CODE;
		out->erase(out->begin() + static_cast<std::ptrdiff_t>(from),
			out->begin() + static_cast<std::ptrdiff_t>(from + skip));
		if (code == SIZE_MAX)
			code = c;
		// Each run gives the rows it counted: this keeps a fault from looping.
		if (out->size() == from)
			break;
	}
	return code;
}

void read_where(const read_result &r, std::size_t code, std::uint32_t *source, std::size_t *row)
{
	auto mark = std::upper_bound(r.at.begin(), r.at.end(), code,
			    [](std::size_t c, const read_at &a) { return c < a.code; }) - 1;
	*source = mark->source;
	*row = mark->row + (code - mark->code);
}
