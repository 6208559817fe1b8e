// A search's answers as the library keeps them for its caller
// (randlist.h): each answer's fields, and what its places are read from.
#ifndef RANDLIST_ANSWERS_H
#define RANDLIST_ANSWERS_H

#include <cstdint>
#include <string>
#include <vector>

#include "find.h"
#include "randlist.h"
#include "report.h"
#include "window.h"

// An answer as the library keeps it, its places and second by the
// search's key and the window's index, read from the answers' own
// copies of them: a million answers with no allocation for most.
constexpr std::uint32_t NO_KEY = UINT32_MAX;
struct kept_answer {
	std::string code;
	std::vector<std::string> suggest;
	std::uint32_t key;          // the search's, where found; else NO_KEY
	std::uint32_t second, seconds;
	std::int32_t batch;         // its index, or BATCH_NONE
	std::uint8_t status, made;
};

struct randlist_answers {
	std::vector<kept_answer> of;
	std::vector<find_place> places;
	report_key_places by_key;
	window_seconds when;
	std::vector<std::string> batches; // the names, as the finder's may grow after
};

#endif
