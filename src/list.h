// The list: a header line, then LINE_COUNT lines of LINE_LENGTH symbols.
#ifndef LIST_H
#define LIST_H

#include <cstdint>

#include "random.h"

constexpr int LINE_COUNT = 500;
constexpr int LINE_LENGTH = 12;
constexpr int ALPHABET_SIZE = 36;

// The symbols, in index order: the one place they are spelled.
constexpr char ALPHABET[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
static_assert(sizeof ALPHABET == ALPHABET_SIZE + 1, "one symbol for each index");

// Printed as it stands rather than formatted from LINE_COUNT.
constexpr char LIST_HEADER[] = "500\n";
constexpr int HEADER_LENGTH = sizeof LIST_HEADER - 1;

// Bytes in the whole list where a newline is one byte.
constexpr int LIST_SIZE = HEADER_LENGTH + LINE_COUNT * (LINE_LENGTH + 1);

// The symbols that randlist's own list writer reads, all zero until
// list_init copies ALPHABET into it. Whatever else makes lines reads
// ALPHABET and needs no set-up.
extern char alphabet[ALPHABET_SIZE + 1];

// A draw's index among the symbols is its plain remainder by ALPHABET_SIZE: no
// rejection, so that every draw becomes one symbol, in order, which is
// what makes a list reproducible from its seed. Taken as d - d / 36 * 36
// with the quotient by a multiply and a shift, which a vector of draws
// has too.
constexpr std::uint32_t INDEX_MULTIPLIER = 58255;
constexpr int INDEX_SHIFT = 21;

template <typename D>
constexpr void list_index_at(D *draw)
{
	*draw = *draw - (*draw * INDEX_MULTIPLIER >> INDEX_SHIFT) * ALPHABET_SIZE;
}

constexpr bool list_index_is_exact()
{
	for (std::uint32_t d = 0; d <= RANDOM_MAX; d++) {
		std::uint32_t i = d;
		list_index_at(&i);
		if (i != d % ALPHABET_SIZE)
			return false;
	}
	return true;
}
static_assert(list_index_is_exact(), "the quotient by multiplication is wrong for some draw");

constexpr unsigned list_index(int draw)
{
	auto i = static_cast<std::uint32_t>(draw);
	list_index_at(&i);
	return i;
}

// A line's start is the generator's state before its first draw; the
// next line's start is LINE_LENGTH steps on, folded into one.
constexpr std::uint32_t LINE_MULTIPLIER = random_jump_multiplier(LINE_LENGTH);
constexpr std::uint32_t LINE_INCREMENT = random_jump_increment(LINE_LENGTH);
constexpr std::uint32_t LINE_INVERSE = random_inverse(LINE_MULTIPLIER);
static_assert(LINE_MULTIPLIER * LINE_INVERSE == 1, "no inverse of the line step");

template <typename S>
constexpr void list_next_start_at(S *start)
{
	*start = *start * LINE_MULTIPLIER + LINE_INCREMENT;
}

constexpr std::uint32_t list_next_start(std::uint32_t start)
{
	list_next_start_at(&start);
	return start;
}

constexpr std::uint32_t list_previous_start(std::uint32_t start)
{
	return (start - LINE_INCREMENT) * LINE_INVERSE;
}

// The starts of N lines in a row as multiples of the first's: line i's
// is multiplier[i] * start + increment[i], i lines on from start, or i
// lines back where back.
template <int N>
struct list_starts {
	std::uint32_t multiplier[N], increment[N];
};

template <int N>
constexpr list_starts<N> list_make_starts(bool back)
{
	list_starts<N> s{};
	s.multiplier[0] = 1;
	for (int i = 1; i < N; i++) {
		s.multiplier[i] = s.multiplier[i - 1] * (back ? LINE_INVERSE : LINE_MULTIPLIER);
		s.increment[i] = back ? list_previous_start(s.increment[i - 1]) : list_next_start(s.increment[i - 1]);
	}
	return s;
}

// Whether a state starts the same lines as a seed does. Bit 31 reaches
// no draw and changes no other bit of the states after it, so a state
// whose bits 16 to 30 are zero acts as the seed in its low 16 bits.
constexpr bool list_is_seed_like(std::uint32_t state)
{
	return (state & 0x7FFF0000) == 0;
}

// Fills line[0] to line[LINE_LENGTH] with the LINE_LENGTH symbols that
// the generator draws from *state, a state of the caller's own, and a
// newline; leaves *state after the last draw. The finder's threads and
// the page make lines this way.
void list_line_at(std::uint32_t *state, char *line);

// Fills list with the header and the lines of the list of seed, from a
// state of its own.
void list_make(char *list, std::uint16_t seed);

// randlist's own writer, from the generator's state through alphabet.

// Fills alphabet; randlist's first step.
void list_init();

// list_line_at from the generator's own state, through alphabet.
void list_line(char *line);

// Fills list with the header, then the lines the generator draws from
// the state it was seeded with.
void list_fill(char *list);

#endif
