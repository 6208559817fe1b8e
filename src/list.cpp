#include "list.h"

#include "random.h"

const char alphabet[ALPHABET_SIZE + 1] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

void list_line(char *line)
{
	// A plain remainder, no rejection: every draw becomes one symbol, in
	// order, which is what makes a list reproducible from its seed. Draws
	// are never negative, and the unsigned remainder is the cheaper one.
	for (int i = 0; i < LINE_LENGTH; i++)
		line[i] = alphabet[static_cast<unsigned>(random_next()) % ALPHABET_SIZE];
	line[LINE_LENGTH] = '\n';
}
