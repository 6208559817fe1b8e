#include "report.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "diag.h"
#include "lines.h"
#include "memory.h"
#include "pool.h"
#include "shape.h"

// report_problems also picks its wording by this: these kinds concern a whole source, so their
// message has no row.
bool report_ends_rows(const read_problem &p)
{
	return p.kind == PROBLEM_FILE || p.kind == PROBLEM_NO_COLUMN || p.kind == PROBLEM_BINARY;
}

std::string report_why(const read_problem &p, const char *column)
{
	if (p.kind == PROBLEM_FILE)
		return std::strerror(p.error);
	if (p.kind == PROBLEM_BINARY)
		return "not a text file (a spreadsheet's own file? save it as CSV)";
	long number = sheet_column_number(column);
	if (number > 0)
		return "no column " + std::to_string(number) + (p.echo.empty() ? "" : "; it has " + p.echo);
	if (p.error != 0)
		return std::string("column '") + column + "' is ambiguous: " + p.echo;
	return std::string("no column '") + column + "'" + (p.echo.empty() ? "" : "; its columns: " + p.echo);
}

void report_say(std::string *out, const std::string &message)
{
	std::size_t at = out->size();
	out->resize(at + diag_prefix_size());
	out->resize(static_cast<std::size_t>(diag_prefix(&(*out)[at]) - out->data()));
	*out += message + "\n";
}

std::string report_separators(char separator)
{
	std::string all(1, separator);
	for (char c : std::string(",;\t"))
		if (c != separator && all.size() < 3)
			all += c;
	return all;
}

std::size_t report_incomplete(const batch_set &batches, const char *s, std::size_t n)
{
	shape_trim(&s, &n);
	std::uint64_t low;
	std::size_t symbols = shape_prefix(s, n, &low);
	return batches.batches.empty() || (symbols != 0 && batch_has_prefix(batches, low, symbols)) ? symbols : 0;
}

namespace {

// What is said of a line or cell that is no code, or a code's first symbols.
std::string not_a_code(const read_problem &p, const batch_set &batches, const slips_index *index)
{
	std::string place = p.source.file ? std::string(p.source.arg) + ":" + std::to_string(p.row) + ": " : "";
	std::vector<std::uint64_t> near;
	slips_of_text(batches, index, p.echo.data(), p.echo.size(), &near);
	std::string mean = report_did_you_mean(near);
	if (p.kind == PROBLEM_INVALID)
		return place + "invalid code '" + p.echo + "': expected " + std::to_string(LINE_LENGTH) + " letters or digits" +
			mean;
	std::size_t symbols = report_incomplete(batches, p.echo.data(), p.echo.size());
	if (symbols == 0)
		return place + p.echo + ": not found" + mean;
	return place + "incomplete code '" + p.echo + "': " + std::to_string(symbols) + " of " +
		std::to_string(LINE_LENGTH) + " symbols" + mean;
}

}

void report_problems(const std::vector<read_problem> &problems, const char *column, bool csv,
	const batch_set &batches, const slips_index *index, report_sink sink)
{
	if (sink == nullptr)
		return;
	std::string out;
	// Once a hint has said a file is a spreadsheet, its other lines that
	// are no code are counted, so that the hint stays on the screen.
	const char *hinted = nullptr;
	std::size_t more = 0;
	auto counted = [&] {
		if (more > 0)
			report_say(&out, std::string(hinted) + ": " + std::to_string(more) +
				(more == 1 ? " more line is no code" : " more lines are no code"));
		hinted = nullptr;
		more = 0;
	};
	for (const read_problem &p : problems) {
		std::string source = p.source.arg;
		bool code = p.kind == PROBLEM_INVALID || p.kind == PROBLEM_INCOMPLETE;
		if (hinted != nullptr && code && p.source.arg == hinted && !csv) {
			more++;
			continue;
		}
		counted();
		if (p.kind == PROBLEM_HINT) {
			report_say(&out, p.echo);
			hinted = p.error == 1 ? p.source.arg : nullptr;
		} else if (report_ends_rows(p)) {
			report_say(&out, source + ": " + report_why(p, column));
		} else if (p.kind == PROBLEM_HALF) {
			report_say(&out, source + ": ends in half a character");
		} else if (p.kind == PROBLEM_QUOTE) {
			report_say(&out, source + ":" + std::to_string(p.row) + ": quote not closed");
		} else if (!csv) {
			report_say(&out, not_a_code(p, batches, index));
		}
	}
	counted();
	sink(out.data(), out.size());
}

void report_places(const std::vector<find_place> &places, const window_seconds &when, const batch_set &batches,
	int threads, report_sink sink)
{
	if (sink == nullptr)
		return;
	constexpr char OTHER[] = " other list";
	// How each batch's second is known, by batch_made.
	static const std::string MADE[] = {" (latest in the window: the file's time does not give its list)",
		" (the file's time)", " (given)"};
	lines_in_chunks(places.size(), threads, [&](std::size_t i, std::string *text) {
		const find_place &p = places[i];
		const batch *own = batch_at(batches, p.seed);
		std::size_t room = LINES_ROOM + (own != nullptr ? own->name.size() + MADE[0].size() : sizeof OTHER);
		lines_each_second(when, p.seed, [&](std::uint32_t t) {
			char *at = lines_place_code(lines_room(text, room), p);
			*at++ = ' ';
			at = lines_number(at, p.seed);
			*at++ = ' ';
			at = lines_number(at, p.entry);
			*at++ = ' ';
			at = lines_second(at, when, t);
			if (own != nullptr) {
				*at++ = ' ';
				at = std::copy(own->name.begin(), own->name.end(), at);
				const std::string &made = MADE[own->made];
				at = std::copy(made.begin(), made.end(), at);
			} else if (!batches.batches.empty()) {
				at = std::copy(OTHER, OTHER + sizeof OTHER - 1, at);
			}
			*at++ = '\n';
			lines_done(text, at);
		});
	}, lines_to(sink));
}

std::string report_where(const read_result &read, const std::vector<read_source> &sources, std::size_t code,
	report_naming naming)
{
	std::uint32_t source;
	std::size_t row;
	read_where(read, code, &source, &row);
	bool operands = std::none_of(sources.begin(), sources.end(), [](const read_source &s) { return s.file; });
	if ((sources.size() == 1 && naming != WHERE_MESSAGE) || (operands && naming == WHERE_ROW))
		return std::to_string(row);
	if (!sources[source].file)
		return "argument " + std::to_string(row);
	return std::string(sources[source].arg) + ":" + std::to_string(row);
}

void report_take_found(const std::vector<bool> &asked, std::atomic<bool> *found)
{
	for (std::size_t k = 0; k < asked.size(); k++)
		if (!asked[k])
			found[k].store(true, std::memory_order_relaxed);
}

report_found report_keep(std::vector<find_place> *places, const std::vector<std::uint64_t> &keys,
	const std::vector<bool> &asked, const batch_set &batches, const timestamp_window &w, int threads, bool slips)
{
	batch_keep(batches, keys, places);
	report_found r{window_keep_places(places, w, threads, &batches), find_marks(keys.size(), threads), {}};
	find_mark(*places, r.found.get(), threads);
	report_take_found(asked, r.found.get());
	if (slips)
		r.slips = slips_find(keys, r.found.get(), w, batches, threads);
	return r;
}

void report_put_codes(std::string *out, const std::vector<std::uint64_t> &codes)
{
	for (std::size_t i = 0; i < codes.size(); i++) {
		if (i > 0)
			*out += ' ';
		lines_put_code(out, codes[i]);
	}
}

std::string report_did_you_mean(const std::vector<std::uint64_t> &codes)
{
	std::string out;
	for (std::size_t i = 0; i < codes.size(); i++) {
		out += i == 0 ? " (did you mean " : i + 1 == codes.size() ? " or " : ", ";
		lines_put_code(&out, codes[i]);
	}
	return codes.empty() ? out : out + "?)";
}

void report_put_slips(std::string *out, const std::vector<slip> &slips, std::size_t k)
{
	auto own = slips_for(slips, static_cast<std::uint32_t>(k));
	for (auto t = own.first; t != own.second; t++) {
		if (t != own.first)
			*out += ' ';
		lines_put_code(out, t->suggest);
	}
}

void report_repeats(const find_keys &keys, const read_result &read, const std::vector<read_source> &sources,
	int threads, report_sink sink)
{
	if (sink == nullptr || keys.repeats.empty())
		return;
	// Where each came first taken beside it, so that the sort reads no
	// other memory: every list's codes repeat 238,219 of 32.8 million.
	struct repeat {
		std::uint32_t first, key_index, times;
	};
	std::vector<repeat> by_first;
	by_first.reserve(keys.repeats.size());
	for (const find_repeat &r : keys.repeats)
		by_first.push_back({keys.first[r.key_index], r.key_index, r.times});
	std::sort(by_first.begin(), by_first.end(), [](const repeat &a, const repeat &b) { return a.first < b.first; });
	lines_in_chunks(by_first.size(), threads, [&](std::size_t i, std::string *text) {
		const repeat &r = by_first[i];
		lines_done(text, diag_prefix(lines_room(text, diag_prefix_size())));
		lines_put_code(text, keys.keys[r.key_index]);
		*text += ": read ";
		lines_put_number(text, r.times);
		*text += " times (first ";
		*text += report_where(read, sources, r.first, WHERE_MESSAGE);
		*text += ")\n";
	}, lines_to(sink));
}

namespace {

// The index among the keys of each code not found, by where it came
// first among the codes read, or NONE: half the room of the keys
// themselves, at the peak of the run's memory.
constexpr std::uint32_t NONE = UINT32_MAX;

// Has a slot for each code read. Say A, B, A, C were read, the keys are B, C, A with firsts 1, 3,
// 0, and only B was found: the slots become 2, NONE, NONE, 1, and going through them gives A, then
// C, each once.
std::unique_ptr<std::uint32_t[]> missing_by_order(const find_keys &keys, std::size_t read,
	const std::atomic<bool> *found, int threads)
{
	constexpr std::size_t SHARE_MIN = 1 << 14;
	std::unique_ptr<std::uint32_t[]> by_order(new std::uint32_t[read]);
	memory_large(by_order.get(), read * sizeof by_order[0]);
	// new leaves the slots unset, so all must be NONE before the next pass puts the indexes in.
	pool_ranges(read, pool_parts(read, threads, SHARE_MIN), [&](std::size_t, std::size_t begin, std::size_t end) {
		std::fill(&by_order[0] + begin, &by_order[0] + end, NONE);
	});
	std::size_t n = keys.keys.size();
	// The threads need no lock: each key has a first of its own, so no two write the same slot.
	pool_ranges(n, pool_parts(n, threads, SHARE_MIN), [&](std::size_t, std::size_t begin, std::size_t end) {
		for (std::size_t i = begin; i < end; i++)
			if (!found[i].load(std::memory_order_relaxed))
				by_order[keys.first[i]] = static_cast<std::uint32_t>(i);
	});
	return by_order;
}

}

bool report_missing(const find_keys &keys, std::size_t read, const std::atomic<bool> *found,
	const std::vector<slip> &slips, int threads, report_sink sink)
{
	// Every code of every list, say, leaves none: where each code read
	// came (130 MB there) would be found for nothing.
	std::size_t n = find_unmarked(found, keys.keys.size(), threads);
	if (sink == nullptr || n == 0)
		return n > 0;
	std::unique_ptr<std::uint32_t[]> by_order = missing_by_order(keys, read, found, threads);
	bool missing = false;
	lines_in_chunks(read, threads, [&](std::size_t i, std::string *text) {
		// The keys fall anywhere: each fetched some codes ahead.
		constexpr std::size_t AHEAD = 32;
		if (i + AHEAD < read && by_order[i + AHEAD] != NONE)
			__builtin_prefetch(&keys.keys[by_order[i + AHEAD]]);
		if (by_order[i] == NONE)
			return;
		constexpr char NOT_FOUND[] = ": not found";
		std::uint32_t k = by_order[i];
		auto own = slips_for(slips, k);
		std::size_t n = static_cast<std::size_t>(own.second - own.first);
		char *at = diag_prefix(lines_room(text, diag_prefix_size() + LINE_LENGTH + sizeof NOT_FOUND +
			sizeof " (did you mean ?)" + n * (LINE_LENGTH + sizeof " or ")));
		at = lines_code(at, keys.keys[k]);
		std::memcpy(at, NOT_FOUND, sizeof NOT_FOUND - 1);
		at += sizeof NOT_FOUND - 1;
		for (auto t = own.first; t != own.second; t++) {
			// "A", "A or B", "A, B or C".
			const char *before = t == own.first ? " (did you mean " : t + 1 == own.second ? " or " : ", ";
			at = std::copy(before, before + std::strlen(before), at);
			at = lines_code(at, t->suggest);
		}
		if (n > 0) {
			*at++ = '?';
			*at++ = ')';
		}
		*at++ = '\n';
		lines_done(text, at);
	}, [&](const std::string &text) {
		sink(text.data(), text.size());
		missing |= !text.empty();
	});
	return missing;
}

void report_overlaps(const overlap *overlaps, int n, const window_seconds &when, report_style style, report_sink sink)
{
	std::string text;
	bool json = style == REPORT_JSON;
	char gap = style == REPORT_CSV ? ',' : ' ';
	const char *end = style == REPORT_CSV ? LINES_CSV_END : "\n";
	if (style == REPORT_CSV)
		text = std::string("seed,second,shared,offset") + LINES_CSV_END;
	for (int i = 0; i < n; i++) {
		int k = overlaps[i].offset;
		lines_each_second(when, overlaps[i].seed, [&](std::uint32_t t) {
			text += json ? "{\"seed\":" : "";
			lines_put_number(&text, overlaps[i].seed);
			text += json ? ",\"second\":\"" : std::string(1, gap);
			lines_put_second(&text, when, t);
			text += json ? "\",\"shared\":" : std::string(1, gap);
			lines_put_number(&text, static_cast<unsigned>(LINE_COUNT - std::abs(k)));
			text += json ? ",\"offset\":" : std::string(1, gap);
			text += std::to_string(k);
			text += json ? "}\n" : end;
		});
	}
	lines_to(sink)(text);
}
