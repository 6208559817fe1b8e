// The library's C functions (randlist.h): a finder's settings and
// batches, and each search's answers as fields, on the finder's steps.
#include "randlist.h"

#include <cmath>
#include <ctime>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "batch.h"
#include "code.h"
#include "diag.h"
#include "finder.h"
#include "list.h"
#include "shape.h"
#include "zone.h"

static_assert(RANDLIST_LIST_BYTES == LIST_SIZE, "the header's list size is the list's");

// What the finder's messages would begin with; the library gives them as its own.
const char diag_program[] = "randlist";

struct randlist_finder {
	batch_set batches;
	bool has_after, has_before, local_clock, local_times;
	std::int64_t after, before;
	int threads;
	std::string message;
};

namespace {

struct answer {
	int status, made;
	std::string code, batch, second_text;
	unsigned seed, entry;
	double second;
	unsigned long seconds;
	bool has_batch;
	std::vector<std::string> suggest;
	std::vector<find_place> places;
};

// The whole seconds that a double holds, within the years a time may be.
bool whole(double t, std::int64_t *out)
{
	constexpr double MOST = 253402300799.0, LEAST = -62167219200.0;
	if (!(t >= LEAST && t <= MOST) || std::floor(t) != t)
		return false;
	*out = static_cast<std::int64_t>(t);
	return true;
}

int failed(randlist_finder *f, int result, const std::string &why)
{
	f->message = why;
	return result;
}

std::string text_of(std::uint64_t key)
{
	char symbols[LINE_LENGTH];
	code_text(key, symbols);
	return std::string(symbols, LINE_LENGTH);
}

answer answer_of(const finder_search &s, const report_input &in, const report_key_places &by_key, const read_row &row,
	std::size_t code)
{
	answer out{};
	std::size_t symbols = 0;
	if (row.status == READ_INCOMPLETE) {
		const char *t = row.text.data();
		std::size_t n = row.text.size();
		std::uint64_t low;
		shape_trim(&t, &n);
		symbols = shape_prefix(t, n, &low);
	}
	report_answer a = report_answer_of(in, s.places, by_key, s.kept.when,
		{row.status, row.key, symbols, code, &row.text});
	out.status = static_cast<int>(a.status);
	out.code = row.status == READ_CODE ? text_of(row.key) : row.text;
	for (std::uint64_t k : a.suggest)
		out.suggest.push_back(text_of(k));
	if (a.place == nullptr)
		return out;
	out.seed = a.place->seed;
	out.entry = a.place->entry;
	out.second_text = window_text(s.kept.when, a.second);
	std::int64_t t = 0;
	timestamp_parse(out.second_text.c_str(), &t);
	out.second = static_cast<double>(t);
	out.seconds = a.seconds;
	out.has_batch = a.own != nullptr;
	if (a.own != nullptr) {
		out.batch = a.own->name;
		out.made = 1 + static_cast<int>(a.own->made);
	}
	out.places.push_back(*a.place);
	for (const find_place *o : a.others)
		out.places.push_back(*o);
	return out;
}

}

struct randlist_answers {
	std::vector<answer> of;
};

extern "C" {

int randlist_list_of_seed(unsigned seed, char *buffer, std::size_t size)
{
	if (buffer == nullptr || size < LIST_SIZE || seed > 65535)
		return RANDLIST_ERROR_ARGUMENT;
	list_make(buffer, static_cast<std::uint16_t>(seed));
	return RANDLIST_OK;
}

int randlist_list_of_second(double second, int local_clock, char *buffer, std::size_t size)
{
	std::int64_t t;
	if (!whole(second, &t))
		return RANDLIST_ERROR_ARGUMENT;
	std::int64_t reading = t + (local_clock ? zone_offset(t) : 0);
	return randlist_list_of_seed(static_cast<unsigned>(reading & 0xFFFF), buffer, size);
}

randlist_finder *randlist_finder_new(void)
{
	randlist_finder *f = new (std::nothrow) randlist_finder{};
	if (f != nullptr)
		f->threads = 1;
	return f;
}

void randlist_finder_free(randlist_finder *finder)
{
	delete finder;
}

const char *randlist_finder_message(const randlist_finder *finder)
{
	return finder != nullptr ? finder->message.c_str() : "";
}

int randlist_finder_set_window(randlist_finder *f, const double *after, const double *before)
{
	if (f == nullptr)
		return RANDLIST_ERROR_ARGUMENT;
	std::int64_t a = 0, b = 0;
	if ((after != nullptr && !whole(*after, &a)) || (before != nullptr && !whole(*before, &b)))
		return failed(f, RANDLIST_ERROR_ARGUMENT, "a second that is no whole second within the years 0000 to 9999");
	if (after != nullptr && before != nullptr && a > b)
		return failed(f, RANDLIST_ERROR_ARGUMENT, "the window's first second is after its last");
	f->has_after = after != nullptr;
	f->has_before = before != nullptr;
	f->after = a;
	f->before = b;
	f->message.clear();
	return RANDLIST_OK;
}

int randlist_finder_set_local(randlist_finder *f, int local_clock, int local_times)
{
	if (f == nullptr)
		return RANDLIST_ERROR_ARGUMENT;
	f->local_clock = local_clock != 0;
	f->local_times = local_times != 0;
	return RANDLIST_OK;
}

int randlist_finder_set_threads(randlist_finder *f, int threads)
{
	if (f == nullptr)
		return RANDLIST_ERROR_ARGUMENT;
	if (threads < 1 || threads > 1024)
		return failed(f, RANDLIST_ERROR_ARGUMENT, "threads: expected 1 to 1024");
	f->threads = threads;
	return RANDLIST_OK;
}

}

namespace {

// A batch of its bytes, its second given, or from its file's time.
int add(randlist_finder *f, const char *name, const char *bytes, std::size_t size, const double *second,
	const double *file_time)
{
	if (f == nullptr || name == nullptr || (bytes == nullptr && size > 0))
		return RANDLIST_ERROR_ARGUMENT;
	std::int64_t given = 0, t = 0;
	if ((second != nullptr && !whole(*second, &given)) || (file_time != nullptr && !whole(std::floor(*file_time), &t)))
		return failed(f, RANDLIST_ERROR_ARGUMENT, "a second that is no whole second within the years 0000 to 9999");
	try {
		batch b;
		std::string why;
		if (!batch_of_bytes(std::string(bytes, size), name, file_time != nullptr, t, f->local_clock,
			    second != nullptr ? &given : nullptr, &b, &why) ||
			!batch_add(&f->batches, b, &why))
			return failed(f, RANDLIST_ERROR_BATCH, why);
	} catch (const std::bad_alloc &) {
		return failed(f, RANDLIST_ERROR_MEMORY, "out of memory");
	}
	f->message.clear();
	return RANDLIST_OK;
}

}

extern "C" {

int randlist_finder_add_batch(randlist_finder *f, const char *name, const char *bytes, std::size_t size,
	const double *second)
{
	return add(f, name, bytes, size, second, nullptr);
}

int randlist_finder_add_file(randlist_finder *f, const char *name, const char *bytes, std::size_t size,
	const double *file_time)
{
	return add(f, name, bytes, size, nullptr, file_time);
}

int randlist_finder_find(randlist_finder *f, const char *const *codes, std::size_t n, randlist_answers **answers)
{
	if (f == nullptr || answers == nullptr || (codes == nullptr && n > 0))
		return RANDLIST_ERROR_ARGUMENT;
	*answers = nullptr;
	try {
		std::vector<read_source> sources;
		for (std::size_t i = 0; i < n; i++) {
			if (codes[i] == nullptr)
				return failed(f, RANDLIST_ERROR_ARGUMENT, "code " + std::to_string(i) + " is null");
			sources.push_back({codes[i], false});
		}
		std::int64_t before = f->has_before ? f->before : static_cast<std::int64_t>(std::time(nullptr));
		finder_request r{sources, 0, nullptr, nullptr, 0, &f->batches,
			{f->has_after, f->after, before, f->local_clock, f->local_clock || f->local_times}, f->threads,
			finder_format_named("csv"), nullptr, false, nullptr, nullptr};
		finder_search s;
		finder_read(r, &s);
		finder_search_all(&s);
		report_input in = finder_input(s);
		report_key_places by_key = report_by_key(s.places, s.keys.keys.size());
		auto *out = new randlist_answers;
		std::size_t code = 0;
		for (const read_row &row : s.input.rows) {
			out->of.push_back(answer_of(s, in, by_key, row, code));
			code += row.status == READ_CODE;
		}
		*answers = out;
	} catch (const std::bad_alloc &) {
		return failed(f, RANDLIST_ERROR_MEMORY, "out of memory");
	} catch (const std::exception &e) {
		return failed(f, RANDLIST_ERROR_MEMORY, e.what());
	}
	f->message.clear();
	return RANDLIST_OK;
}

void randlist_answers_free(randlist_answers *answers)
{
	delete answers;
}

std::size_t randlist_answers_count(const randlist_answers *a)
{
	return a != nullptr ? a->of.size() : 0;
}

}

namespace {

// The i-th answer, or one of nothing found for an index past the end.
const answer &nth(const randlist_answers *a, std::size_t i)
{
	static const answer NONE{RANDLIST_NOT_FOUND, RANDLIST_MADE_NONE, {}, {}, {}, 0, 0, 0, 0, false, {}, {}};
	return a != nullptr && i < a->of.size() ? a->of[i] : NONE;
}

}

extern "C" {

int randlist_answer_status(const randlist_answers *a, std::size_t i)
{
	return nth(a, i).status;
}

const char *randlist_answer_code(const randlist_answers *a, std::size_t i)
{
	return nth(a, i).code.c_str();
}

unsigned randlist_answer_seed(const randlist_answers *a, std::size_t i)
{
	return nth(a, i).seed;
}

unsigned randlist_answer_entry(const randlist_answers *a, std::size_t i)
{
	return nth(a, i).entry;
}

double randlist_answer_second(const randlist_answers *a, std::size_t i)
{
	return nth(a, i).second;
}

const char *randlist_answer_second_text(const randlist_answers *a, std::size_t i)
{
	return nth(a, i).second_text.c_str();
}

unsigned long randlist_answer_seconds(const randlist_answers *a, std::size_t i)
{
	return nth(a, i).seconds;
}

const char *randlist_answer_batch(const randlist_answers *a, std::size_t i)
{
	return nth(a, i).has_batch ? nth(a, i).batch.c_str() : nullptr;
}

int randlist_answer_made(const randlist_answers *a, std::size_t i)
{
	return nth(a, i).made;
}

std::size_t randlist_answer_suggestions(const randlist_answers *a, std::size_t i)
{
	return nth(a, i).suggest.size();
}

const char *randlist_answer_suggestion(const randlist_answers *a, std::size_t i, std::size_t k)
{
	const answer &x = nth(a, i);
	return k < x.suggest.size() ? x.suggest[k].c_str() : nullptr;
}

std::size_t randlist_answer_places(const randlist_answers *a, std::size_t i)
{
	return nth(a, i).places.size();
}

unsigned randlist_answer_place_seed(const randlist_answers *a, std::size_t i, std::size_t k)
{
	const answer &x = nth(a, i);
	return k < x.places.size() ? x.places[k].seed : 0;
}

unsigned randlist_answer_place_entry(const randlist_answers *a, std::size_t i, std::size_t k)
{
	const answer &x = nth(a, i);
	return k < x.places.size() ? x.places[k].entry : 0;
}

}
