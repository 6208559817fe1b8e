// Searching all 65,536 lists at once for where codes occur: the ways of
// searching behind one interface, and the one choice between them.
#ifndef FIND_H
#define FIND_H

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// Where a code occurs: the code's index among the keys searched, and the
// list's seed and the entry, the line's number in it (entry 1 is the
// first line after the header). Eight bytes: there may be millions.
struct find_place {
	std::uint32_t key_index;
	std::uint16_t seed;
	std::uint16_t entry;
};

// The order in which a search gives its places: by seed, then entry.
inline bool find_place_before(const find_place &a, const find_place &b)
{
	return a.seed != b.seed ? a.seed < b.seed : a.entry < b.entry;
}

// Puts *places in that order.
void find_sort_places(std::vector<find_place> *places);

// Takes a part of a search's places; it may empty *part.
using find_take = std::function<void(std::vector<find_place> *part)>;

// A way of searching: gives take every place where one of keys (sorted,
// none twice) occurs in any list, by seed, then entry, a part at a time
// (so that a pass over millions of codes does not hold all their places
// at once), using up to threads threads. Every way gives the same places.
using find_search = void (*)(const std::vector<std::uint64_t> &keys, int threads, const find_take &take);

// Every place, appended to *out.
void find_all(find_search search, const std::vector<std::uint64_t> &keys, int threads, std::vector<find_place> *out);

// A way's search on one thread for the part-th of parts equal shares of
// its work, for a search split among workers that share no memory (the
// page's): the parts' places, joined, are the whole search's, a pass's
// by seed, solving's in no order.
using find_part = void (*)(const std::vector<std::uint64_t> &keys, int part, int parts, std::vector<find_place> *out);

struct find_method {
	const char *name;
	find_search search;
	find_part part;
	// The most codes it is the quicker way for, on threads threads, where
	// solving_shared tells whether a way that solves may share its work
	// among them (false for one of the page's workers alone).
	std::size_t (*codes_max)(int threads, bool solving_shared);
	bool vector;   // whether it runs in lanes alone, where lanes_usable()
};

// Whether this machine can run the way.
bool find_usable(const find_method &m);

// Every way, in the order in which find_choose tries them.
extern const find_method find_methods[];
extern const int FIND_METHOD_COUNT;

// The way that is quicker for this many codes on this many threads: the
// one choice, for the command line and the page alike.
const find_method *find_choose(std::size_t codes, int threads, bool solving_shared);

// The way of that name that this machine can run, or null: for the
// benchmark and the tests, which force one.
const find_method *find_named(const char *name);

// Solves for the states that make each code, bit by bit: some
// microseconds a code on one thread (solve.cpp), in lanes where they
// run; and the same without them.
void find_solve(const std::vector<std::uint64_t> &keys, int threads, const find_take &take);
void find_solve_plain(const std::vector<std::uint64_t> &keys, int threads, const find_take &take);
void find_solve_part(const std::vector<std::uint64_t> &keys, int part, int parts, std::vector<find_place> *out);
void find_solve_plain_part(const std::vector<std::uint64_t> &keys, int part, int parts, std::vector<find_place> *out);

// Makes the first symbols of every entry of every list, once for all the
// codes: about the same time for any number of them (pass.cpp), in lanes
// or plain.
void find_pass_vector(const std::vector<std::uint64_t> &keys, int threads, const find_take &take);
void find_pass_plain(const std::vector<std::uint64_t> &keys, int threads, const find_take &take);
void find_pass_vector_part(const std::vector<std::uint64_t> &keys, int part, int parts, std::vector<find_place> *out);
void find_pass_plain_part(const std::vector<std::uint64_t> &keys, int part, int parts, std::vector<find_place> *out);

// A mark for each of n keys, none set, made on up to threads threads:
// ten million take some milliseconds on one.
std::unique_ptr<std::atomic<bool>[]> find_marks(std::size_t n, int threads);

// How many of n marks are not set, counted on up to threads threads.
std::size_t find_unmarked(const std::atomic<bool> *found, std::size_t n, int threads);

// Marks the key of each place in found, on up to threads threads.
void find_mark(const std::vector<find_place> &places, std::atomic<bool> *found, int threads);

// A code read more than once: its index among the keys, and how often.
struct find_repeat {
	std::uint32_t key_index, times;
};

// The codes read, each once: the sorted keys, where each first came
// among the codes read (first[i] for keys[i]), and those read again, by
// key.
struct find_keys {
	std::vector<std::uint64_t> keys;
	std::vector<std::uint32_t> first;
	std::vector<find_repeat> repeats;
};

// The keys of codes read, in order, each once; sorted on up to threads
// threads. Empties *read. Where of_read is given, (*of_read)[i] becomes
// the index in keys of the i-th code read.
find_keys find_unique(std::vector<std::uint64_t> *read, int threads,
	std::vector<std::uint32_t> *of_read = nullptr);

#endif
