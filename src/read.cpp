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

#include "code.h"
#include "csv.h"
#include "memory.h"
#include "platform.h"
#include "pool.h"
#include "sections.h"
#include "shape.h"

namespace {

// A line or cell of a piece that was no code, or a record whose quote
// was never closed: its row in the piece, and its text echoed.
struct piece_problem {
	std::size_t row;
	read_problem_kind kind;
	std::string echo;
};

// What a piece of text held: the codes' keys, the lines or cells that
// were no code (row in the piece, echoed), the rows and records where
// they are kept, and how many lines or records it had.
struct piece {
	const char *begin, *end; // its records start from begin, before end
	const char *stop;        // where its last record ended
	std::vector<std::uint64_t> keys;
	std::vector<read_at> at; // by the piece's code and row
	std::size_t last_row;    // the last code's
	std::vector<piece_problem> problems;
	read_row *rows;          // where its rows are written, in room for a line's each; null for none
	std::size_t written;     // rows
	bool stable;             // whether its lines stay where they are read, for its rows to show
	std::vector<std::unique_ptr<std::string>> held; // the texts of its rows that are not
	std::vector<read_record> records;
	std::size_t lines;
	std::size_t meant;
	std::size_t filled, reached; // records with something in them, and those that reach the column
};

// What the pieces of a text are read with.
struct piece_text {
	const char *begin, *end; // the decoded text, whole
	bool csv;
	char separator;
	std::size_t column;
	read_options options;
};

// Room that never moves for a text a row shows where the text read does
// not stay: a cell's, unquoted, or a line's cut. Blocks are never grown.
const char *hold(piece *p, const char *s, std::size_t n)
{
	constexpr std::size_t BLOCK = 1 << 16;
	if (p->held.empty() || p->held.back()->capacity() - p->held.back()->size() < n) {
		p->held.push_back(std::make_unique<std::string>());
		p->held.back()->reserve(std::max(BLOCK, n));
	}
	std::string &block = *p->held.back();
	const char *at = block.data() + block.size();
	block.append(s, n);
	return at;
}

static_assert(SHAPE_TEXT_MAX + 3 <= UINT16_MAX, "a row's text outgrew its length");

// A row of the piece, its text shown as read: where the text stays and is
// not cut, the text itself.
void put_row(piece *p, std::size_t row, read_status status, std::uint64_t key, const char *text, std::size_t n)
{
	const char *shown = text;
	if (n > SHAPE_TEXT_MAX) {
		std::string cut = shape_shown(text, n);
		shown = hold(p, cut.data(), cut.size());
		n = cut.size();
	} else if (!p->stable) {
		shown = hold(p, text, n);
	}
	p->rows[p->written++] = {key, row, shown, 0, static_cast<std::uint16_t>(n), status};
}

// Takes a line or a cell, row of its piece, and says what it is, its key
// in *key and, for a code's first symbols, how many in *symbols. A blank
// line, a list's count or a batch's "# made" line is no row; a blank cell
// is an empty one.
read_status take(piece *p, std::size_t row, const char *s, std::size_t n, bool cell, std::uint64_t *key_out,
	std::size_t *symbols)
{
	const char *text = s;
	std::size_t length = n;
	*key_out = CODE_NONE;
	shape_trim(&s, &n);
	const char *made;
	std::size_t made_n;
	read_status status;
	std::uint64_t key = CODE_NONE;
	if (n == 0 && cell) {
		status = READ_EMPTY;
	} else if (n == 0 || (!cell && (shape_count(s, n) || (*s == '#' && shape_made(s, n, &made, &made_n))))) {
		return READ_EMPTY;
	} else {
		p->meant++;
		key = shape_key(s, n);
		status = key == CODE_NONE ? READ_INVALID : READ_CODE;
		if (status == READ_CODE) {
			if (p->keys.empty() || row != p->last_row + 1)
				p->at.push_back({p->keys.size(), 0, row});
			p->last_row = row;
			p->keys.push_back(key);
		} else if ((*symbols = shape_prefix(s, n, &key)) != 0) {
			status = READ_INCOMPLETE;
			p->problems.push_back({row, PROBLEM_INCOMPLETE, shape_echo(s, n)});
		} else {
			p->problems.push_back({row, PROBLEM_INVALID, shape_echo(s, n)});
		}
	}
	if (p->rows != nullptr) {
		// A line as read, but for the CR of its CR LF.
		if (!cell && length > 0 && text[length - 1] == '\r')
			length--;
		put_row(p, row, status, key, text, length);
	}
	*key_out = key;
	return status;
}

void parse_lines(piece *p)
{
	// A code's line takes LINE_LENGTH bytes and a newline at the least.
	p->keys.reserve(static_cast<std::size_t>(p->end - p->begin) / (LINE_LENGTH + 1) + 1);
	std::size_t line = 0;
	for (const char *s = p->begin; s < p->end; line++) {
		auto nl = static_cast<const char *>(std::memchr(s, '\n', static_cast<std::size_t>(p->end - s)));
		const char *end = nl ? nl : p->end;
		std::uint64_t key;
		std::size_t symbols = 0;
		take(p, line, s, static_cast<std::size_t>(end - s), false, &key, &symbols);
		s = end + 1;
	}
	p->stop = p->end;
	p->lines = line;
}

// A record whose quoted cell was never closed: no code, whatever the
// rest of its line holds.
read_status take_unclosed(piece *p, std::size_t row, const std::string &cell)
{
	p->meant++;
	p->problems.push_back({row, PROBLEM_QUOTE, {}});
	if (p->rows != nullptr)
		put_row(p, row, READ_INVALID, CODE_NONE, cell.data(), cell.size());
	return READ_INVALID;
}

// The cells of the column of every record that starts in the piece; a
// record with nothing in it at all is no row.
void parse_records(piece *p, const piece_text &text)
{
	csv_text t{text.end, text.separator, nullptr};
	std::string cell;
	std::size_t record = 0;
	const char *s = p->begin;
	for (; s < p->end; record++) {
		const char *start = s;
		bool has, unclosed;
		std::size_t cells = 0;
		s = csv_cell(&t, s, text.column, &cell, &has, &unclosed, &cells);
		std::size_t n = static_cast<std::size_t>(s - start);
		if (n == 0 || (n == 1 && *start == '\n') || (n == 2 && start[0] == '\r' && start[1] == '\n'))
			continue;
		p->filled++;
		p->reached += has;
		if (!has)
			cell.clear();
		std::uint64_t key = CODE_NONE;
		std::size_t symbols = 0;
		read_status status = unclosed ? take_unclosed(p, record, cell) :
			take(p, record, cell.data(), cell.size(), true, &key, &symbols);
		if (text.options.sheet)
			p->records.push_back({static_cast<std::size_t>(start - text.begin),
				static_cast<std::size_t>(s - text.begin), key, static_cast<std::uint32_t>(cells), status,
				static_cast<std::uint8_t>(symbols), unclosed});
	}
	p->stop = std::max(s, p->begin);
	p->lines = record;
}

void parse(piece *p, const piece_text &text)
{
	if (text.csv)
		parse_records(p, text);
	else
		parse_lines(p);
}

// The text from begin to end cut into a piece for each thread, each
// from the start of a line; one piece for a small text.
std::vector<piece> cut(const char *begin, const char *end, int threads)
{
	constexpr std::size_t PIECE_MIN = 1 << 20;
	auto size = static_cast<std::size_t>(end - begin);
	std::size_t n = pool_parts(size + PIECE_MIN, threads, PIECE_MIN);
	std::vector<piece> pieces(n);
	const char *from = begin;
	for (std::size_t i = 0; i < n; i++) {
		pieces[i].begin = from;
		const char *to = end;
		if (i + 1 < n) {
			const char *at = std::max(from, begin + pool_share(size, i + 1, n));
			auto nl = static_cast<const char *>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
			to = nl ? nl + 1 : end;
		}
		pieces[i].end = from = to;
	}
	return pieces;
}

// A record may run on past its piece's end, where a quoted cell holds a
// line end: the piece after it is then read again from where its first
// record truly starts. The pieces' records are then a reading's from
// the start, whichever the cuts.
void mend_cuts(std::vector<piece> *pieces, const piece_text &text)
{
	for (std::size_t i = 1; i < pieces->size(); i++) {
		piece &before = (*pieces)[i - 1], &p = (*pieces)[i];
		if (before.stop == p.begin)
			continue;
		piece again{};
		again.begin = std::min(before.stop, p.end);
		again.end = p.end;
		again.rows = p.rows;
		again.stable = p.stable;
		parse_records(&again, text);
		again.stop = std::max(again.stop, before.stop);
		p = std::move(again);
	}
}

// Room at the end of r->rows for each piece's rows, a line's each at the
// most, which each writes in place: a million rows are never held twice.
void make_room(std::vector<piece> *pieces, bool stable, int threads, read_result *r)
{
	pool_run(threads, static_cast<int>(pieces->size()), [&](int i) {
		piece &p = (*pieces)[static_cast<std::size_t>(i)];
		p.written = static_cast<std::size_t>(std::count(p.begin, p.end, '\n')) + 1;
	});
	std::size_t room = r->rows.size();
	for (const piece &p : *pieces)
		room += p.written;
	memory_resize(&r->rows, room, {}, threads);
	room = r->rows.size();
	for (auto p = pieces->rbegin(); p != pieces->rend(); ++p) {
		room -= p->written;
		p->rows = r->rows.data() + room;
		p->written = 0;
		p->stable = stable;
	}
}

// The pieces of the text from begin, each parsed on a thread.
std::vector<piece> parse_pieces(const char *begin, const piece_text &text, read_result *r)
{
	std::vector<piece> pieces = cut(begin, text.end, text.options.threads);
	if (text.options.rows)
		make_room(&pieces, !text.csv, text.options.threads, r);
	pool_run(text.options.threads, static_cast<int>(pieces.size()), [&](int i) {
		// Parsed on the thread's own, as the pieces share lines of cache.
		piece p = std::move(pieces[static_cast<std::size_t>(i)]);
		parse(&p, text);
		pieces[static_cast<std::size_t>(i)] = std::move(p);
	});
	if (text.csv)
		mend_cuts(&pieces, text);
	return pieces;
}

// The pieces' codes, problems, rows and records, from the source's
// line on, joined onto *r in order.
void join(std::vector<piece> *pieces, const read_source &source, std::uint32_t index, std::size_t line,
	read_options options, read_result *r)
{
	std::size_t codes = 0, records = 0;
	for (const piece &p : *pieces) {
		codes += p.keys.size();
		records += p.records.size();
	}
	// The rows were written in their room, each piece's where it has only
	// to move down onto the one's before.
	read_row *rows = options.rows ? (*pieces)[0].rows : nullptr;
	memory_reserve(&r->keys, r->keys.size() + codes, options.threads);
	memory_reserve(&r->records, r->records.size() + records, options.threads);
	for (piece &p : *pieces) {
		for (piece_problem &problem : p.problems)
			r->problems.push_back({problem.kind, source, line + problem.row, 0, std::move(problem.echo)});
		for (const read_at &a : p.at)
			r->at.push_back({r->keys.size() + a.code, index, line + a.row});
		r->keys.insert(r->keys.end(), p.keys.begin(), p.keys.end());
		std::vector<std::uint64_t>().swap(p.keys);
		for (std::size_t i = 0; i < p.written; i++) {
			read_row row = p.rows[i];
			row.source = index;
			row.row += line;
			*rows++ = row;
		}
		std::move(p.held.begin(), p.held.end(), std::back_inserter(r->held));
		r->records.insert(r->records.end(), p.records.begin(), p.records.end());
		std::vector<read_record>().swap(p.records);
		r->meant += p.meant;
		line += p.lines;
	}
	if (options.rows)
		r->rows.resize(static_cast<std::size_t>(rows - r->rows.data()));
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
	read_row row;
	p->rows = options.rows ? &row : nullptr;
	p->written = 0;
	p->stable = true;
	std::uint64_t key;
	std::size_t symbols = 0;
	take(p, 0, from.arg, std::strlen(from.arg), from.cell, &key, &symbols);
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
	if (p->written > 0) {
		row.source = source;
		row.row = number;
		r->rows.push_back(row);
	}
	std::move(p->held.begin(), p->held.end(), std::back_inserter(r->held));
	p->held.clear();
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
		for (read_at &at : share.at) {
			at.code += r->keys.size();
			r->at.push_back(at);
		}
		r->keys.insert(r->keys.end(), share.keys.begin(), share.keys.end());
		r->meant += share.meant;
		std::move(share.problems.begin(), share.problems.end(), std::back_inserter(r->problems));
		r->rows.insert(r->rows.end(), share.rows.begin(), share.rows.end());
		std::vector<read_row>().swap(share.rows);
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
	// Where the text stays, if its rows show its lines.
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
	std::size_t rows = r->rows.size();
	std::vector<piece> pieces = parse_pieces(begin, {data.data(), end, csv, separator, form.column, options}, r);
	if (csv && reached_none(pieces, options.column)) {
		r->rows.resize(rows);
		r->problems.push_back({PROBLEM_NO_COLUMN, from, 0, 0, std::to_string(first_cells.size())});
		return;
	}
	// The text is not needed now, but for its rows to show or to be written back.
	bool shown = options.rows && !csv;
	if (!options.sheet && !shown)
		std::string().swap(data);
	std::size_t problems_before = r->problems.size(), at_before = r->at.size();
	join(&pieces, from, source, 1 + (form.header_end != 0), options, r);
	read_hint(from, source, first_cells, options.column, problems_before, at_before, r);
	if (options.sheet) {
		form.width = form.header_cells;
		for (const read_record &record : r->records)
			form.width = std::max<std::size_t>(form.width, record.cells);
		r->form = form;
		r->text = shown ? data : std::move(data);
	}
	if (shown)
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

void read_where(const read_result &r, std::size_t code, std::uint32_t *source, std::size_t *row)
{
	auto mark = std::upper_bound(r.at.begin(), r.at.end(), code,
			    [](std::size_t c, const read_at &a) { return c < a.code; }) - 1;
	*source = mark->source;
	*row = mark->row + (code - mark->code);
}
