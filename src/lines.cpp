#include "lines.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "code.h"
#include "pool.h"

char *lines_number(char *at, std::uint64_t n)
{
	char buf[20], *p = buf + sizeof buf;
	do
		*--p = static_cast<char>('0' + n % 10);
	while ((n /= 10) != 0);
	auto size = static_cast<std::size_t>(buf + sizeof buf - p);
	std::memcpy(at, p, size);
	return at + size;
}

char *lines_code(char *at, std::uint64_t key)
{
	code_text(key, at);
	return at + LINE_LENGTH;
}

namespace {

// The start of each entry of a list: entry e (from 1) starts at
// multiplier[e - 1] * seed + increment[e - 1].
constexpr list_starts<LINE_COUNT> ENTRY_STARTS = list_make_starts<LINE_COUNT>(false);

}

// Places come by seed, their keys in no order, and looking each up among
// millions of keys would wait on memory every time.
char *lines_place_code(char *at, const find_place &p)
{
	std::uint32_t start = ENTRY_STARTS.multiplier[p.entry - 1] * p.seed + ENTRY_STARTS.increment[p.entry - 1];
	list_line_at(&start, at);
	return at + LINE_LENGTH;
}

char *lines_second(char *at, const window_seconds &when, std::uint32_t k)
{
	const char *t = window_text(when, k);
	std::size_t size = std::strlen(t);
	std::memcpy(at, t, size);
	return at + size;
}

char *lines_room(std::string *text, std::size_t room)
{
	std::size_t size = text->size();
	text->resize(size + room);
	return &(*text)[size];
}

void lines_done(std::string *text, const char *end)
{
	text->resize(static_cast<std::size_t>(end - text->data()));
}

void lines_put_number(std::string *out, std::uint64_t n)
{
	lines_done(out, lines_number(lines_room(out), n));
}

void lines_put_code(std::string *out, std::uint64_t key)
{
	lines_done(out, lines_code(lines_room(out), key));
}

void lines_put_second(std::string *out, const window_seconds &when, std::uint32_t k)
{
	lines_done(out, lines_second(lines_room(out), when, k));
}

void lines_in_chunks(std::size_t n, int threads, const std::function<void(std::size_t, std::string *)> &put,
	const lines_emit &emit)
{
	lines_chunks(n, threads, [&](std::size_t begin, std::size_t end, std::string *text) {
		for (std::size_t i = begin; i < end; i++)
			put(i, text);
	}, emit);
}

void lines_chunks(std::size_t n, int threads,
	const std::function<void(std::size_t, std::size_t, std::string *)> &put, const lines_emit &emit)
{
	std::size_t chunks = (n + LINES_CHUNK - 1) / LINES_CHUNK;
	auto wave = static_cast<std::size_t>(threads);
	std::vector<std::string> text(std::min(wave, chunks));
	for (std::size_t first = 0; first < chunks; first += wave) {
		std::size_t count = std::min(wave, chunks - first);
		pool_run(threads, static_cast<int>(count), [&](int c) {
			// Written on the thread's own: the strings side by side share
			// lines of cache, which every line written would pass between
			// threads.
			std::string t = std::move(text[static_cast<std::size_t>(c)]);
			std::size_t begin = (first + static_cast<std::size_t>(c)) * LINES_CHUNK;
			std::size_t end = std::min(n, begin + LINES_CHUNK);
			t.clear();
			t.reserve((end - begin) * LINES_SIZE + LINES_ROOM);
			put(begin, end, &t);
			text[static_cast<std::size_t>(c)] = std::move(t);
		});
		for (std::size_t c = 0; c < count; c++)
			emit(text[c]);
	}
}

lines_emit lines_to(lines_sink sink)
{
	return [sink](const std::string &text) {
		if (sink != nullptr)
			sink(text.data(), text.size());
	};
}
