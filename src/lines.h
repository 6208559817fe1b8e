// Lines formatted by hand, straight into a chunk's text, and made in
// chunks on every thread: a million places give a million lines, which
// a printf-shaped call a line would take most of a run to write.
#ifndef LINES_H
#define LINES_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "find.h"
#include "list.h"
#include "timestamp.h"
#include "window.h"

// Lines a thread formats at a time, the room a chunk's text starts with
// for each, and room for the longest of them: a code, seed, entry and
// second, or a code's message.
constexpr std::size_t LINES_CHUNK = 1 << 12;
constexpr std::size_t LINES_SIZE = 48;
constexpr std::size_t LINES_ROOM = 64;
static_assert(LINE_LENGTH + sizeof " 65535 500 \n" - 1 + TIMESTAMP_SIZE <= LINES_ROOM, "no room for a place");

// Rows for spreadsheets end in CR LF on every platform.
constexpr char LINES_CSV_END[] = "\r\n";

// The writers take where to write, with room for the longest line at
// at, and give where they stopped.
char *lines_number(char *at, std::uint64_t n);
char *lines_code(char *at, std::uint64_t key);
// The code at a place, made again from its seed and entry, and a newline
// after it.
char *lines_place_code(char *at, const find_place &p);
// The k-th second of when, as written once for all its places.
char *lines_second(char *at, const window_seconds &when, std::uint32_t k);

// Room for a line at the end of *text, and the end of what was written
// in it.
char *lines_room(std::string *text, std::size_t room = LINES_ROOM);
void lines_done(std::string *text, const char *end);

// The writers at the end of *out.
void lines_put_number(std::string *out, std::uint64_t n);
void lines_put_code(std::string *out, std::uint64_t key);
void lines_put_second(std::string *out, const window_seconds &when, std::uint32_t k);

// Calls put(k) for the index k in when of each second of seed.
template <typename Put>
void lines_each_second(const window_seconds &when, std::uint16_t seed, Put put)
{
	std::uint32_t first, last;
	window_range(when, seed, &first, &last);
	for (std::uint32_t k = first; k < last; k++)
		put(k);
}

// Where text goes, a piece at a time, in order; null for nowhere.
using lines_sink = void (*)(const char *data, std::size_t size);

// Gives each piece of text to emit.
using lines_emit = std::function<void(const std::string &)>;

// The text of put(i, text) for every i from 0 to n - 1, made in chunks
// of LINES_CHUNK on up to threads threads, a wave of chunks at a time,
// each wave's chunks given to emit in order as soon as they are done: a
// million lines are never all held at once.
void lines_in_chunks(std::size_t n, int threads, const std::function<void(std::size_t, std::string *)> &put,
	const lines_emit &emit);

// The same, with put(begin, end, text) called for each chunk's i from
// begin to end - 1 at once.
void lines_chunks(std::size_t n, int threads,
	const std::function<void(std::size_t, std::size_t, std::string *)> &put, const lines_emit &emit);

// An emit that hands each piece to sink, if any.
lines_emit lines_to(lines_sink sink);

#endif
