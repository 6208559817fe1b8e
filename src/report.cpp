#include "report.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "code.h"
#include "diag.h"
#include "output.h"
#include "platform.h"
#include "timestamp.h"

namespace {

// Lines a thread formats at a time, and room for the longest of them.
constexpr std::size_t CHUNK_LINES = 1 << 14;
constexpr std::size_t LINE_ROOM = 48;

void put_number(std::string *out, unsigned n)
{
	char buf[12], *p = buf + sizeof buf;
	do
		*--p = static_cast<char>('0' + n % 10);
	while ((n /= 10) != 0);
	out->append(p, static_cast<std::size_t>(buf + sizeof buf - p));
}

void put_code(std::string *out, std::uint64_t key)
{
	char code[LINE_LENGTH];
	code_text(key, code);
	out->append(code, LINE_LENGTH);
}

void put_latest(std::string *out, std::int64_t base, std::uint16_t seed)
{
	char when[TIMESTAMP_SIZE];
	timestamp_format(timestamp_latest(base, seed), when);
	out->append(when);
}

// The text of put(i, text) for every i from 0 to n - 1, in order, made
// in chunks on up to threads threads.
std::vector<std::string> in_chunks(std::size_t n, int threads,
	const std::function<void(std::size_t, std::string *)> &put)
{
	std::vector<std::string> chunks((n + CHUNK_LINES - 1) / CHUNK_LINES);
	platform_parallel(threads, static_cast<int>(chunks.size()), [&](int c) {
		std::string *text = &chunks[static_cast<std::size_t>(c)];
		std::size_t begin = static_cast<std::size_t>(c) * CHUNK_LINES;
		std::size_t end = std::min(n, begin + CHUNK_LINES);
		text->reserve((end - begin) * LINE_ROOM);
		for (std::size_t i = begin; i < end; i++)
			put(i, text);
	});
	return chunks;
}

}

void report_problems(const std::vector<read_problem> &problems)
{
	for (const read_problem &p : problems) {
		if (p.error != 0)
			diag("%s: %s", p.source.arg, std::strerror(p.error));
		else if (p.source.file)
			diag("%s:%llu: invalid code '%s': expected %d letters or digits", p.source.arg,
				static_cast<unsigned long long>(p.row), p.echo.c_str(), LINE_LENGTH);
		else
			diag("invalid code '%s': expected %d letters or digits", p.echo.c_str(), LINE_LENGTH);
	}
}

void report_places(const std::vector<find_place> &places, std::int64_t base, int threads)
{
	auto chunks = in_chunks(places.size(), threads, [&](std::size_t i, std::string *text) {
		const find_place &p = places[i];
		put_code(text, p.key);
		*text += ' ';
		put_number(text, p.seed);
		*text += ' ';
		put_number(text, p.entry);
		*text += ' ';
		put_latest(text, base, p.seed);
		*text += '\n';
	});
	for (const std::string &text : chunks)
		output_put(text.data(), text.size());
}

bool report_missing(const find_keys &keys, std::size_t read, const std::vector<find_place> &places,
	int threads)
{
	std::vector<bool> found(keys.keys.size());
	for (const find_place &p : places)
		found[p.key_index] = true;
	std::vector<std::uint64_t> by_order;
	platform_resize(&by_order, read, CODE_NONE);
	bool missing = false;
	for (std::size_t i = 0; i < keys.keys.size(); i++)
		if (!found[i]) {
			by_order[keys.first[i]] = keys.keys[i];
			missing = true;
		}
	// diag's lines, made in chunks on every thread where there are many.
	auto chunks = in_chunks(read, threads, [&](std::size_t i, std::string *text) {
		if (by_order[i] == CODE_NONE)
			return;
		text->append(diag_program).append(": ");
		put_code(text, by_order[i]);
		text->append(": not found\n");
	});
	for (const std::string &text : chunks)
		std::fwrite(text.data(), 1, text.size(), stderr);
	return missing;
}

void report_overlaps(const overlap *overlaps, int n, std::int64_t base)
{
	std::string text;
	for (int i = 0; i < n; i++) {
		int k = overlaps[i].offset;
		put_number(&text, overlaps[i].seed);
		text += ' ';
		put_latest(&text, base, overlaps[i].seed);
		text += ' ';
		put_number(&text, static_cast<unsigned>(LINE_COUNT - std::abs(k)));
		text += ' ';
		text += std::to_string(k);
		text += '\n';
	}
	output_put(text.data(), text.size());
}
