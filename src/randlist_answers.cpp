// The answers' fields for the library's caller, each read from its
// answer, its places by its key.
#include "randlist_answers.h"

#include <cstddef>

#include "batch.h"

extern "C" {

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
const kept_answer &nth(const randlist_answers *a, std::size_t i)
{
	static const kept_answer NONE{{}, {}, NO_KEY, 0, 0, BATCH_NONE, RANDLIST_NOT_FOUND, RANDLIST_MADE_NONE};
	return a != nullptr && i < a->of.size() ? a->of[i] : NONE;
}

// The k-th place of the i-th answer, or null.
const find_place *place_of(const randlist_answers *a, std::size_t i, std::size_t k)
{
	const kept_answer &x = nth(a, i);
	if (x.key == NO_KEY)
		return nullptr;
	std::size_t first = a->by_key.start[x.key], last = a->by_key.start[x.key + 1];
	return k < last - first ? &a->places[a->by_key.by_key[first + k]] : nullptr;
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
	const find_place *p = place_of(a, i, 0);
	return p != nullptr ? p->seed : 0;
}

unsigned randlist_answer_entry(const randlist_answers *a, std::size_t i)
{
	const find_place *p = place_of(a, i, 0);
	return p != nullptr ? p->entry : 0;
}

double randlist_answer_second(const randlist_answers *a, std::size_t i)
{
	std::int64_t t = 0;
	if (nth(a, i).key != NO_KEY)
		timestamp_parse(window_text(a->when, nth(a, i).second), &t);
	return static_cast<double>(t);
}

const char *randlist_answer_second_text(const randlist_answers *a, std::size_t i)
{
	return nth(a, i).key != NO_KEY ? window_text(a->when, nth(a, i).second) : "";
}

unsigned long randlist_answer_seconds(const randlist_answers *a, std::size_t i)
{
	return nth(a, i).seconds;
}

const char *randlist_answer_batch(const randlist_answers *a, std::size_t i)
{
	std::int32_t b = nth(a, i).batch;
	return b != BATCH_NONE ? a->batches[static_cast<std::size_t>(b)].c_str() : nullptr;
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
	const kept_answer &x = nth(a, i);
	return k < x.suggest.size() ? x.suggest[k].c_str() : nullptr;
}

std::size_t randlist_answer_places(const randlist_answers *a, std::size_t i)
{
	const kept_answer &x = nth(a, i);
	return x.key != NO_KEY ? a->by_key.start[x.key + 1] - a->by_key.start[x.key] : 0;
}

unsigned randlist_answer_place_seed(const randlist_answers *a, std::size_t i, std::size_t k)
{
	const find_place *p = place_of(a, i, k);
	return p != nullptr ? p->seed : 0;
}

unsigned randlist_answer_place_entry(const randlist_answers *a, std::size_t i, std::size_t k)
{
	const find_place *p = place_of(a, i, k);
	return p != nullptr ? p->entry : 0;
}

}
