#include "read.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <utility>

#include "code.h"
#include "csv.h"
#include "memory.h"
#include "platform.h"
#include "pool.h"

namespace {

constexpr unsigned char CTRL_Z = 0x1A; // DOS's end of a text file

bool is_blank(char c)
{
	return c == ' ' || c == '\t';
}

// The line with its blanks, and a CR before the LF, gone.
void trim(const char **s, std::size_t *n)
{
	while (*n > 0 && (is_blank((*s)[*n - 1]) || (*s)[*n - 1] == '\r'))
		--*n;
	while (*n > 0 && is_blank(**s)) {
		++*s;
		--*n;
	}
}

// The line as it can be shown on one terminal line: control characters,
// backslashes and bytes from 80h up escaped, and cut if long.
std::string echo(const char *s, std::size_t n)
{
	std::string out;
	for (std::size_t i = 0; i < n && i < READ_ECHO_MAX; i++) {
		unsigned char c = static_cast<unsigned char>(s[i]);
		char hex[5];
		if (c == '\\')
			out += "\\\\";
		else if (c == '\r')
			out += "\\r";
		else if (c == '\t')
			out += "\\t";
		else if (c < 0x20 || c >= 0x7F) {
			std::snprintf(hex, sizeof hex, "\\x%02x", c);
			out += hex;
		} else
			out += static_cast<char>(c);
	}
	if (n > READ_ECHO_MAX)
		out += "...";
	return out;
}

// The text of a row as its answer shows it: a long one cut where a
// character ends, as a damaged file's line may be megabytes.
std::string shown(const char *s, std::size_t n)
{
	if (n <= READ_TEXT_MAX)
		return std::string(s, n);
	std::size_t cut = READ_TEXT_MAX;
	for (std::size_t back = 0; back < 3 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80; back++)
		cut--;
	return std::string(s, cut) + "...";
}

// The key of a code written plainly or in groups: LINE_LENGTH symbols,
// with at most one '-' or blank between two of them; CODE_NONE if not.
std::uint64_t grouped_key(const char *s, std::size_t n)
{
	if (n == LINE_LENGTH)
		return code_key(s);
	if (n < LINE_LENGTH || n > 2 * LINE_LENGTH - 1)
		return CODE_NONE;
	char symbols[LINE_LENGTH];
	std::size_t k = 0;
	for (std::size_t i = 0; i < n; i++) {
		bool between = s[i] == '-' || s[i] == ' ';
		if (between && i > 0 && i + 1 < n && s[i - 1] != '-' && s[i - 1] != ' ')
			continue;
		if (between || k == LINE_LENGTH)
			return CODE_NONE;
		symbols[k++] = s[i];
	}
	return k == LINE_LENGTH ? code_key(symbols) : CODE_NONE;
}

// A line or cell of a piece that was no code, or a record whose quote
// was never closed: its row in the piece, and its text echoed.
struct piece_problem {
	std::size_t row;
	read_problem_kind kind;
	std::string echo;
};

// What a piece of text held: the codes' keys, the lines or cells that
// were no code (row in the piece, echoed), the rows where they are kept,
// and how many lines or records it had.
struct piece {
	const char *begin, *end; // its records start from begin, before end
	const char *stop;        // where its last record ended
	std::vector<std::uint64_t> keys;
	std::vector<read_at> at; // by the piece's code and row
	std::size_t last_row;    // the last code's
	std::vector<piece_problem> problems;
	std::vector<read_row> rows;
	std::size_t lines;
	std::size_t meant;
	std::size_t records, reached; // records with something in them, and those that reach the column
};

// Takes a line or a cell, row of its piece. A blank line or a list's
// count is no row; a blank cell is an empty one.
void take(piece *p, std::size_t row, const char *s, std::size_t n, bool cell, bool rows)
{
	const char *text = s;
	std::size_t length = n;
	trim(&s, &n);
	read_status status;
	std::uint64_t key = CODE_NONE;
	if (n == 0 && cell) {
		status = READ_EMPTY;
	} else if (n == 0 || (!cell && n == HEADER_LENGTH - 1 && std::memcmp(s, LIST_HEADER, n) == 0)) {
		return;
	} else {
		p->meant++;
		key = grouped_key(s, n);
		status = key == CODE_NONE ? READ_INVALID : READ_CODE;
		if (status == READ_CODE) {
			if (p->keys.empty() || row != p->last_row + 1)
				p->at.push_back({p->keys.size(), 0, row});
			p->last_row = row;
			p->keys.push_back(key);
		}
		else
			p->problems.push_back({row, PROBLEM_INVALID, echo(s, n)});
	}
	if (rows) {
		// A line as read, but for the CR of its CR LF.
		if (!cell && length > 0 && text[length - 1] == '\r')
			length--;
		p->rows.push_back({0, row, status, key, shown(text, length)});
	}
}

void parse_lines(piece *p, bool rows)
{
	// A code's line takes LINE_LENGTH bytes and a newline at the least.
	p->keys.reserve(static_cast<std::size_t>(p->end - p->begin) / (LINE_LENGTH + 1) + 1);
	std::size_t line = 0;
	for (const char *s = p->begin; s < p->end; line++) {
		auto nl = static_cast<const char *>(std::memchr(s, '\n', static_cast<std::size_t>(p->end - s)));
		const char *end = nl ? nl : p->end;
		take(p, line, s, static_cast<std::size_t>(end - s), false, rows);
		s = end + 1;
	}
	p->stop = p->end;
	p->lines = line;
}

// A record whose quoted cell was never closed: no code, whatever the
// rest of its line holds.
void take_unclosed(piece *p, std::size_t row, const std::string &cell, bool rows)
{
	p->meant++;
	p->problems.push_back({row, PROBLEM_QUOTE, {}});
	if (rows)
		p->rows.push_back({0, row, READ_INVALID, CODE_NONE, shown(cell.data(), cell.size())});
}

// The cells of column (from 0) of every record that starts in the piece,
// of text that ends at text_end; a record with nothing in it at all is
// no row.
void parse_records(piece *p, const char *text_end, char separator, std::size_t column, bool rows)
{
	csv_text t{text_end, separator, nullptr};
	std::string cell;
	std::size_t record = 0;
	const char *s = p->begin;
	for (; s < p->end; record++) {
		const char *start = s;
		bool has, unclosed;
		s = csv_cell(&t, s, column, &cell, &has, &unclosed);
		std::size_t n = static_cast<std::size_t>(s - start);
		if (n == 0 || (n == 1 && *start == '\n') || (n == 2 && start[0] == '\r' && start[1] == '\n'))
			continue;
		p->records++;
		p->reached += has;
		if (!has)
			cell.clear();
		if (unclosed)
			take_unclosed(p, record, cell, rows);
		else
			take(p, record, cell.data(), cell.size(), true, rows);
	}
	p->stop = std::max(s, p->begin);
	p->lines = record;
}

void put_utf8(std::string *out, std::uint32_t c)
{
	if (c < 0x80) {
		*out += static_cast<char>(c);
	} else if (c < 0x800) {
		*out += static_cast<char>(0xC0 | c >> 6);
		*out += static_cast<char>(0x80 | (c & 0x3F));
	} else if (c < 0x10000) {
		*out += static_cast<char>(0xE0 | c >> 12);
		*out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
		*out += static_cast<char>(0x80 | (c & 0x3F));
	} else {
		*out += static_cast<char>(0xF0 | c >> 18);
		*out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
		*out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
		*out += static_cast<char>(0x80 | (c & 0x3F));
	}
}

// UTF-16 text, as Windows PowerShell writes it, as UTF-8. A surrogate
// without its other half is kept as it stands, as no symbol: its line is
// then no code.
std::string from_utf16(const std::string &in, bool big_endian)
{
	std::string out;
	std::uint32_t high = 0;
	for (std::size_t i = 0; i + 1 < in.size(); i += 2) {
		auto a = static_cast<unsigned char>(in[i]), b = static_cast<unsigned char>(in[i + 1]);
		std::uint32_t c = big_endian ? (a << 8 | b) : (b << 8 | a);
		if (high != 0 && c >= 0xDC00 && c < 0xE000) {
			c = 0x10000 + ((high - 0xD800) << 10) + (c - 0xDC00);
		} else if (high != 0) {
			put_utf8(&out, high);
		}
		high = 0;
		if (c >= 0xD800 && c < 0xDC00)
			high = c;
		else
			put_utf8(&out, c);
	}
	if (high != 0)
		put_utf8(&out, high);
	return out;
}

// What one read from the start would have given of the sections' *have
// bytes: up to the first that came short, as the file may have shrunk
// meanwhile. False, with errno set, where a section failed.
bool sections_read(std::size_t size, const std::vector<std::size_t> &have, const std::vector<int> &error,
	std::size_t *got)
{
	std::size_t n = have.size();
	*got = 0;
	for (std::size_t i = 0; i < n; i++) {
		if (error[i] != 0) {
			errno = error[i];
			return false;
		}
		*got += have[i];
		if (have[i] < pool_share(size, i + 1, n) - pool_share(size, i, n))
			break;
	}
	return true;
}

}

bool read_sections(std::FILE *f, char *data, std::size_t size, int threads, std::size_t *got)
{
	// Sections of 4 MB at the least: fewer are quicker read in one.
	constexpr std::size_t SECTION_MIN = 1 << 22;
	long long from = platform_tell(f);
	std::size_t n = pool_parts(std::min(size, platform_file_size(f)), threads, SECTION_MIN);
	if (n < 2 || from < 0) {
		*got = std::fread(data, 1, size, f);
		return !std::ferror(f);
	}
	std::vector<std::size_t> have(n);
	std::vector<int> error(n);
	pool_ranges(size, n, [&](std::size_t i, std::size_t begin, std::size_t end) {
		errno = 0;
		if (!platform_read_at(f, from + static_cast<long long>(begin), data + begin, end - begin, &have[i]))
			error[i] = errno != 0 ? errno : EIO;
	});
	// Where the stream goes on from, should the file have grown.
	return sections_read(size, have, error, got) && platform_seek(f, from + static_cast<long long>(*got));
}

namespace {

bool read_all(std::FILE *f, std::string *data, int threads)
{
	// Its first bytes alone first: a file that is no text is refused from
	// them, however large it is.
	data->resize(READ_LOOK + 3);
	std::size_t have = std::fread(&(*data)[0], 1, data->size(), f);
	data->resize(have);
	if (std::ferror(f))
		return false;
	if (have < READ_LOOK + 3 || read_binary(*data))
		return true;
	// Then straight into the string: at the file's size where it has one,
	// else growing.
	std::size_t size = platform_file_size(f);
	// Some thousand codes or more give the threads work, and each takes
	// some 100 us to start here: they start while the file is read.
	constexpr std::size_t THREADS_FROM = 1 << 15;
	if (size >= THREADS_FROM)
		pool_start(threads);
	memory_resize(data, std::max<std::size_t>(size + 1, 1 << 16), {}, threads);
	std::size_t got = 0;
	bool read = read_sections(f, &(*data)[have], data->size() - have, threads, &got);
	have += got;
	while (read && have == data->size()) {
		data->resize(data->size() * 2);
		have += std::fread(&(*data)[have], 1, data->size() - have, f);
		read = !std::ferror(f);
	}
	data->resize(have);
	return read;
}

// The file's text as UTF-8 without a byte-order mark or a final Ctrl-Z.
void decode(std::string *data)
{
	if (data->compare(0, 2, "\xFF\xFE") == 0 || data->compare(0, 2, "\xFE\xFF") == 0)
		*data = from_utf16(data->substr(2), (*data)[0] == '\xFE');
	else if (data->compare(0, 3, "\xEF\xBB\xBF") == 0)
		data->erase(0, 3);
	if (!data->empty() && static_cast<unsigned char>(data->back()) == CTRL_Z)
		data->pop_back();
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
void mend_cuts(std::vector<piece> *pieces, const char *text_end, char separator, std::size_t column, bool rows)
{
	for (std::size_t i = 1; i < pieces->size(); i++) {
		piece &before = (*pieces)[i - 1], &p = (*pieces)[i];
		if (before.stop == p.begin)
			continue;
		piece again{};
		again.begin = std::min(before.stop, p.end);
		again.end = p.end;
		parse_records(&again, text_end, separator, column, rows);
		again.stop = std::max(again.stop, before.stop);
		p = std::move(again);
	}
}

bool same_letters(const char *a, const char *b, std::size_t n)
{
	for (std::size_t i = 0; i < n; i++) {
		auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
		if ((x >= 'A' && x <= 'Z' ? x + 32 : x) != (y >= 'A' && y <= 'Z' ? y + 32 : y))
			return false;
	}
	return true;
}

// The header's cells, blanks around each aside, as a message lists them.
std::string listed(const std::vector<std::string> &cells)
{
	std::string out;
	for (const std::string &cell : cells) {
		const char *c = cell.data();
		std::size_t n = cell.size();
		trim(&c, &n);
		out += (out.empty() ? "" : ", ") + echo(c, n);
	}
	return out;
}

// The cells of the record at begin, each without the blanks around it,
// as a column's name is matched.
std::vector<std::string> header_cells(const char *begin, const char *end, char separator)
{
	std::vector<std::string> cells;
	csv_text t{end, separator, nullptr};
	bool unclosed;
	csv_record(&t, begin, &cells, &unclosed);
	for (std::string &cell : cells) {
		const char *c = cell.data();
		std::size_t n = cell.size();
		trim(&c, &n);
		cell = std::string(c, n);
	}
	return cells;
}

// A line after a file's first invalid code where the slip is plain: a
// spreadsheet (cells, its first record's) read without -c, or its
// header read as a row by -c's number. Its problems and marks are those
// from first and first_at.
void hint(const read_source &source, std::uint32_t index, const std::vector<std::string> &cells, const char *column,
	std::size_t first, std::size_t first_at, read_result *r)
{
	auto invalid = std::find_if(r->problems.begin() + static_cast<std::ptrdiff_t>(first), r->problems.end(),
		[](const read_problem &p) { return p.kind == PROBLEM_INVALID; });
	if (invalid == r->problems.end())
		return;
	std::string why;
	if (column == nullptr && cells.size() > 1) {
		why = "looks like a spreadsheet: give its column with -c NAME";
		// The column a name tells, where one does.
		for (const std::string &cell : cells) {
			std::string lower = cell;
			std::transform(lower.begin(), lower.end(), lower.begin(),
				[](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
			if (lower.find("code") != std::string::npos) {
				why = "looks like a spreadsheet: give its column with -c '" + cell + "'";
				break;
			}
		}
	} else if (column != nullptr && invalid->row == 1 && read_column_number(column) > 0) {
		// A header above a row whose cell is a code.
		bool below = std::any_of(r->at.begin() + static_cast<std::ptrdiff_t>(first_at), r->at.end(),
			[&](const read_at &a) { return a.source == index && a.row == 2; });
		auto i = static_cast<std::size_t>(read_column_number(column) - 1);
		// A name has a letter: a list's count is no header.
		if (!below || i >= cells.size() || std::none_of(cells[i].begin(), cells[i].end(),
			[](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }))
			return;
		why = "row 1 looks like a header: give the column by its name, -c '" + cells[i] + "'";
	} else {
		return;
	}
	r->problems.insert(invalid + 1, {PROBLEM_HINT, source, 0, 0, std::string(source.arg) + ": " + why});
}

void read_operand(const std::vector<read_source> &sources, std::uint32_t source, std::size_t number,
	read_options options, read_result *r)
{
	const char *arg = sources[source].arg;
	piece p{};
	take(&p, 0, arg, std::strlen(arg), false, options.rows);
	if (!p.keys.empty())
		r->at.push_back({r->keys.size(), source, number});
	r->keys.insert(r->keys.end(), p.keys.begin(), p.keys.end());
	r->meant += p.meant;
	for (piece_problem &problem : p.problems)
		r->problems.push_back({problem.kind, sources[source], 0, 0, std::move(problem.echo)});
	std::int64_t t;
	if (!p.problems.empty() && platform_file_time(arg, &t))
		r->problems.push_back({PROBLEM_HINT, sources[source], 0, 0,
			std::string(arg) + ": a file? each file needs its own -f (or -r)"});
	for (read_row &row : p.rows) {
		row.source = source;
		row.row = number;
		r->rows.push_back(std::move(row));
	}
}

void read_file(const std::vector<read_source> &sources, std::uint32_t source, read_options options,
	read_result *r)
{
	std::string data;
	int err;
	if (!read_file_bytes(sources[source].arg, &data, options.threads, &err))
		r->problems.push_back({PROBLEM_FILE, sources[source], 0, err, {}});
	read_text(std::move(data), sources, source, options, r);
}

}

void read_text(std::string data, const std::vector<read_source> &sources, std::uint32_t source,
	read_options options, read_result *r)
{
	if (read_binary(data)) {
		r->problems.push_back({PROBLEM_BINARY, sources[source], 0, 0, {}});
		return;
	}
	if (read_half(data))
		r->problems.push_back({PROBLEM_HALF, sources[source], 0, 0, {}});
	decode(&data);
	const char *begin = data.data(), *end = data.data() + data.size();
	bool csv = options.column != nullptr;
	char separator = options.separator != 0 ? options.separator : csv_separator(begin, end);
	// The first record's cells, for a hint where the codes are not read.
	std::vector<std::string> first_cells = header_cells(begin, end, separator);
	long column = 0;
	std::size_t line = 1;
	if (csv && !data.empty()) {
		const char *header = begin;
		std::vector<std::string> cells;
		column = read_find_column(options.column, &begin, end, separator, &cells);
		line += begin != header;
		if (column < 0) {
			r->problems.push_back({PROBLEM_NO_COLUMN, sources[source], 0, column == -2, listed(cells)});
			return;
		}
	}
	std::vector<piece> pieces = cut(begin, end, options.threads);
	pool_run(options.threads, static_cast<int>(pieces.size()), [&](int i) {
		// Parsed on the thread's own, as the pieces share lines of cache.
		piece p = std::move(pieces[static_cast<std::size_t>(i)]);
		if (csv)
			parse_records(&p, end, separator, static_cast<std::size_t>(column), options.rows);
		else
			parse_lines(&p, options.rows);
		pieces[static_cast<std::size_t>(i)] = std::move(p);
	});
	if (csv)
		mend_cuts(&pieces, end, separator, static_cast<std::size_t>(column), options.rows);
	// A column by number that no row reaches is none, as a name that the
	// header lacks.
	std::size_t records = 0, reached = 0;
	for (const piece &p : pieces) {
		records += p.records;
		reached += p.reached;
	}
	if (csv && read_column_number(options.column) > 0 && records > 0 && reached == 0) {
		r->problems.push_back({PROBLEM_NO_COLUMN, sources[source], 0, 0, std::to_string(first_cells.size())});
		return;
	}
	// The text is not needed now, nor each piece's keys once taken.
	std::size_t codes = 0;
	for (const piece &p : pieces)
		codes += p.keys.size();
	std::string().swap(data);
	memory_reserve(&r->keys, r->keys.size() + codes, options.threads);
	std::size_t problems_before = r->problems.size(), at_before = r->at.size();
	for (piece &p : pieces) {
		for (piece_problem &problem : p.problems)
			r->problems.push_back({problem.kind, sources[source], line + problem.row, 0, std::move(problem.echo)});
		for (const read_at &a : p.at)
			r->at.push_back({r->keys.size() + a.code, source, line + a.row});
		r->keys.insert(r->keys.end(), p.keys.begin(), p.keys.end());
		std::vector<std::uint64_t>().swap(p.keys);
		for (read_row &row : p.rows) {
			row.source = source;
			row.row += line;
			r->rows.push_back(std::move(row));
		}
		r->meant += p.meant;
		line += p.lines;
	}
	hint(sources[source], source, first_cells, options.column, problems_before, at_before, r);
}

long read_column_number(const char *column)
{
	std::size_t n = std::strlen(column);
	trim(&column, &n);
	if (n == 0 || n > 9 || std::strspn(column, "0123456789") < n)
		return -1;
	return std::strtol(std::string(column, n).c_str(), nullptr, 10);
}

std::vector<std::string> read_header(std::string data, char separator)
{
	decode(&data);
	const char *begin = data.data(), *end = data.data() + data.size();
	return header_cells(begin, end, separator != 0 ? separator : csv_separator(begin, end));
}

read_result read_codes(const std::vector<read_source> &sources, read_options options)
{
	read_result r{};
	std::size_t operands = 0;
	for (std::uint32_t i = 0; i < sources.size(); i++) {
		if (sources[i].file)
			read_file(sources, i, options, &r);
		else
			read_operand(sources, i, ++operands, options, &r);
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

read_encoding read_decode(std::string *data)
{
	read_encoding e = data->compare(0, 2, "\xFF\xFE") == 0 ? ENCODING_UTF16LE :
		data->compare(0, 2, "\xFE\xFF") == 0 ? ENCODING_UTF16BE :
		data->compare(0, 3, "\xEF\xBB\xBF") == 0 ? ENCODING_UTF8_BOM : ENCODING_UTF8;
	decode(data);
	return e;
}

bool read_half(const std::string &data)
{
	bool utf16 = data.compare(0, 2, "\xFF\xFE") == 0 || data.compare(0, 2, "\xFE\xFF") == 0;
	return utf16 && data.size() % 2 == 1;
}

read_status read_cell(const char *s, std::size_t n, std::uint64_t *key)
{
	trim(&s, &n);
	if (n == 0)
		return READ_EMPTY;
	*key = grouped_key(s, n);
	return *key == CODE_NONE ? READ_INVALID : READ_CODE;
}

bool read_binary(const std::string &data)
{
	static const char *const SIGNATURES[] = {"PK\x03\x04", "%PDF-", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"};
	if (data.compare(0, 2, "\xFF\xFE") == 0 || data.compare(0, 2, "\xFE\xFF") == 0)
		return false;
	std::size_t from = data.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
	for (const char *sig : SIGNATURES)
		if (data.compare(from, std::strlen(sig), sig) == 0)
			return true;
	return std::memchr(data.data() + from, '\0', std::min(data.size() - from, READ_LOOK)) != nullptr;
}

bool read_file_bytes(const char *path, std::string *data, int threads, int *error)
{
	bool is_stdin = std::strcmp(path, "-") == 0;
	errno = 0;
	std::FILE *f = is_stdin ? stdin : platform_open(path);
	bool read = f != nullptr && read_all(f, data, threads);
	*error = errno != 0 ? errno : EIO;
	if (f != nullptr && !is_stdin)
		std::fclose(f);
	return read;
}

long read_find_column(const char *column, const char **text, const char *end, char separator,
	std::vector<std::string> *cells)
{
	long number = read_column_number(column);
	if (number > 0)
		return number - 1;
	std::size_t want_n = std::strlen(column);
	trim(&column, &want_n);
	std::vector<std::string> own;
	std::vector<std::string> &header = cells != nullptr ? *cells : own;
	csv_text t{end, separator, nullptr};
	bool unclosed;
	*text = csv_record(&t, *text, &header, &unclosed);
	std::vector<std::string> alike;
	long found = -1;
	for (int exact = 1; exact >= 0 && found == -1; exact--) {
		for (std::size_t i = 0; i < header.size(); i++) {
			const char *c = header[i].data();
			std::size_t n = header[i].size();
			trim(&c, &n);
			if (n != want_n || !(exact ? std::memcmp(c, column, n) == 0 : same_letters(c, column, n)))
				continue;
			if (exact)
				return static_cast<long>(i);
			found = found == -1 ? static_cast<long>(i) : -2;
			alike.push_back(header[i]);
		}
	}
	// Where several match but for case, they alone are named.
	if (found == -2)
		header = std::move(alike);
	return found;
}
