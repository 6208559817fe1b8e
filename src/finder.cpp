#include "finder.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <utility>

#include "memory.h"
#include "platform.h"
#include "slips.h"
#include "tune.h"
#include "window.h"

namespace {

void write_text(finder_search *s);
void write_csv(finder_search *s);
void write_json(finder_search *s);
void write_summary(finder_search *s);
void write_unredeemed(finder_search *s);
void write_sheet(finder_search *s);

// A line in diag's shape, to the request's err sink.
void say(const finder_search &s, const std::string &message)
{
	if (s.request->err == nullptr)
		return;
	std::string line;
	report_say(&line, message);
	s.request->err(line.data(), line.size());
}

// Said once, and the answer still written: a spreadsheet would drop the
// rest without a word.
void too_many(const finder_search &s, std::size_t rows, const char *what)
{
	if (rows > REPORT_SHEET_ROWS)
		say(s, "the answer has " + std::to_string(rows) + " " + what + ", more than the " +
			std::to_string(REPORT_SHEET_ROWS) + " rows a spreadsheet holds");
}

const batch_set NO_BATCHES{};

// Not copied: a copy of every batch's codes a line held bench/till's
// checks to 18,000 a second, against 47,000 without.
const batch_set &batches_of(const finder_request &r)
{
	return r.batches != nullptr ? *r.batches : NO_BATCHES;
}

// The request's threads, or fewer where the machine's other work would
// keep them waiting for a CPU longer than a search of so few codes takes
// (tune.h). A search of under 1,000 codes, a millisecond or so, looks at
// no load.
int threads_paying(const finder_request &r, std::size_t codes)
{
	constexpr std::size_t SHARED_FROM = 1000;
	if (r.threads <= 1 || codes < SHARED_FROM || codes >= TUNE_BUSY_FROM)
		return r.threads;
	return tune_search_threads(codes, r.threads, platform_idle_cpus());
}

const find_method *way_of(const finder_search &s)
{
	const finder_request &r = *s.request;
	return r.way != nullptr ? r.way : find_choose(s.keys.keys.size(), s.threads, true);
}

report_input input_of(const finder_search &s)
{
	// The rows in the spreadsheets' own separator where one was given, and
	// marked as UTF-8 where every file read was marked.
	const finder_request &r = *s.request;
	bool marked = r.separator != 0 && s.input.texts > 0 && s.input.marked == s.input.texts;
	return {&s.input, &r.sources, &s.keys, &s.of_read, &s.kept.slips, &batches_of(r), s.indexed ? &s.index : nullptr,
		s.seen, r.separator != 0 ? r.separator : ',', marked};
}

// Which keys were read in the sources after the earlier ones: those
// alone are asked about, and their repeats alone told.
void ask(finder_search *s, std::size_t before)
{
	s->asked.assign(s->keys.keys.size(), false);
	for (std::size_t i = before; i < s->of_read.size(); i++)
		s->asked[s->of_read[i]] = true;
	std::vector<find_repeat> &repeats = s->keys.repeats;
	repeats.erase(std::remove_if(repeats.begin(), repeats.end(),
		[&](const find_repeat &r) { return !s->asked[r.key_index]; }), repeats.end());
}

// The places of keys asked about: all but an earlier source's alone.
void keep_asked(const finder_search &s, std::vector<find_place> *places)
{
	if (!s.asked.empty())
		places->erase(std::remove_if(places->begin(), places->end(),
			[&](const find_place &p) { return !s.asked[p.key_index]; }), places->end());
}

// The codes not found, on err where the format's rows do not show them,
// and whether some code is not ours: of those asked about.
bool missing(finder_search *s, bool said)
{
	const batch_set &batches = batches_of(*s->request);
	bool none = report_missing(s->keys, s->of_read.size(), s->kept.found.get(), s->kept.slips, s->threads,
		said ? s->request->err : nullptr);
	if (none || s->asked.empty())
		return none || batch_others(batches, s->places);
	std::vector<find_place> asked = s->places;
	keep_asked(*s, &asked);
	return batch_others(batches, asked);
}

// Lines of text, written a part at a time as the search gives them:
// their lines counted as they come, and told once all have.
void write_text(finder_search *s)
{
	const finder_request &r = *s->request;
	const batch_set &batches = batches_of(r);
	s->kept.found = find_marks(s->keys.keys.size(), s->threads);
	std::atomic<bool> *found = s->kept.found.get();
	std::size_t lines = 0;
	bool other = false;
	if (!s->keys.keys.empty())
		way_of(*s)->search(s->keys.keys, s->threads, [&](std::vector<find_place> *part) {
			keep_asked(*s, part);
			batch_keep(batches, s->keys.keys, part);
			window_seconds when = window_keep_places(part, r.window, s->threads, &batches);
			lines += report_places_count(*part, when);
			find_mark(*part, found, s->threads);
			other |= batch_others(batches, *part);
			report_places(*part, when, batches, s->threads, r.out);
		});
	too_many(*s, lines, "lines");
	report_take_found(s->asked, found);
	if (!r.no_slips)
		s->kept.slips = slips_find(s->keys.keys, found, r.window, batches, s->threads);
	bool none = report_missing(s->keys, s->read, found, s->kept.slips, s->threads, r.err);
	report_repeats(s->keys, s->input, r.sources, s->threads, r.err);
	s->outcome.missing |= none || other;
}

void write_rows(finder_search *s, bool json)
{
	report_input in = input_of(*s);
	s->outcome.counts = report_rows(in, s->places, s->kept.when, json, !s->headless, s->threads,
		s->request->out);
	s->outcome.missing |= s->outcome.counts.missing > 0 || s->outcome.counts.other > 0;
}

void write_csv(finder_search *s)
{
	too_many(*s, report_rows_count(input_of(*s), s->places, s->kept.when), "rows");
	write_rows(s, false);
}

void write_json(finder_search *s)
{
	write_rows(s, true);
}

void write_summary(finder_search *s)
{
	report_summary(input_of(*s), s->places, s->request->window, s->request->out);
	// No row of a summary names them: those not found are told as in the text form.
	s->outcome.missing |= missing(s, true);
}

void write_unredeemed(finder_search *s)
{
	report_unredeemed(input_of(*s), s->places, s->request->window, s->request->out);
	s->outcome.missing |= missing(s, true);
}

void write_sheet(finder_search *s)
{
	report_sheet(input_of(*s), s->places, s->kept.when, s->threads, s->request->out);
	s->outcome.missing |= missing(s, false);
}

}

const finder_format finder_formats[] = {
	{"text", true, false, false, true, false, write_text},
	{"csv", false, true, false, true, false, write_csv},
	{"json", false, true, false, true, false, write_json},
	{"summary", false, false, false, false, false, write_summary},
	{"unredeemed", false, false, false, false, true, write_unredeemed},
	{"sheet", false, true, true, false, false, write_sheet},
};
const int FINDER_FORMAT_COUNT = sizeof finder_formats / sizeof *finder_formats;

const finder_format *finder_format_named(const char *name)
{
	auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
	for (const finder_format &f : finder_formats) {
		std::size_t i = 0;
		while (f.name[i] != '\0' && lower(name[i]) == f.name[i])
			i++;
		if (f.name[i] == '\0' && name[i] == '\0')
			return &f;
	}
	return nullptr;
}

bool finder_read(const finder_request &r, finder_search *s)
{
	*s = {};
	s->request = &r;
	// A spreadsheet's text is kept to be written back with the answer:
	// the sheet's, or a caller's that may ask for it after.
	bool sheet = r.format->own_bytes || (r.bytes != nullptr && r.column != nullptr);
	read_options options{r.threads, r.column, r.separator, r.format->rows && !r.format->own_bytes, sheet, r.earlier};
	if (r.bytes != nullptr)
		read_text(*r.bytes, r.sources, 0, options, &s->input);
	else
		s->input = read_codes(r.sources, options);
	// A large input's room given back; a line's is none to speak of.
	constexpr std::size_t RELEASE_FROM = 1 << 16;
	if (s->input.meant >= RELEASE_FROM)
		memory_release();
	// Lines that are no code are offered the batch codes a slip away.
	std::size_t no_codes = static_cast<std::size_t>(std::count_if(s->input.problems.begin(), s->input.problems.end(),
		[](const read_problem &p) { return p.kind == PROBLEM_INVALID || p.kind == PROBLEM_INCOMPLETE; }));
	s->indexed = !batches_of(r).batches.empty() && slips_index_pays(no_codes);
	if (s->indexed)
		slips_index_make(batches_of(r), r.threads, &s->index);
	report_problems(s->input.problems, r.column, r.format->rows, batches_of(r), s->indexed ? &s->index : nullptr,
		r.err);
	// A line or cell that is no code is data, as a code not found is:
	// trouble is what kept a source from being read as it is.
	bool invalid = false;
	for (const read_problem &p : s->input.problems) {
		bool code = p.kind == PROBLEM_INVALID || p.kind == PROBLEM_INCOMPLETE;
		invalid |= code;
		s->outcome.trouble |= !code && p.kind != PROBLEM_HINT;
	}
	// Half a spreadsheet kept by a script would pass for the whole.
	if (!r.format->streams && std::any_of(s->input.problems.begin(), s->input.problems.end(), report_ends_rows))
		return false;
	s->read = s->input.keys.size();
	std::size_t before = s->input.before;
	s->keys = find_unique(&s->input.keys, r.threads, r.format->streams && before == 0 ? nullptr : &s->of_read);
	if (before > 0)
		ask(s, before);
	s->threads = threads_paying(r, s->keys.keys.size());
	// An input with nothing meant as a code has nothing found.
	s->outcome.missing = s->input.meant == 0 || invalid;
	return true;
}

bool finder_splits(std::size_t codes)
{
	return codes > tune_solve_max(1, false);
}

void finder_find_part(const finder_search &s, int part, int parts, std::vector<find_place> *out)
{
	const std::vector<std::uint64_t> &keys = s.keys.keys;
	if (keys.empty())
		return;
	// A worker alone solves only what costs less than sharing it would.
	const find_method *way = find_choose(keys.size(), parts, parts > 1);
	if (parts == 1)
		find_all(way->search, keys, 1, out);
	else
		way->part(keys, part, parts, out);
}

void finder_found(finder_search *s)
{
	// Solving's parts, joined, are by code, the pass's by seed already.
	if (!std::is_sorted(s->places.begin(), s->places.end(), find_place_before))
		find_sort_places(&s->places);
	const finder_request &r = *s->request;
	s->kept = report_keep(&s->places, s->keys.keys, s->asked, batches_of(r), r.window, s->threads, !r.no_slips);
}

void finder_write(finder_search *s, const finder_format *format)
{
	format->write(s);
	s->outcome.written = true;
}

const batch_set &finder_batches(const finder_request &r)
{
	return batches_of(r);
}

report_input finder_input(const finder_search &s)
{
	return input_of(s);
}

void finder_search_all(finder_search *s)
{
	if (!s->keys.keys.empty())
		find_all(way_of(*s)->search, s->keys.keys, s->threads, &s->places);
	finder_found(s);
}

void finder_answer(finder_search *s)
{
	const finder_request &r = *s->request;
	if (!r.format->streams)
		finder_search_all(s);
	finder_write(s, r.format);
}

finder_outcome finder_run(const finder_request &r)
{
	finder_search s;
	if (finder_read(r, &s))
		finder_answer(&s);
	return s.outcome;
}
