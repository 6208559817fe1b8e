#include "pieces.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "code.h"
#include "csv.h"
#include "memory.h"
#include "pool.h"
#include "shape.h"

namespace {

// Room that never moves for a text a row shows where the text read does
// not stay: a cell's, unquoted, or a line's cut. Blocks are never grown.
const char *hold(std::vector<std::unique_ptr<std::string>> *held, const char *s, std::size_t n)
{
	constexpr std::size_t BLOCK = 1 << 16;
	if (held->empty() || held->back()->capacity() - held->back()->size() < n) {
		held->push_back(std::make_unique<std::string>());
		held->back()->reserve(std::max(BLOCK, n));
	}
	std::string &block = *held->back();
	const char *at = block.data() + block.size();
	block.append(s, n);
	return at;
}

static_assert(SHAPE_TEXT_MAX + 3 <= UINT16_MAX, "a row's text outgrew its length");

// A row of the piece, its text shown as read: where the text stays and is
// not cut, the text itself.
void put_row(piece *p, std::size_t row, read_status status, std::uint64_t key, const char *text, std::size_t n)
{
	if (p->row_count++ % READ_MARK_EVERY == 0 && !p->again)
		p->marks.push_back({p->line, row, p->row_count - 1, p->keys.size() - (status == READ_CODE)});
	if (p->out == nullptr)
		return;
	const char *shown = text;
	if (n > SHAPE_TEXT_MAX) {
		std::string cut = shape_shown(text, n);
		shown = hold(p->held, cut.data(), cut.size());
		n = cut.size();
	} else if (!p->stable) {
		shown = hold(p->held, text, n);
	}
	p->out->push_back({key, row, shown, 0, static_cast<std::uint16_t>(n), status});
}

}

read_status pieces_take(piece *p, std::size_t row, const char *s, std::size_t n, bool cell, std::uint64_t *key_out,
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
		if (status == READ_CODE && !p->again) {
			if (p->keys.empty() || row != p->last_row + 1)
				p->at.push_back({p->keys.size(), 0, row});
			p->last_row = row;
			p->keys.push_back(key);
		} else if ((*symbols = shape_prefix(s, n, &key)) != 0) {
			status = READ_INCOMPLETE;
			if (!p->again)
				p->problems.push_back({row, PROBLEM_INCOMPLETE, shape_echo(s, n)});
		} else if (!p->again) {
			p->problems.push_back({row, PROBLEM_INVALID, shape_echo(s, n)});
		}
	}
	if (p->rows) {
		// A line as read, but for the CR of its CR LF.
		if (!cell && length > 0 && text[length - 1] == '\r')
			length--;
		put_row(p, row, status, key, text, length);
	}
	*key_out = key;
	return status;
}

namespace {

// Whether a piece read again has all the rows it was asked for.
bool enough(const piece *p)
{
	return p->again && p->row_count >= p->until;
}

void parse_lines(piece *p)
{
	// A code's line takes LINE_LENGTH bytes and a newline at the least.
	if (!p->again)
		p->keys.reserve(static_cast<std::size_t>(p->end - p->begin) / (LINE_LENGTH + 1) + 1);
	std::size_t line = p->first_line;
	for (const char *s = p->begin; s < p->end && !enough(p); line++) {
		auto nl = static_cast<const char *>(std::memchr(s, '\n', static_cast<std::size_t>(p->end - s)));
		const char *end = nl ? nl : p->end;
		std::uint64_t key;
		std::size_t symbols = 0;
		p->line = s;
		pieces_take(p, line, s, static_cast<std::size_t>(end - s), false, &key, &symbols);
		s = end + 1;
	}
	p->stop = p->end;
	p->lines = line - p->first_line;
}

// A record whose quoted cell was never closed: no code, whatever the
// rest of its line holds.
read_status take_unclosed(piece *p, std::size_t row, const std::string &cell)
{
	p->meant++;
	if (!p->again)
		p->problems.push_back({row, PROBLEM_QUOTE, {}});
	if (p->rows)
		put_row(p, row, READ_INVALID, CODE_NONE, cell.data(), cell.size());
	return READ_INVALID;
}

// The cells of the column of every record that starts in the piece; a
// record with nothing in it at all is no row.
void parse_records(piece *p, const piece_text &text)
{
	csv_text t{text.end, text.separator, nullptr};
	std::string cell;
	std::size_t record = p->first_line;
	const char *s = p->begin;
	for (; s < p->end && !enough(p); record++) {
		const char *start = s;
		p->line = s;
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
			pieces_take(p, record, cell.data(), cell.size(), true, &key, &symbols);
		if (text.sheet && p->record_count < p->record_room)
			p->records[p->record_count++] = {static_cast<std::size_t>(start - text.begin),
				static_cast<std::size_t>(s - text.begin), key, static_cast<std::uint32_t>(cells), status,
				static_cast<std::uint8_t>(symbols), unclosed};
	}
	p->stop = std::max(s, p->begin);
	p->lines = record - p->first_line;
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
		again.records = p.records;
		again.record_room = p.record_room;
		parse_records(&again, text);
		again.stop = std::max(again.stop, before.stop);
		p = std::move(again);
	}
}

// The lines that start from begin to end and are not blank: no more
// records than these start there, as a record starts a line of its own
// and a blank line is none.
std::size_t lines_not_blank(const char *begin, const char *end)
{
	std::size_t n = 0;
	for (const char *s = begin; s < end;) {
		auto nl = static_cast<const char *>(std::memchr(s, '\n', static_cast<std::size_t>(end - s)));
		const char *next = nl != nullptr ? nl + 1 : end;
		std::size_t size = static_cast<std::size_t>(next - s);
		n += !(size == 1 && *s == '\n') && !(size == 2 && s[0] == '\r' && s[1] == '\n');
		s = next;
	}
	return n;
}

// Room in *records for each piece's records, made at once. Grown a piece
// at a time and then joined, a million records took twice their room
// and more.
void make_room(std::vector<piece> *pieces, int threads, std::vector<read_record> *records)
{
	pool_run(threads, static_cast<int>(pieces->size()), [&](int i) {
		piece &p = (*pieces)[static_cast<std::size_t>(i)];
		p.record_room = lines_not_blank(p.begin, p.end);
	});
	std::size_t total = 0;
	for (const piece &p : *pieces)
		total += p.record_room;
	memory_resize(records, total, {}, threads);
	total = 0;
	for (piece &p : *pieces) {
		p.records = records->data() + total;
		total += p.record_room;
	}
}

// Each piece's records moved down after those before it.
void close_room(std::vector<piece> *pieces, std::vector<read_record> *records)
{
	read_record *to = records->data();
	for (piece &p : *pieces) {
		if (to != p.records)
			std::copy(p.records, p.records + p.record_count, to);
		to += p.record_count;
		p.records = nullptr;
	}
	records->resize(static_cast<std::size_t>(to - records->data()));
}

}

std::vector<piece> pieces_read(const char *begin, const piece_text &text, std::vector<read_record> *records)
{
	std::vector<piece> pieces = cut(begin, text.end, text.threads);
	for (piece &p : pieces)
		p.rows = text.rows;
	bool sheet = text.sheet && text.csv;
	if (sheet)
		make_room(&pieces, text.threads, records);
	pool_run(text.threads, static_cast<int>(pieces.size()), [&](int i) {
		// Parsed on the thread's own, as the pieces share lines of cache.
		piece p = std::move(pieces[static_cast<std::size_t>(i)]);
		parse(&p, text);
		pieces[static_cast<std::size_t>(i)] = std::move(p);
	});
	if (text.csv)
		mend_cuts(&pieces, text);
	if (sheet)
		close_room(&pieces, records);
	return pieces;
}

void pieces_again(const read_run &run, const read_mark &m, std::size_t count, std::vector<read_row> *out,
	std::vector<std::unique_ptr<std::string>> *held)
{
	piece p{};
	p.begin = m.at;
	p.end = run.end;
	p.rows = p.again = true;
	p.stable = !run.csv;
	p.until = count;
	p.first_line = m.row;
	p.out = out;
	p.held = held;
	parse(&p, {m.at, run.end, run.csv, run.separator, run.column, 1, true, false});
	for (std::size_t i = out->size() - p.row_count; i < out->size(); i++)
		(*out)[i].source = run.source;
}
