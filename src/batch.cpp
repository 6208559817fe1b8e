#include "batch.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "code.h"
#include "encoding.h"
#include "list.h"
#include "platform.h"
#include "sections.h"
#include "shape.h"
#include "zone.h"

namespace {

// The keys of the lines of a list's text: LF or CR LF, blanks around a
// line and blank lines aside, the count line first optional, and before
// each list's codes where a file holds several; a "# made TIME" line
// before them all, its second in *made (*has_made set). False where a
// line is no code, or a time no second.
bool list_keys(const std::string &text, std::vector<std::uint64_t> *keys, std::size_t *bad_line, bool *has_made,
	std::int64_t *made)
{
	std::size_t line = 0, count_line = 0;
	*has_made = false;
	for (std::size_t at = 0; at < text.size(); ) {
		std::size_t end = std::min(text.find('\n', at), text.size());
		const char *s = text.data() + at;
		std::size_t n = end - at;
		at = end + 1;
		line++;
		shape_trim(&s, &n);
		if (n == 0)
			continue;
		const char *time;
		std::size_t time_n;
		if (keys->empty() && count_line == 0 && !*has_made && shape_made(s, n, &time, &time_n)) {
			*has_made = timestamp_parse(std::string(time, time_n).c_str(), made);
			if (!*has_made) {
				*bad_line = line;
				return false;
			}
			continue;
		}
		if (shape_count(s, n) && keys->size() % LINE_COUNT == 0) {
			if (!keys->empty() && count_line == 0)
				count_line = line;
			continue;
		}
		std::uint64_t key = n == LINE_LENGTH ? code_key(s) : CODE_NONE;
		if (key == CODE_NONE) {
			*bad_line = line;
			return false;
		}
		keys->push_back(key);
	}
	// A count line after one list's codes alone starts none.
	if (count_line != 0 && keys->size() <= LINE_COUNT) {
		*bad_line = count_line;
		return false;
	}
	return true;
}

// The seed whose list the keys are, line for line.
bool seed_of(const std::vector<std::uint64_t> &keys, std::uint16_t *seed)
{
	std::vector<find_place> places;
	// Searching for the first code alone gives the few seeds worth remaking in full. keys must not
	// be empty, which batch_of_bytes ensures by checking the count first.
	find_all(find_solve, {keys[0]}, 1, &places);
	for (const find_place &p : places) {
		// Entries count from 1: a list that has this code further down cannot be the one read.
		if (p.entry != 1)
			continue;
		std::uint32_t start = p.seed;
		std::size_t i = 0;
		for (; i < keys.size() && code_at(start) == keys[i]; i++)
			list_next_start_at(&start);
		if (i == keys.size()) {
			*seed = p.seed;
			return true;
		}
	}
	return false;
}

// Reads one file as a batch, its second given where given is set, or
// says why it is none.
bool read_batch(const std::string &name, bool local, const std::int64_t *given, batch *b, std::string *why)
{
	std::string data;
	int error = 0;
	if (!sections_file(name.c_str(), &data, 1, &error)) {
		*why = name + ": " + std::strerror(error);
		return false;
	}
	std::int64_t t;
	bool timed = platform_file_time(name.c_str(), &t);
	return batch_of_bytes(std::move(data), name, timed, t, local, given, b, why);
}

// Whether the clock read t at the instant given (a local clock's where
// local is set) when it made the list of seed.
bool gives(std::uint16_t seed, std::int64_t t, bool local)
{
	return static_cast<std::uint16_t>(t + (local ? zone_offset(t) : 0)) == seed;
}

// The files that name matches; none where it names a file that is not
// there.
std::vector<std::string> matched(const std::string &name)
{
	std::vector<std::string> files = platform_match(name.c_str());
	if (files.size() == 1 && files[0] == name) {
		std::FILE *f = platform_open(name.c_str());
		if (f == nullptr)
			return {};
		std::fclose(f);
	}
	return files;
}

// The files that name matches, or where it matches none as it stands,
// that its part before an @ matches, the second given after it (the
// last @ that leaves a name of files, as a time may hold one too).
bool files_of(const char *name, std::vector<std::string> *files, bool *has_given, std::int64_t *given,
	std::string *why)
{
	*has_given = false;
	*files = matched(name);
	for (const char *at = std::strrchr(name, '@'); files->empty() && at != nullptr;) {
		*files = matched(std::string(name, at));
		if (!files->empty()) {
			if (!timestamp_parse(at + 1, given)) {
				*why = std::string(name) + ": invalid time '" + (at + 1) + "': expected a time as -b takes it";
				return false;
			}
			*has_given = true;
		}
		while (at > name && *--at != '@')
			;
		if (*at != '@')
			at = nullptr;
	}
	if (files->empty() && std::strchr(name, '@') == nullptr)
		*files = platform_match(name); // read, to say why it cannot be
	if (files->empty()) {
		*why = std::string(name) + ": " + std::strerror(ENOENT);
		return false;
	}
	return true;
}

}

const char *batch_made_name(batch_made made)
{
	return made == BATCH_GIVEN ? "given" : made == BATCH_FILE ? "file" : "window";
}

std::size_t batch_guessed(const batch_set &set)
{
	return static_cast<std::size_t>(std::count_if(set.batches.begin(), set.batches.end(),
		[](const batch &b) { return b.made == BATCH_WINDOW; }));
}

bool batch_of_bytes(std::string data, const std::string &name, bool has_time, std::int64_t t, bool local,
	const std::int64_t *given, batch *b, std::string *why)
{
	std::vector<std::uint64_t> keys;
	std::size_t bad = 0;
	bool has_made;
	std::int64_t made;
	encoding_kind encoding = encoding_of(data);
	bool binary = encoding == ENCODING_NONE, half = encoding_half(data, encoding);
	if (!binary)
		encoding_decode(&data, encoding);
	if (binary || !list_keys(data, &keys, &bad, &has_made, &made)) {
		*why = name + ": not a list as randlist writes it" +
			(binary ? std::string(" (not a text file)") : " (line " + std::to_string(bad) + " is no code)");
		return false;
	}
	if (keys.size() > LINE_COUNT && keys.size() % LINE_COUNT == 0) {
		*why = name + ": holds more than one list (" + std::to_string(keys.size()) + " codes): one list a file";
		return false;
	}
	if (keys.size() != LINE_COUNT) {
		*why = name + ": " + std::to_string(keys.size()) + " codes, where a list has " + std::to_string(LINE_COUNT) +
			(keys.size() > LINE_COUNT ? ": one list a file" : "");
		return false;
	}
	if (half) {
		*why = name + ": ends in half a character";
		return false;
	}
	b->name = name;
	if (!seed_of(keys, &b->seed)) {
		*why = name + ": not a list as randlist writes it (its codes are no list's, in order)";
		return false;
	}
	if (given != nullptr || has_made) {
		b->made = BATCH_GIVEN;
		b->second = given != nullptr ? *given : made;
		if (gives(b->seed, b->second, local))
			return true;
		*why = name + ": the second given does not give its list (seed " + std::to_string(b->seed) + ")";
		return false;
	}
	b->made = has_time && batch_second(b->seed, t, local, &b->second) ? BATCH_FILE : BATCH_WINDOW;
	return true;
}

bool batch_second(std::uint16_t seed, std::int64_t t, bool local, std::int64_t *second)
{
	// A seed is the low 16 bits of a clock reading. With seed 0 and t = 65538 in UTC, the readings
	// end in 2, 1 and 0, so the third try matches and *second is 65536.
	for (std::int64_t s = t; s >= t - 2; s--) {
		// The offset is looked up for each second, as the clock may change between them. *second
		// gets s itself, without the offset.
		std::int64_t reading = s + (local ? zone_offset(s) : 0);
		if (static_cast<std::uint16_t>(reading) == seed) {
			*second = s;
			return true;
		}
	}
	return false;
}

void batch_seconds(const batch *own, std::uint16_t seed, const timestamp_window &w, std::vector<std::int64_t> *out)
{
	if (own != nullptr && own->made != BATCH_WINDOW)
		out->push_back(own->second);
	else
		timestamp_seconds(seed, w, out);
}

namespace {

// Which of two files holding one list names the batch: the one whose
// time gives its second, else the shorter name, else the first in byte
// order.
bool names_better(const batch &a, const batch &b)
{
	if ((a.made != BATCH_WINDOW) != (b.made != BATCH_WINDOW))
		return a.made != BATCH_WINDOW;
	if (a.name.size() != b.name.size())
		return a.name.size() < b.name.size();
	return a.name < b.name;
}

}

std::vector<batch> batch_one_a_list(const std::vector<batch> &read, std::string *copies)
{
	// The batch that names each one's list, among those read: by seed, a
	// few hundred at most, not a table of every seed.
	std::vector<std::size_t> by_seed(read.size()), best(read.size());
	for (std::size_t i = 0; i < read.size(); i++)
		by_seed[i] = i;
	std::stable_sort(by_seed.begin(), by_seed.end(),
		[&](std::size_t a, std::size_t b) { return read[a].seed < read[b].seed; });
	for (std::size_t g = 0; g < by_seed.size();) {
		std::size_t end = g, own = by_seed[g];
		for (; end < by_seed.size() && read[by_seed[end]].seed == read[own].seed; end++)
			if (names_better(read[by_seed[end]], read[own]))
				own = by_seed[end];
		for (; g < end; g++)
			best[by_seed[g]] = own;
	}
	std::vector<batch> out;
	// The copies by their list's seed, then as read.
	std::vector<std::pair<std::uint16_t, std::string>> copied;
	for (std::size_t i = 0; i < read.size(); i++) {
		const batch &own = read[best[i]];
		std::pair<std::uint16_t, std::string> copy{own.seed, read[i].name + " (of " + own.name + ")"};
		if (read[i].name != own.name && std::find(copied.begin(), copied.end(), copy) == copied.end())
			copied.push_back(copy);
		else if (best[i] == i)
			out.push_back(own);
	}
	std::stable_sort(copied.begin(), copied.end(),
		[](const auto &a, const auto &b) { return a.first < b.first; });
	std::vector<std::string> said;
	for (auto &c : copied)
		said.push_back(std::move(c.second));
	*copies = said.empty() ? "" : said.size() == 1 ? "1 file is a copy of another batch: " + said[0] :
		std::to_string(said.size()) + " files are copies of other batches: ";
	for (std::size_t k = 0; said.size() > 1 && k < said.size(); k++)
		*copies += (k > 0 ? ", " : "") + said[k];
	return out;
}

bool batch_read(const std::vector<const char *> &names, bool local, batch_set *set, std::string *why,
	std::string *copies)
{
	*set = {};
	std::vector<batch> read;
	for (const char *name : names) {
		std::vector<std::string> files;
		bool has_given;
		std::int64_t given;
		if (!files_of(name, &files, &has_given, &given, why))
			return false;
		for (const std::string &file : files) {
			batch b;
			if (!read_batch(file, local, has_given ? &given : nullptr, &b, why))
				return false;
			read.push_back(b);
		}
	}
	for (const batch &b : batch_one_a_list(read, copies))
		if (!batch_add(set, b, why))
			return false;
	batch_sort(set);
	return true;
}

bool batch_add(batch_set *set, const batch &b, std::string *why)
{
	if (set->of_seed.empty())
		set->of_seed.assign(RANDOM_SEED_COUNT, BATCH_NONE);
	std::int32_t &own = set->of_seed[b.seed];
	// Two names for one list would make its codes' batch a guess.
	if (own != BATCH_NONE) {
		*why = b.name + ": the same list as " + set->batches[static_cast<std::size_t>(own)].name;
		return false;
	}
	own = static_cast<std::int32_t>(set->batches.size());
	set->batches.push_back(b);
	std::uint32_t start = b.seed;
	for (int k = 0; k < LINE_COUNT; k++, list_next_start_at(&start))
		set->keys.push_back(code_at(start));
	return true;
}

namespace {

// Keys sorted by their bits, eleven at a time, least first: six passes
// over them, where a comparing sort looks at each one once a halving.
void sort_keys(std::uint64_t *keys, std::size_t n)
{
	constexpr int BITS = 11, PASSES = 6;
	static_assert(BITS * PASSES >= 64 && PASSES % 2 == 0, "the passes cover a key and end in keys");
	constexpr std::size_t DIGITS = std::size_t{1} << BITS;
	std::vector<std::uint64_t> other(n);
	std::uint64_t *from = keys, *to = other.data();
	for (int pass = 0; pass < PASSES; pass++, std::swap(from, to)) {
		std::size_t at[DIGITS] = {};
		int shift = pass * BITS;
		for (std::size_t i = 0; i < n; i++)
			at[(from[i] >> shift) & (DIGITS - 1)]++;
		for (std::size_t d = 0, sum = 0; d < DIGITS; d++)
			sum += std::exchange(at[d], sum);
		for (std::size_t i = 0; i < n; i++)
			to[at[(from[i] >> shift) & (DIGITS - 1)]++] = from[i];
	}
}

}

void batch_sort(batch_set *set)
{
	auto from = set->keys.begin() + static_cast<std::ptrdiff_t>(set->sorted);
	// The passes' counts cost more than comparing a few batches' codes:
	// one code to look up runs no pass for none.
	constexpr std::size_t PASSES_PAY = 1 << 12;
	std::size_t n = set->keys.size() - set->sorted;
	if (n < PASSES_PAY)
		std::sort(from, set->keys.end());
	else
		sort_keys(set->keys.data() + set->sorted, n);
	std::inplace_merge(set->keys.begin(), from, set->keys.end());
	set->sorted = set->keys.size();
}

bool batch_has_prefix(const batch_set &set, std::uint64_t low, std::size_t symbols)
{
	std::uint64_t high = low + code_power(LINE_LENGTH - static_cast<int>(symbols));
	auto at = std::lower_bound(set.keys.begin(), set.keys.end(), low);
	return at != set.keys.end() && *at < high;
}

bool batch_has(const batch_set &set, std::uint64_t key)
{
	// Relies on the order that batch_add keeps.
	return std::binary_search(set.keys.begin(), set.keys.end(), key);
}

void batch_keep(const batch_set &set, const std::vector<std::uint64_t> &keys, std::vector<find_place> *places)
{
	if (set.batches.empty())
		return;
	places->erase(std::remove_if(places->begin(), places->end(), [&](const find_place &p) {
		// A place goes if its list is no batch while its code is in one; a code in no batch keeps
		// all its places. key_index points into keys, so these must be the keys that were searched
		// for.
		return batch_at(set, p.seed) == nullptr && batch_has(set, keys[p.key_index]);
	}), places->end());
}

bool batch_others(const batch_set &set, const std::vector<find_place> &places)
{
	return !set.batches.empty() && std::any_of(places.begin(), places.end(),
		[&](const find_place &p) { return batch_at(set, p.seed) == nullptr; });
}
