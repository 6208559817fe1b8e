// The shop's own batches: lists that randlist wrote, one a file, which a
// code is looked up in before any other list. A list is written in the
// second it is made, so a file not copied since keeps that second as its
// modification time.
#ifndef BATCH_H
#define BATCH_H

#include <cstdint>
#include <string>
#include <vector>

#include "find.h"
#include "timestamp.h"

// How a batch's second is known: given (FILE@TIME, or a "# made TIME"
// line before its count line), from its file's time, or not at all, when
// it is the window's latest, a guess.
enum batch_made { BATCH_WINDOW, BATCH_FILE, BATCH_GIVEN };

struct batch {
	std::string name;    // the file's, as given or matched
	std::uint16_t seed;
	batch_made made;
	std::int64_t second; // where made is not BATCH_WINDOW
};

// "window", "file" or "given", as the answers name it.
const char *batch_made_name(batch_made made);

// No batch's index, for a seed that is none of them.
constexpr std::int32_t BATCH_NONE = -1;

struct batch_set {
	std::vector<batch> batches;
	std::vector<std::int32_t> of_seed; // each seed's batch, or BATCH_NONE; empty without batches
	std::vector<std::uint64_t> keys;   // every batch's codes, sorted after batch_sort
	std::size_t sorted = 0;            // how many of keys are in order
};

// Reads the files that names match (a * or ? expanded here, on every
// platform) as batches, their seconds read as a local clock's where
// local is set; a name that matches no file as it stands may end in
// @TIME, the second its files were made. Files that hold one list are
// one batch, named by the one whose time gives its second, else the
// shortest name, else the first in byte order, and *copies names the
// others (empty where there are none); the same file given twice is one.
// Where one is no list, holds several, matches nothing, cannot be read
// or is given a second that is not its list's, *why says so
// ("FILE: ..."), and it returns false.
bool batch_read(const std::vector<const char *> &names, bool local, batch_set *set, std::string *why,
	std::string *copies);

// The batch that the file named name is, its bytes data (refused where
// they are no text), its second the one given where given is set, else
// its "# made" line's, else from the file's time t where has_time; or
// false with *why saying why it is none. The page reads its files
// itself.
bool batch_of_bytes(std::string data, const std::string &name, bool has_time, std::int64_t t, bool local,
	const std::int64_t *given, batch *b, std::string *why);

// The batches read, one a list, in the order given: each list's copies
// folded into the one that names it (as batch_read's), and said in
// *copies ("" for none); the same file read twice, once.
std::vector<batch> batch_one_a_list(const std::vector<batch> &read, std::string *copies);

// How many of the batches have no second of their own.
std::size_t batch_guessed(const batch_set &set);

// Whether some code of the batches begins with the symbols first
// symbols of the key low (as shape_prefix gives it).
bool batch_has_prefix(const batch_set &set, std::uint64_t low, std::size_t symbols);

// Adds b to *set; false, with *why, where it is the same list as one there.
// Its codes are out of order until batch_sort, so that adding many
// batches sorts their codes once.
bool batch_add(batch_set *set, const batch &b, std::string *why);

// Puts the codes of the batches added since the last call in order among
// the others; before any look-up.
void batch_sort(batch_set *set);

// The batch of a seed, or null.
inline const batch *batch_at(const batch_set &set, std::uint16_t seed)
{
	std::int32_t b = set.of_seed.empty() ? BATCH_NONE : set.of_seed[seed];
	return b == BATCH_NONE ? nullptr : &set.batches[static_cast<std::size_t>(b)];
}

// Whether some of places is in no batch, where there are batches: a code
// of a list that is not the shop's.
bool batch_others(const batch_set &set, const std::vector<find_place> &places);

// Whether key is one of the batches' codes.
bool batch_has(const batch_set &set, std::uint64_t key);

// Takes from *places, a search's for keys, the places that are not in a
// batch of codes that are: a code in a batch is only there.
void batch_keep(const batch_set &set, const std::vector<std::uint64_t> &keys, std::vector<find_place> *places);

// Appends seed's seconds: its batch's own, own, where its file tells
// it, else those of the window w.
void batch_seconds(const batch *own, std::uint16_t seed, const timestamp_window &w, std::vector<std::int64_t> *out);

// The first of seed's seconds from its file's time t (or up to two
// seconds before it, as FAT keeps times in steps of two), where one is;
// read as a local clock where local is set.
bool batch_second(std::uint16_t seed, std::int64_t t, bool local, std::int64_t *second);

#endif
