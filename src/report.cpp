#include "report.h"

#include <algorithm>
#include <atomic>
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
#include "output.h"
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
char *second_at(char *at, const report_seconds &when, std::uint32_t k)
{
	const char *t = &when.text[k * std::size_t{TIMESTAMP_SIZE}];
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

void put_second(std::string *out, const report_seconds &when, std::uint32_t k)
{
	line_done(out, second_at(line_room(out), when, k));
}

// The seconds of seed in when: [*first, *last).
void seconds_range(const report_seconds &when, std::uint16_t seed, std::uint32_t *first, std::uint32_t *last)
{
	if (when.by_seed) {
		*first = when.start[seed];
		*last = when.start[seed + 1u];
		return;
	}
	auto at = std::lower_bound(when.seeds.begin(), when.seeds.end(), seed);
	auto i = static_cast<std::size_t>(at - when.seeds.begin());
	bool has = at != when.seeds.end() && *at == seed;
	*first = has ? when.start[i] : 0;
	*last = has ? when.start[i + 1] : 0;
}

// Calls put(k) for the index k in when of each second of seed.
template <typename Put>
void each_second(const report_seconds &when, std::uint16_t seed, Put put)
{
	std::uint32_t first, last;
	seconds_range(when, seed, &first, &last);
	for (std::uint32_t k = first; k < last; k++)
		put(k);
}

// f(i) for every i from 0 to n - 1, in blocks on up to threads threads.
template <typename F>
void each(std::size_t n, int threads, F f)
{
	pool_run(threads, static_cast<int>((n + CHUNK_LINES - 1) / CHUNK_LINES), [&](int c) {
		std::size_t begin = static_cast<std::size_t>(c) * CHUNK_LINES;
		for (std::size_t i = begin; i < std::min(n, begin + CHUNK_LINES); i++)
			f(i);
	});
}

// The text of put(i, text) for every i from 0 to n - 1, made in chunks
// on up to threads threads, a batch of chunks at a time, each batch's
// chunks given to emit in order as soon as they are done: a million
// lines are never all held at once.
void in_chunks(std::size_t n, int threads, const std::function<void(std::size_t, std::string *)> &put,
	const std::function<void(const std::string &)> &emit)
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

// Text on standard output, or appended to *into where it is given.
std::function<void(const std::string &)> to(std::string *into)
{
	return [into](const std::string &text) {
		if (into != nullptr)
			*into += text;
		else
			output_put(text.data(), text.size());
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

namespace {

// The seconds of the window for each of seeds, sorted.
report_seconds seconds_of(std::vector<std::uint16_t> seeds, const timestamp_window &w, int threads, bool by_seed)
{
	// In blocks of seeds, on every thread: a window of a year holds some
	// 480 seconds a seed, and a local clock's take the zone's rules.
	constexpr std::size_t BLOCK = 256;
	seeds.erase(std::unique(seeds.begin(), seeds.end()), seeds.end());
	std::vector<std::vector<std::int64_t>> block((seeds.size() + BLOCK - 1) / BLOCK);
	std::vector<std::uint32_t> count(seeds.size());
	pool_run(threads, static_cast<int>(block.size()), [&](int b) {
		auto k = static_cast<std::size_t>(b);
		for (std::size_t i = k * BLOCK; i < std::min(seeds.size(), (k + 1) * BLOCK); i++) {
			std::size_t before = block[k].size();
			timestamp_seconds(seeds[i], w, &block[k]);
			count[i] = static_cast<std::uint32_t>(block[k].size() - before);
		}
	});
	report_seconds r{{}, std::vector<std::uint32_t>(seeds.size() + 1), {}, false};
	for (std::size_t i = 0; i < seeds.size(); i++)
		r.start[i + 1] = r.start[i] + count[i];
	std::vector<std::int64_t> seconds;
	buckets_join(&block, &seconds);
	// Each second written once, however many places show it.
	memory_resize(&r.text, seconds.size() * TIMESTAMP_SIZE, {}, threads);
	pool_run(threads, static_cast<int>(block.size()), [&](int b) {
		auto k = static_cast<std::size_t>(b);
		std::size_t end = r.start[std::min(seeds.size(), (k + 1) * BLOCK)];
		for (std::size_t i = r.start[k * BLOCK]; i < end; i++)
			(w.local ? timestamp_format_local : timestamp_format)(seconds[i], &r.text[i * TIMESTAMP_SIZE]);
	});
	// Many places find their seed's seconds by seed rather than by a
	// search; a few do not need the table.
	if (by_seed) {
		std::vector<std::uint32_t> start(RANDOM_SEED_COUNT + 1);
		for (std::size_t i = 0, s = 0; s < RANDOM_SEED_COUNT; s++) {
			start[s + 1] = start[s];
			if (i < seeds.size() && seeds[i] == s)
				start[s + 1] = r.start[++i];
		}
		r.start = std::move(start);
		r.by_seed = true;
	} else {
		r.seeds = std::move(seeds);
	}
	return r;
}

bool has_second(const report_seconds &when, std::uint16_t seed)
{
	std::uint32_t first, last;
	seconds_range(when, seed, &first, &last);
	return first < last;
}

}

report_seconds report_seconds_of(std::vector<find_place> *places, const timestamp_window &w, int threads)
{
	std::vector<std::uint16_t> seeds;
	for (const find_place &p : *places)
		if (seeds.empty() || seeds.back() != p.seed)
			seeds.push_back(p.seed);
	constexpr std::size_t BY_SEED_FROM = 1 << 12;
	report_seconds when = seconds_of(seeds, w, threads, places->size() >= BY_SEED_FROM);
	// Where every seed has a second, as without a window, no place goes.
	if (!std::all_of(seeds.begin(), seeds.end(), [&](std::uint16_t s) { return has_second(when, s); }))
		places->erase(std::remove_if(places->begin(), places->end(),
				      [&](const find_place &p) { return !has_second(when, p.seed); }),
			places->end());
	return when;
}

report_seconds report_seconds_of(overlap *overlaps, int *n, const timestamp_window &w)
{
	std::vector<std::uint16_t> seeds;
	for (int i = 0; i < *n; i++)
		seeds.push_back(overlaps[i].seed);
	report_seconds when = seconds_of(std::move(seeds), w, 1, false);
	*n = static_cast<int>(std::remove_if(overlaps, overlaps + *n,
			      [&](const overlap &o) { return !has_second(when, o.seed); }) - overlaps);
	return when;
}

std::unique_ptr<std::atomic<bool>[]> report_marks(std::size_t n, int threads)
{
	std::unique_ptr<std::atomic<bool>[]> marks(new std::atomic<bool>[n]);
	memory_large(marks.get(), n * sizeof marks[0]);
	each(n, threads, [&](std::size_t i) { marks[i].store(false, std::memory_order_relaxed); });
	return marks;
}

void report_places(const std::vector<find_place> &places, const report_seconds &when, int threads,
	std::atomic<bool> *found)
{
	in_chunks(places.size(), threads, [&](std::size_t i, std::string *text) {
		// The marks fall anywhere among millions of keys: each fetched
		// some places ahead, so that the line waits on none.
		constexpr std::size_t AHEAD = 32;
		if (i + AHEAD < places.size())
			__builtin_prefetch(&found[places[i + AHEAD].key_index], 1);
		const find_place &p = places[i];
		found[p.key_index].store(true, std::memory_order_relaxed);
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
	}, to(nullptr));
}

bool report_missing(const find_keys &keys, std::size_t read, const std::atomic<bool> *found, int threads)
{
	// The index among the keys of each code not found, by where it came
	// first among the codes read, or NONE: half the room of the keys
	// themselves, at the peak of the run's memory.
	constexpr std::uint32_t NONE = UINT32_MAX;
	std::unique_ptr<std::uint32_t[]> by_order(new std::uint32_t[read]);
	memory_large(by_order.get(), read * sizeof by_order[0]);
	each(read, threads, [&](std::size_t i) { by_order[i] = NONE; });
	each(keys.keys.size(), threads, [&](std::size_t i) {
		if (!found[i].load(std::memory_order_relaxed))
			by_order[keys.first[i]] = static_cast<std::uint32_t>(i);
	});
	// diag's lines, made in chunks on every thread where there are many.
	std::size_t program = std::strlen(diag_program);
	bool missing = false;
	in_chunks(read, threads, [&](std::size_t i, std::string *text) {
		// The keys fall anywhere: each fetched some codes ahead.
		constexpr std::size_t AHEAD = 32;
		if (i + AHEAD < read && by_order[i + AHEAD] != NONE)
			__builtin_prefetch(&keys.keys[by_order[i + AHEAD]]);
		if (by_order[i] == NONE)
			return;
		constexpr char NOT_FOUND[] = ": not found\n";
		char *at = line_room(text, program + LINE_LENGTH + sizeof NOT_FOUND + 2);
		std::memcpy(at, diag_program, program);
		at += program;
		*at++ = ':';
		*at++ = ' ';
		at = code_at(at, keys.keys[by_order[i]]);
		std::memcpy(at, NOT_FOUND, sizeof NOT_FOUND - 1);
		line_done(text, at + sizeof NOT_FOUND - 1);
	}, [&](const std::string &text) {
		std::fwrite(text.data(), 1, text.size(), stderr);
		missing |= !text.empty();
	});
	return missing;
}

report_counts report_rows(const std::vector<read_row> &rows, const std::vector<read_source> &sources,
	const find_keys &keys, const std::vector<std::uint32_t> &of_read, const std::vector<find_place> &places,
	const report_seconds &when, int threads, std::string *into)
{
	// Each key's places, in order.
	std::vector<std::size_t> start(keys.keys.size() + 1);
	std::vector<std::size_t> by_key(places.size());
	buckets_sort(places.size(), keys.keys.size(), start.data(), [](std::size_t i) { return i; },
		[&](std::size_t i) { return places[i].key_index; },
		[&](std::size_t i, std::size_t at) { by_key[at] = i; });
	// The codes read before each chunk's rows, so that a chunk knows its
	// rows' keys by of_read.
	std::size_t chunks = (rows.size() + CHUNK_LINES - 1) / CHUNK_LINES;
	std::vector<std::size_t> codes_before(chunks + 1);
	pool_run(threads, static_cast<int>(chunks), [&](int c) {
		auto k = static_cast<std::size_t>(c);
		codes_before[k + 1] = static_cast<std::size_t>(std::count_if(rows.begin() + k * CHUNK_LINES,
			rows.begin() + std::min(rows.size(), (k + 1) * CHUNK_LINES),
			[](const read_row &r) { return r.status == READ_CODE; }));
	});
	for (std::size_t k = 0; k < chunks; k++)
		codes_before[k + 1] += codes_before[k];
	static const char *const STATUS[] = {"found", "invalid", "empty"};
	std::vector<report_counts> count(chunks);
	auto emit = to(into);
	emit(std::string("source,row,text,code,status,seed,entry,second") + CSV_END);
	in_chunks(rows.size(), threads, [&](std::size_t i, std::string *text) {
		const read_row &r = rows[i];
		report_counts *n = &count[i / CHUNK_LINES];
		n->rows++;
		// The cells before the status, once for every place of the code.
		std::size_t front = text->size();
		const read_source &s = sources[r.source];
		if (s.file)
			csv_put(text, s.arg, std::strlen(s.arg));
		*text += ',';
		put_number(text, static_cast<unsigned>(r.row));
		*text += ',';
		csv_put(text, r.text.data(), r.text.size());
		*text += ',';
		std::size_t first = 0, last = 0;
		if (r.status == READ_CODE) {
			put_code(text, r.key);
			std::size_t k = of_read[codes_before[i / CHUNK_LINES]++];
			first = start[k];
			last = start[k + 1];
		}
		*text += ',';
		std::size_t front_size = text->size() - front;
		if (r.status == READ_CODE && first == last) {
			*text += "not found,,,";
			*text += CSV_END;
			n->missing++;
			return;
		}
		if (r.status != READ_CODE) {
			n->invalid += r.status == READ_INVALID;
			*text += STATUS[r.status];
			*text += ",,,";
			*text += CSV_END;
			return;
		}
		bool again = false;
		for (std::size_t j = first; j < last; j++) {
			const find_place &p = places[by_key[j]];
			each_second(when, p.seed, [&](std::uint32_t t) {
				if (again) {
					text->append(*text, front, front_size);
					n->rows++;
				}
				again = true;
				n->found++;
				*text += "found,";
				put_number(text, p.seed);
				*text += ',';
				put_number(text, p.entry);
				*text += ',';
				put_second(text, when, t);
				*text += CSV_END;
			});
		}
	}, emit);
	report_counts all{};
	for (const report_counts &n : count) {
		all.found += n.found;
		all.missing += n.missing;
		all.invalid += n.invalid;
		all.rows += n.rows;
	}
	return all;
}

void report_overlaps(const overlap *overlaps, int n, const report_seconds &when, bool csv, std::string *into)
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
	to(into)(text);
}
