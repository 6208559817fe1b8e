#include "find.h"

#include <cstring>

namespace {

// The multiplier's inverse mod 2^32, by Newton's iteration: each round
// doubles the number of correct low bits, from 3 (an odd a is its own
// inverse mod 8) to past 32.
constexpr std::uint32_t inverse(std::uint32_t a)
{
	std::uint32_t x = a;
	for (int i = 0; i < 4; i++)
		x *= 2 - a * x;
	return x;
}

constexpr std::uint32_t ENTRY_INVERSE = inverse(ENTRY_MULTIPLIER);
static_assert(ENTRY_MULTIPLIER * ENTRY_INVERSE == 1, "no inverse of the entry step");

constexpr int PAIRS = ALPHABET_SIZE * ALPHABET_SIZE;
constexpr int TRIPLES = PAIRS * ALPHABET_SIZE;

// The codes by first symbol, each chain in the order given, and which
// first two and three symbols occur at all: two draws rule out nearly
// every entry, however many codes there are.
int first_code[ALPHABET_SIZE];
int next_code[FIND_MAX_CODES];
bool pair_used[PAIRS];
bool triple_used[TRIPLES];

int symbol_index(char c)
{
	return static_cast<int>(std::strchr(alphabet, c) - alphabet);
}

int symbol_of(std::uint32_t state)
{
	return static_cast<int>(list_index(random_draw(state)));
}

void index_codes(const char (*codes)[LINE_LENGTH], int count)
{
	int last[ALPHABET_SIZE];
	std::memset(first_code, -1, sizeof first_code);
	std::memset(pair_used, 0, sizeof pair_used);
	std::memset(triple_used, 0, sizeof triple_used);
	for (int i = 0; i < count; i++) {
		int a = symbol_index(codes[i][0]);
		int pair = a * ALPHABET_SIZE + symbol_index(codes[i][1]);
		pair_used[pair] = true;
		triple_used[pair * ALPHABET_SIZE + symbol_index(codes[i][2])] = true;
		next_code[i] = -1;
		if (first_code[a] < 0)
			first_code[a] = i;
		else
			next_code[last[a]] = i;
		last[a] = i;
	}
}

}

std::uint32_t find_previous_entry(std::uint32_t state)
{
	return (state - ENTRY_INCREMENT) * ENTRY_INVERSE;
}

void find_codes(const char (*codes)[LINE_LENGTH], int count,
	void (*found)(int code, std::uint16_t seed, int entry))
{
	index_codes(codes, count);
	for (std::uint32_t seed = 0; seed < RANDOM_SEED_COUNT; seed++) {
		std::uint32_t entry_start = seed;
		for (int entry = 1; entry <= LINE_COUNT; entry++, entry_start = find_next_entry(entry_start)) {
			std::uint32_t s1 = random_step(entry_start), s2 = random_step(s1);
			int pair = symbol_of(s1) * ALPHABET_SIZE + symbol_of(s2);
			if (!pair_used[pair] || !triple_used[pair * ALPHABET_SIZE + symbol_of(random_step(s2))])
				continue;
			char line[LINE_LENGTH + 1];
			random_state = entry_start;
			list_line(line);
			for (int i = first_code[pair / ALPHABET_SIZE]; i >= 0; i = next_code[i])
				if (std::memcmp(line, codes[i], LINE_LENGTH) == 0)
					found(i, static_cast<std::uint16_t>(seed), entry);
		}
	}
}

int find_overlaps(std::uint16_t seed, find_overlap *out)
{
	// Two lists share codes where one's run of states passes through the
	// other's seed at the start of an entry. Bit 31 of a state reaches no
	// draw, and changes no other bit of the states after it, so a state
	// whose bits 16 to 30 are zero starts the same entries as a seed.
	constexpr std::uint32_t SEED_LIKE = 0x7FFF0000;
	int n = 0;
	std::uint32_t ahead = seed, behind = seed;
	for (int k = 1; k < LINE_COUNT; k++) {
		ahead = find_next_entry(ahead);
		behind = find_previous_entry(behind);
		if ((ahead & SEED_LIKE) == 0)
			out[n++] = {static_cast<std::uint16_t>(ahead), k};
		if ((behind & SEED_LIKE) == 0)
			out[n++] = {static_cast<std::uint16_t>(behind), -k};
	}
	// A handful at most: an insertion sort does.
	for (int i = 1; i < n; i++)
		for (int j = i; j > 0 && out[j - 1].seed > out[j].seed; j--) {
			find_overlap t = out[j];
			out[j] = out[j - 1];
			out[j - 1] = t;
		}
	return n;
}
