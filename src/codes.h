// Codes as randlist-find reads them: one a line, from operands, files
// and standard input, lists as randlist wrote them included.
#ifndef CODES_H
#define CODES_H

#include <cstdint>
#include <vector>

// A code is known by its key: its symbols' indices as the digits of a
// number in base 36, first symbol first, so that keys sort as codes do.
constexpr std::uint64_t code_power(int n)
{
	return n == 0 ? 1 : 36 * code_power(n - 1);
}

// The key of a code's LINE_LENGTH symbols, each a digit or a capital.
std::uint64_t code_key(const char *symbols);

// Writes the LINE_LENGTH symbols of key, without a terminator.
void code_text(std::uint64_t key, char *symbols);

// A well-formed code as read, and where among all codes read it came.
struct code_read {
	std::uint64_t key;
	std::uint32_t order;
};

// Every well-formed code read so far, duplicates included, in order.
extern std::vector<code_read> codes_read;

// Lines read that were meant as codes, well-formed or not: neither
// blank nor a list's count line.
extern std::uint32_t codes_lines;

// Each code read once, by key, into *keys, and where it first came
// among all codes read into *first; sorted on up to threads threads.
// Empties codes_read.
void codes_unique(int threads, std::vector<std::uint64_t> *keys, std::vector<std::uint32_t> *first);

// Reads an operand as one line. False, after saying why on standard
// error, if it was ill-formed.
bool codes_add_operand(const char *arg);

// Reads every line of the file at path, "-" being standard input, on up
// to threads threads. False, after saying why on standard error, if it
// could not be read or held an ill-formed line; the lines read are kept
// all the same.
bool codes_add_file(const char *path, int threads);

#endif
