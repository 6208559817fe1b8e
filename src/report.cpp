#include "report.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "buckets.h"
#include "code.h"
#include "csv.h"
#include "diag.h"
#include "memory.h"
#include "pool.h"
#include "timestamp.h"

namespace {

// Lines a thread formats at a time, the room a chunk's text starts with
// for each, and room for the longest of them: a code, seed, entry and
// second, or a code's message.
constexpr std::size_t CHUNK_LINES = 1 << 14;
constexpr std::size_t LINE_SIZE = 48;
constexpr std::size_t LINE_ROOM = 64;
static_assert(LINE_LENGTH + sizeof " 65535 500 \n" - 1 + TIMESTAMP_SIZE <= LINE_ROOM, "no room for a place");
// Rows for spreadsheets end in CR LF on every platform.
constexpr char CSV_END[] = "\r\n";

// Lines are written in pieces straight into their chunk's text, which
// has room for the longest line at *at: the writers take where to write
// and give where they stopped.
char *number_at(char *at, unsigned n)
{
	char buf[12], *p = buf + sizeof buf;
	do
		*--p = static_cast<char>('0' + n % 10);
	while ((n /= 10) != 0);
	auto size = static_cast<std::size_t>(buf + sizeof buf - p);
	std::memcpy(at, p, size);
	return at + size;
}

char *code_at(char *at, std::uint64_t key)
{
	code_text(key, at);
	return at + LINE_LENGTH;
}

// The start of each entry of a list, as a multiple of its seed and an
// increment: entry e (from 1) starts at multiplier[e - 1] * seed +
// increment[e - 1].
struct entry_starts {
	std::uint32_t multiplier[LINE_COUNT], increment[LINE_COUNT];
};

constexpr entry_starts make_entry_starts()
{
	entry_starts e{};
	e.multiplier[0] = 1;
	for (int i = 1; i < LINE_COUNT; i++) {
		e.multiplier[i] = e.multiplier[i - 1] * LINE_MULTIPLIER;
		e.increment[i] = list_next_start(e.increment[i - 1]);
	}
	return e;
}

constexpr entry_starts ENTRY_STARTS = make_entry_starts();

// The code at a place, made again from its seed and entry: places come by
// seed, their keys in no order, and looking each up among millions of
// keys would wait on memory every time. Writes a newline after it.
char *place_code_at(char *at, const find_place &p)
{
	std::uint32_t start = ENTRY_STARTS.multiplier[p.entry - 1] * p.seed + ENTRY_STARTS.increment[p.entry - 1];
	list_line_at(&start, at);
	return at + LINE_LENGTH;
}

// The k-th second of when, as written once for all its places.
char *second_at(char *at, const window_seconds &when, std::uint32_t k)
{
	const char *t = window_text(when, k);
	std::size_t size = std::strlen(t);
	std::memcpy(at, t, size);
	return at + size;
}

// Room for a line at the end of *text, and the end of what was written
// in it.
char *line_room(std::string *text, std::size_t room = LINE_ROOM)
{
	std::size_t size = text->size();
	text->resize(size + room);
	return &(*text)[size];
}

void line_done(std::string *text, const char *end)
{
	text->resize(static_cast<std::size_t>(end - text->data()));
}

void put_number(std::string *out, unsigned n)
{
	line_done(out, number_at(line_room(out), n));
}

void put_code(std::string *out, std::uint64_t key)
{
	line_done(out, code_at(line_room(out), key));
}

void put_second(std::string *out, const window_seconds &when, std::uint32_t k)
{
	line_done(out, second_at(line_room(out), when, k));
}

// Calls put(k) for the index k in when of each second of seed.
template <typename Put>
void each_second(const window_seconds &when, std::uint16_t seed, Put put)
{
	std::uint32_t first, last;
	window_range(when, seed, &first, &last);
	for (std::uint32_t k = first; k < last; k++)
		put(k);
}

using emitter = std::function<void(const std::string &)>;

// The text of put(i, text) for every i from 0 to n - 1, made in chunks
// on up to threads threads, a batch of chunks at a time, each batch's
// chunks given to emit in order as soon as they are done: a million
// lines are never all held at once.
void in_chunks(std::size_t n, int threads, const std::function<void(std::size_t, std::string *)> &put,
	const emitter &emit)
{
	std::size_t chunks = (n + CHUNK_LINES - 1) / CHUNK_LINES;
	auto batch = static_cast<std::size_t>(threads);
	std::vector<std::string> text(std::min(batch, chunks));
	for (std::size_t first = 0; first < chunks; first += batch) {
		std::size_t count = std::min(batch, chunks - first);
		pool_run(threads, static_cast<int>(count), [&](int c) {
			// Written on the thread's own: the strings side by side share
			// lines of cache, which every line written would pass between
			// threads.
			std::string t = std::move(text[static_cast<std::size_t>(c)]);
			std::size_t begin = (first + static_cast<std::size_t>(c)) * CHUNK_LINES;
			std::size_t end = std::min(n, begin + CHUNK_LINES);
			t.clear();
			t.reserve((end - begin) * LINE_SIZE + LINE_ROOM);
			for (std::size_t i = begin; i < end; i++)
				put(i, &t);
			text[static_cast<std::size_t>(c)] = std::move(t);
		});
		for (std::size_t c = 0; c < count; c++)
			emit(text[c]);
	}
}

emitter to(report_sink sink)
{
	return [sink](const std::string &text) {
		if (sink != nullptr)
			sink(text.data(), text.size());
	};
}

}

void report_problems(const std::vector<read_problem> &problems, const char *column, bool csv)
{
	for (const read_problem &p : problems) {
		if (p.kind == PROBLEM_FILE)
			diag("%s: %s", p.source.arg, std::strerror(p.error));
		else if (p.kind == PROBLEM_NO_COLUMN)
			diag("%s: no column '%s'", p.source.arg, column);
		else if (csv)
			continue;
		else if (p.source.file)
			diag("%s:%llu: invalid code '%s': expected %d letters or digits", p.source.arg,
				static_cast<unsigned long long>(p.row), p.echo.c_str(), LINE_LENGTH);
		else
			diag("invalid code '%s': expected %d letters or digits", p.echo.c_str(), LINE_LENGTH);
	}
}

void report_places(const std::vector<find_place> &places, const window_seconds &when, int threads, report_sink sink)
{
	if (sink == nullptr)
		return;
	in_chunks(places.size(), threads, [&](std::size_t i, std::string *text) {
		const find_place &p = places[i];
		each_second(when, p.seed, [&](std::uint32_t t) {
			char *at = place_code_at(line_room(text), p);
			*at++ = ' ';
			at = number_at(at, p.seed);
			*at++ = ' ';
			at = number_at(at, p.entry);
			*at++ = ' ';
			at = second_at(at, when, t);
			*at++ = '\n';
			line_done(text, at);
		});
	}, to(sink));
}

namespace {

// The index among the keys of each code not found, by where it came
// first among the codes read, or NONE: half the room of the keys
// themselves, at the peak of the run's memory.
constexpr std::uint32_t NONE = UINT32_MAX;

std::unique_ptr<std::uint32_t[]> missing_by_order(const find_keys &keys, std::size_t read,
	const std::atomic<bool> *found, int threads)
{
	constexpr std::size_t SHARE_MIN = 1 << 14;
	std::unique_ptr<std::uint32_t[]> by_order(new std::uint32_t[read]);
	memory_large(by_order.get(), read * sizeof by_order[0]);
	pool_ranges(read, pool_parts(read, threads, SHARE_MIN), [&](std::size_t, std::size_t begin, std::size_t end) {
		std::fill(&by_order[0] + begin, &by_order[0] + end, NONE);
	});
	std::size_t n = keys.keys.size();
	pool_ranges(n, pool_parts(n, threads, SHARE_MIN), [&](std::size_t, std::size_t begin, std::size_t end) {
		for (std::size_t i = begin; i < end; i++)
			if (!found[i].load(std::memory_order_relaxed))
				by_order[keys.first[i]] = static_cast<std::uint32_t>(i);
	});
	return by_order;
}

}

bool report_missing(const find_keys &keys, std::size_t read, const std::atomic<bool> *found, int threads,
	report_sink sink)
{
	if (sink == nullptr)
		return !std::all_of(found, found + keys.keys.size(),
			[](const std::atomic<bool> &f) { return f.load(std::memory_order_relaxed); });
	std::unique_ptr<std::uint32_t[]> by_order = missing_by_order(keys, read, found, threads);
	bool missing = false;
	in_chunks(read, threads, [&](std::size_t i, std::string *text) {
		// The keys fall anywhere: each fetched some codes ahead.
		constexpr std::size_t AHEAD = 32;
		if (i + AHEAD < read && by_order[i + AHEAD] != NONE)
			__builtin_prefetch(&keys.keys[by_order[i + AHEAD]]);
		if (by_order[i] == NONE)
			return;
		constexpr char NOT_FOUND[] = ": not found\n";
		char *at = diag_prefix(line_room(text, diag_prefix_size() + LINE_LENGTH + sizeof NOT_FOUND));
		at = code_at(at, keys.keys[by_order[i]]);
		std::memcpy(at, NOT_FOUND, sizeof NOT_FOUND - 1);
		line_done(text, at + sizeof NOT_FOUND - 1);
	}, [&](const std::string &text) {
		sink(text.data(), text.size());
		missing |= !text.empty();
	});
	return missing;
}

namespace {

// Each key's places, in order: those of key k are places[by_key[j]] for
// j from start[k] to start[k + 1] - 1.
struct key_places {
	std::vector<std::size_t> start, by_key;
};

key_places places_by_key(const std::vector<find_place> &places, std::size_t keys)
{
	key_places k{std::vector<std::size_t>(keys + 1), std::vector<std::size_t>(places.size())};
	buckets_sort(places.size(), keys, k.start.data(), [](std::size_t i) { return i; },
		[&](std::size_t i) { return places[i].key_index; },
		[&](std::size_t i, std::size_t at) { k.by_key[at] = i; });
	return k;
}

// The codes read before each chunk's rows, so that a chunk knows its
// rows' keys by of_read.
std::vector<std::size_t> codes_before_chunks(const std::vector<read_row> &rows, int threads)
{
	std::size_t chunks = (rows.size() + CHUNK_LINES - 1) / CHUNK_LINES;
	std::vector<std::size_t> before(chunks + 1);
	pool_run(threads, static_cast<int>(chunks), [&](int c) {
		auto k = static_cast<std::size_t>(c);
		before[k + 1] = static_cast<std::size_t>(std::count_if(rows.begin() + k * CHUNK_LINES,
			rows.begin() + std::min(rows.size(), (k + 1) * CHUNK_LINES),
			[](const read_row &r) { return r.status == READ_CODE; }));
	});
	for (std::size_t k = 0; k < chunks; k++)
		before[k + 1] += before[k];
	return before;
}

const char *status_text(read_status status)
{
	switch (status) {
	case READ_CODE:
		return "found";
	case READ_INVALID:
		return "invalid";
	case READ_EMPTY:
		return "empty";
	}
	return "";
}

// What the rows of a report are made from, beside the rows.
struct rows_of {
	const std::vector<read_source> *sources;
	const std::vector<find_place> *places;
	const key_places *by_key;
	const window_seconds *when;
};

// The cells before a row's status: its source, row, text and code.
void put_front(std::string *text, const read_row &r, const read_source &s)
{
	if (s.file)
		csv_put(text, s.arg, std::strlen(s.arg));
	*text += ',';
	put_number(text, static_cast<unsigned>(r.row));
	*text += ',';
	csv_put(text, r.text.data(), r.text.size());
	*text += ',';
	if (r.status == READ_CODE)
		put_code(text, r.key);
	*text += ',';
}

// The row of r: a line for each place and second of its code, whose
// places are by_key's from first to last - 1, or one for its status.
void put_row(std::string *text, const read_row &r, const rows_of &c, std::size_t first, std::size_t last,
	report_counts *n)
{
	const read_source &s = (*c.sources)[r.source];
	if (r.status != READ_CODE || first == last) {
		put_front(text, r, s);
		*text += r.status != READ_CODE ? status_text(r.status) : "not found";
		*text += ",,,";
		*text += CSV_END;
		n->rows++;
		n->invalid += r.status == READ_INVALID;
		n->missing += r.status == READ_CODE;
		return;
	}
	for (std::size_t j = first; j < last; j++) {
		const find_place &p = (*c.places)[c.by_key->by_key[j]];
		each_second(*c.when, p.seed, [&](std::uint32_t t) {
			put_front(text, r, s);
			*text += status_text(READ_CODE);
			*text += ',';
			put_number(text, p.seed);
			*text += ',';
			put_number(text, p.entry);
			*text += ',';
			put_second(text, *c.when, t);
			*text += CSV_END;
			n->rows++;
			n->found++;
		});
	}
}

report_counts sum(const std::vector<report_counts> &counts)
{
	report_counts all{};
	for (const report_counts &n : counts) {
		all.found += n.found;
		all.missing += n.missing;
		all.invalid += n.invalid;
		all.rows += n.rows;
	}
	return all;
}

}

report_counts report_rows(const std::vector<read_row> &rows, const std::vector<read_source> &sources,
	const find_keys &keys, const std::vector<std::uint32_t> &of_read, const std::vector<find_place> &places,
	const window_seconds &when, int threads, report_sink sink)
{
	key_places by_key = places_by_key(places, keys.keys.size());
	std::vector<std::size_t> codes_before = codes_before_chunks(rows, threads);
	rows_of c{&sources, &places, &by_key, &when};
	std::vector<report_counts> count(codes_before.size() - 1);
	emitter emit = to(sink);
	emit(std::string("source,row,text,code,status,seed,entry,second") + CSV_END);
	in_chunks(rows.size(), threads, [&](std::size_t i, std::string *text) {
		const read_row &r = rows[i];
		std::size_t first = 0, last = 0;
		if (r.status == READ_CODE) {
			std::size_t k = of_read[codes_before[i / CHUNK_LINES]++];
			first = by_key.start[k];
			last = by_key.start[k + 1];
		}
		put_row(text, r, c, first, last, &count[i / CHUNK_LINES]);
	}, emit);
	return sum(count);
}

void report_overlaps(const overlap *overlaps, int n, const window_seconds &when, bool csv, report_sink sink)
{
	std::string text;
	char gap = csv ? ',' : ' ';
	const char *end = csv ? CSV_END : "\n";
	if (csv)
		text = std::string("seed,second,shared,offset") + CSV_END;
	for (int i = 0; i < n; i++) {
		int k = overlaps[i].offset;
		each_second(when, overlaps[i].seed, [&](std::uint32_t t) {
			put_number(&text, overlaps[i].seed);
			text += gap;
			put_second(&text, when, t);
			text += gap;
			put_number(&text, static_cast<unsigned>(LINE_COUNT - std::abs(k)));
			text += gap;
			text += std::to_string(k);
			text += end;
		});
	}
	to(sink)(text);
}
