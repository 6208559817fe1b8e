// The list: a header line, then LINE_COUNT lines of LINE_LENGTH symbols.
#ifndef LIST_H
#define LIST_H

#include <cstdint>

constexpr int LINE_COUNT = 500;
constexpr int LINE_LENGTH = 12;
constexpr int ALPHABET_SIZE = 36;

// Printed as it stands rather than formatted from LINE_COUNT.
constexpr char LIST_HEADER[] = "500\n";
constexpr int HEADER_LENGTH = sizeof LIST_HEADER - 1;

// Bytes in the whole list where a newline is one byte.
constexpr int LIST_SIZE = HEADER_LENGTH + LINE_COUNT * (LINE_LENGTH + 1);

// The symbols, by index. All zero until list_init fills it.
extern char alphabet[ALPHABET_SIZE + 1];

// The index in alphabet of a draw's symbol: a plain remainder, no
// rejection, so that every draw becomes one symbol, in order, which is
// what makes a list reproducible from its seed. Draws are never negative,
// and the unsigned remainder and index are the cheaper ones.
constexpr unsigned list_index(int draw)
{
	return static_cast<unsigned>(draw) % ALPHABET_SIZE;
}

// Fills alphabet; whatever makes lines calls it first.
void list_init();

// Fills line[0] to line[LINE_LENGTH] with the LINE_LENGTH symbols that
// the generator draws from *state, and a newline; leaves *state after the
// last draw. The one definition of a line: randlist passes the
// generator's own state, the finder's threads states of their own.
void list_line_at(std::uint32_t *state, char *line);

// The same from the generator's state.
void list_line(char *line);

// Fills list with the header and the lines of the list of seed.
void list_make(char *list, std::uint16_t seed);

#endif
