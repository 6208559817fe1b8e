/*
 * randlist: the lists that randlist writes, and where a code of them
 * comes from, for C and C++ programs. C89; link with -lrandlist
 * (pkg-config randlist, or CMake's find_package(randlist)).
 *
 * A finder holds a search's settings and the shop's batches. Finders are
 * independent of each other; each is used from one thread at a time. No
 * function prints, exits or changes anything of the whole process. A
 * function that can fail returns RANDLIST_OK or an error, and the
 * finder's message says why.
 *
 * Seconds are Unix seconds, whole numbers held in a double.
 */
#ifndef RANDLIST_H
#define RANDLIST_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32) && defined(RANDLIST_SHARED_BUILD)
#define RANDLIST_API __declspec(dllexport)
#elif defined(_WIN32) && !defined(RANDLIST_STATIC)
#define RANDLIST_API __declspec(dllimport)
#elif defined(__GNUC__)
#define RANDLIST_API __attribute__((visibility("default")))
#else
#define RANDLIST_API
#endif

/* A list's bytes as randlist writes it: "500", then 500 codes of 12
 * symbols, each line ending in LF. */
#define RANDLIST_LIST_BYTES 6504

enum randlist_result {
	RANDLIST_OK = 0,
	RANDLIST_ERROR_ARGUMENT, /* a null pointer, a count or second out of range */
	RANDLIST_ERROR_MEMORY,
	RANDLIST_ERROR_BATCH     /* bytes that are no batch, or the same list as one added */
};

enum randlist_status {
	RANDLIST_FOUND = 0,   /* in a batch, or without batches in a list */
	RANDLIST_OTHER_LIST,  /* in no batch, but in a list */
	RANDLIST_NOT_FOUND,
	RANDLIST_INVALID,     /* no code */
	RANDLIST_INCOMPLETE,  /* a code's first symbols alone */
	RANDLIST_EMPTY
};

/* How a batch's second is known. */
enum randlist_made {
	RANDLIST_MADE_NONE = 0, /* no batch */
	RANDLIST_MADE_WINDOW,   /* not at all: the window's latest */
	RANDLIST_MADE_FILE,     /* from the file's time */
	RANDLIST_MADE_GIVEN     /* given, or by the batch's "# made" line */
};

/* Writes the list of seed (0 to 65535), or of the clock second second,
 * read as a local clock where local_clock is set, into buffer, which holds
 * RANDLIST_LIST_BYTES. */
RANDLIST_API int randlist_list_of_seed(unsigned seed, char *buffer, size_t size);
RANDLIST_API int randlist_list_of_second(double second, int local_clock, char *buffer, size_t size);

typedef struct randlist_finder randlist_finder;
typedef struct randlist_answers randlist_answers;

/* A finder of the latest second of each list at or before now, with no
 * batches, on one thread; null where memory ran out. */
RANDLIST_API randlist_finder *randlist_finder_new(void);
RANDLIST_API void randlist_finder_free(randlist_finder *finder);

/* Why the finder's last call failed, or "". */
RANDLIST_API const char *randlist_finder_message(const randlist_finder *finder);

/* Every second from *after to *before, or the latest at or before
 * *before alone where after is null; before null for now. */
RANDLIST_API int randlist_finder_set_window(randlist_finder *finder, const double *after, const double *before);

/* Batches' file times and given seconds read as a local clock's
 * (local_clock), and the answers' seconds shown in local time
 * (local_times), as randlist-find's -L and -z. */
RANDLIST_API int randlist_finder_set_local(randlist_finder *finder, int local_clock, int local_times);

/* The most threads a search uses, 1 to 1024. */
RANDLIST_API int randlist_finder_set_threads(randlist_finder *finder, int threads);

/* Adds one of the shop's batches, the size bytes of a list as randlist
 * wrote it, named name: its second *second where given, else its "# made"
 * line's, else the window's latest. */
RANDLIST_API int randlist_finder_add_batch(randlist_finder *finder, const char *name, const char *bytes, size_t size,
	const double *second);

/* Adds a batch read from a file: its second the one of its list's that
 * the file's modification time *file_time is (or up to two seconds
 * after), where it is one, else its "# made" line's, else the window's
 * latest. */
RANDLIST_API int randlist_finder_add_file(randlist_finder *finder, const char *name, const char *bytes, size_t size,
	const double *file_time);

/* Looks up the n codes, each a string as a till reads it, and gives their
 * answers in *answers, an answer each in order, which the caller frees. */
RANDLIST_API int randlist_finder_find(randlist_finder *finder, const char *const *codes, size_t n,
	randlist_answers **answers);

RANDLIST_API void randlist_answers_free(randlist_answers *answers);
RANDLIST_API size_t randlist_answers_count(const randlist_answers *answers);

/* The i-th answer: its status (enum randlist_status); where found or in
 * another list, its place (its batch's, else its lowest seed's): seed,
 * entry (1 to 500), latest second and how many the window holds, and its
 * batch's name (null for none) and how its second is known; the codes a
 * slip away from it; and every place, its own first. */
RANDLIST_API int randlist_answer_status(const randlist_answers *answers, size_t i);
RANDLIST_API const char *randlist_answer_code(const randlist_answers *answers, size_t i);
RANDLIST_API unsigned randlist_answer_seed(const randlist_answers *answers, size_t i);
RANDLIST_API unsigned randlist_answer_entry(const randlist_answers *answers, size_t i);
RANDLIST_API double randlist_answer_second(const randlist_answers *answers, size_t i);
RANDLIST_API const char *randlist_answer_second_text(const randlist_answers *answers, size_t i);
RANDLIST_API unsigned long randlist_answer_seconds(const randlist_answers *answers, size_t i);
RANDLIST_API const char *randlist_answer_batch(const randlist_answers *answers, size_t i);
RANDLIST_API int randlist_answer_made(const randlist_answers *answers, size_t i);
RANDLIST_API size_t randlist_answer_suggestions(const randlist_answers *answers, size_t i);
RANDLIST_API const char *randlist_answer_suggestion(const randlist_answers *answers, size_t i, size_t k);
RANDLIST_API size_t randlist_answer_places(const randlist_answers *answers, size_t i);
RANDLIST_API unsigned randlist_answer_place_seed(const randlist_answers *answers, size_t i, size_t k);
RANDLIST_API unsigned randlist_answer_place_entry(const randlist_answers *answers, size_t i, size_t k);

#ifdef __cplusplus
}
#endif

#endif
