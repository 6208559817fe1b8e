// A code: the LINE_LENGTH symbols of a line, known by its key, the
// symbols' indices as the digits of a number in base ALPHABET_SIZE, first
// symbol first, so that keys sort as codes do.
#ifndef CODE_H
#define CODE_H

#include <cstdint>

#include "list.h"

constexpr std::uint64_t code_power(int n)
{
	return n == 0 ? 1 : ALPHABET_SIZE * code_power(n - 1);
}

// Keys run from 0 to CODE_KEYS - 1; CODE_NONE is none of them.
constexpr std::uint64_t CODE_KEYS = code_power(LINE_LENGTH);
constexpr std::uint64_t CODE_NONE = UINT64_MAX;

// Appends a symbol's index to a key or to the key of a code's first
// symbols: the one way a key is made, for a key or a vector of them.
template <typename K>
constexpr void code_push(K *key, const K &index)
{
	*key = *key * ALPHABET_SIZE + index;
}

// The index of a symbol of either case, or -1 for any other byte.
int code_index(unsigned char c);

// The key of the LINE_LENGTH bytes at s, or CODE_NONE unless every one
// is a symbol.
std::uint64_t code_key(const char *s);

// The LINE_LENGTH indices of key, first symbol first: the one way a key
// is taken apart.
void code_indices(std::uint64_t key, std::uint32_t *index);

// Writes the LINE_LENGTH symbols of key, without a terminator.
void code_text(std::uint64_t key, char *symbols);

// The key of the line that starts at start.
std::uint64_t code_at(std::uint32_t start);

#endif
