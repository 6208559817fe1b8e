/*
 * Converts between a line's symbols and its key. Bytes become indices through a table built at
 * compile time, and code_push gathers these into a key. The way back divides the key into indices
 * and looks each up in ALPHABET, so lower-case input comes back as capitals.
 */
#include "code.h"

namespace {

// The index of every byte: a symbol's, a lower-case letter's as its
// capital's, -1 for any other.
struct index_table {
	signed char index[256];
};

constexpr index_table make_index_table()
{
	index_table t{};
	for (signed char &i : t.index)
		i = -1;
	for (int i = 0; i < ALPHABET_SIZE; i++) {
		auto c = static_cast<unsigned char>(ALPHABET[i]);
		t.index[c] = static_cast<signed char>(i);
		if (c >= 'A' && c <= 'Z')
			t.index[c - 'A' + 'a'] = static_cast<signed char>(i);
	}
	return t;
}

constexpr index_table INDEX = make_index_table();

}

int code_index(unsigned char c)
{
	return INDEX.index[c];
}

std::uint64_t code_key(const char *s)
{
	std::uint64_t key = 0;
	for (int i = 0; i < LINE_LENGTH; i++) {
		int v = code_index(static_cast<unsigned char>(s[i]));
		// One bad byte rejects the whole line, before its -1 could be cast to a huge unsigned
		// digit.
		if (v < 0)
			return CODE_NONE;
		code_push(&key, static_cast<std::uint64_t>(v));
	}
	return key;
}

void code_indices(std::uint64_t key, std::uint32_t *index)
{
	// In two halves of 32 bits, whose divisions are the cheaper.
	constexpr int HALF = LINE_LENGTH / 2;
	// LINE_LENGTH must be even, or the two halves would leave an index unwritten.
	std::uint32_t halves[] = {static_cast<std::uint32_t>(key / code_power(HALF)),
		static_cast<std::uint32_t>(key % code_power(HALF))};
	for (std::uint32_t half : halves) {
		// Remainders come out last symbol first, so each half is filled from its end.
		for (int i = HALF - 1; i >= 0; i--) {
			index[i] = half % ALPHABET_SIZE;
			half /= ALPHABET_SIZE;
		}
		index += HALF;
	}
}

void code_text(std::uint64_t key, char *symbols)
{
	std::uint32_t index[LINE_LENGTH];
	code_indices(key, index);
	for (int i = 0; i < LINE_LENGTH; i++)
		symbols[i] = ALPHABET[index[i]];
}

std::uint64_t code_at(std::uint32_t start)
{
	char line[LINE_LENGTH + 1];
	list_line_at(&start, line);
	return code_key(line);
}
