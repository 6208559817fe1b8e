/*
 * Turns generator draws into lines and whole lists through one shared routine. list_make and
 * list_line_at work on a caller's state; list_fill and list_line advance the shared random_state,
 * and need list_init first or the symbols come out as zero bytes.
 */
#include "list.h"

#include <cstring>

char alphabet[ALPHABET_SIZE + 1];

namespace {

// The one definition of a line, from either table of symbols.
void line_of(const char *symbols, std::uint32_t *state, char *line)
{
	std::uint32_t s = *state;
	for (int i = 0; i < LINE_LENGTH; i++)
		line[i] = symbols[list_index(random_next_at(&s))];
	line[LINE_LENGTH] = '\n';
	*state = s;
}

}

void list_line_at(std::uint32_t *state, char *line)
{
	line_of(ALPHABET, state, line);
}

void list_make(char *list, std::uint16_t seed)
{
	std::memcpy(list, LIST_HEADER, HEADER_LENGTH);
	std::uint32_t state = seed;
	// Ends exactly at LIST_SIZE: 4 header bytes and 500 lines of 13 make 6504.
	for (char *line = list + HEADER_LENGTH; line < list + LIST_SIZE; line += LINE_LENGTH + 1)
		list_line_at(&state, line);
}

void list_init()
{
	std::memcpy(alphabet, ALPHABET, sizeof alphabet);
}

void list_line(char *line)
{
	line_of(alphabet, &random_state, line);
}

void list_fill(char *list)
{
	std::memcpy(list, LIST_HEADER, HEADER_LENGTH);
	// Each line moves random_state on, so a second fill without reseeding gives later lines.
	for (char *line = list + HEADER_LENGTH; line < list + LIST_SIZE; line += LINE_LENGTH + 1)
		list_line(line);
}
