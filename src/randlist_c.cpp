// The library's C functions (randlist.h): a finder's settings and
// batches, and each search's answers as fields, on the finder's steps.
#include "randlist.h"

#include <algorithm>
#include <atomic>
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
#include "pool.h"
#include "randlist_answers.h"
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

kept_answer answer_of(const finder_search &s, const report_input &in, const report_key_places &by_key, const read_row &row,
	std::size_t code)
{
	kept_answer out{};
	out.key = NO_KEY;
	out.batch = BATCH_NONE;
	std::size_t symbols = 0;
	if (row.status == READ_INCOMPLETE) {
		const char *t = row.text;
		std::size_t n = row.length;
		std::uint64_t low;
		shape_trim(&t, &n);
		symbols = shape_prefix(t, n, &low);
	}
	report_answer a = report_answer_of(in, s.places, by_key, s.kept.when,
		{row.status, row.key, symbols, code, row.text, row.length});
	out.status = static_cast<std::uint8_t>(a.status);
	out.code = row.status == READ_CODE ? text_of(row.key) : std::string(row.text, row.length);
	for (std::uint64_t k : a.suggest)
		out.suggest.push_back(text_of(k));
	if (a.place == nullptr)
		return out;
	out.key = (*in.of_read)[code];
	out.second = a.second;
	out.seconds = a.seconds;
	if (a.own != nullptr) {
		out.batch = static_cast<std::int32_t>(a.own - in.batches->batches.data());
		out.made = static_cast<std::uint8_t>(1 + static_cast<int>(a.own->made));
	}
	return out;
}

// Each row's answer, shares of the rows on threads of their own.
void answers_of(const finder_search &s, const report_input &in, const report_key_places &by_key, int threads,
	std::vector<kept_answer> *out)
{
	// A share takes about as long as waking a thread, at the least.
	constexpr std::size_t SHARE_MIN = 4096;
	std::size_t n = s.input.row_count;
	std::size_t parts = pool_parts(n, threads, SHARE_MIN);
	out->resize(n);
	std::atomic<bool> short_of_memory{false};
	pool_ranges(n, parts, [&](std::size_t, std::size_t begin, std::size_t end) {
		try {
			std::vector<read_row> rows;
			std::vector<std::unique_ptr<std::string>> held;
			for (std::size_t from = begin; from < end; from += SHARE_MIN) {
				std::size_t code = read_rows(s.input, from, std::min(SHARE_MIN, end - from), &rows, &held);
				for (std::size_t i = 0; i < rows.size(); i++) {
					(*out)[from + i] = answer_of(s, in, by_key, rows[i], code);
					code += rows[i].status == READ_CODE;
				}
			}
		} catch (const std::bad_alloc &) {
			short_of_memory = true;
		}
	});
	if (short_of_memory)
		throw std::bad_alloc();
}

}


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
		sources.reserve(n);
		for (std::size_t i = 0; i < n; i++) {
			if (codes[i] == nullptr)
				return failed(f, RANDLIST_ERROR_ARGUMENT, "code " + std::to_string(i) + " is null");
			sources.push_back({codes[i], false, true});
		}
		if (f->batches.sorted != f->batches.keys.size())
			batch_sort(&f->batches);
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
		answers_of(s, in, by_key, f->threads, &out->of);
		out->places = std::move(s.places);
		out->by_key = std::move(by_key);
		out->when = std::move(s.kept.when);
		out->batches.resize(f->batches.batches.size());
		for (const kept_answer &x : out->of)
			if (x.batch != BATCH_NONE && out->batches[static_cast<std::size_t>(x.batch)].empty())
				out->batches[static_cast<std::size_t>(x.batch)] = f->batches.batches[static_cast<std::size_t>(x.batch)].name;
		*answers = out;
	} catch (const std::bad_alloc &) {
		return failed(f, RANDLIST_ERROR_MEMORY, "out of memory");
	} catch (const std::exception &e) {
		return failed(f, RANDLIST_ERROR_MEMORY, e.what());
	}
	f->message.clear();
	return RANDLIST_OK;
}

}
