// What randlist-find is measured against: every list made in full with
// the line maker, 65,536 x 500 lines.
//   fullscan CODE...   prints where each code occurs
//   fullscan -o SEED   prints how many codes each other list shares with SEED's
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "list.h"
#include "random.h"

namespace {

char list[LINE_COUNT][LINE_LENGTH + 1];
char own[LINE_COUNT][LINE_LENGTH + 1];

void make(std::uint32_t seed, char (*lines)[LINE_LENGTH + 1])
{
	std::uint32_t state = seed;
	for (int i = 0; i < LINE_COUNT; i++)
		list_line_at(&state, lines[i]);
}

bool before(const char *a, const char *b)
{
	return std::memcmp(a, b, LINE_LENGTH) < 0;
}

int scan(int argc, char **argv)
{
	for (std::uint32_t seed = 0; seed < RANDOM_SEED_COUNT; seed++) {
		make(seed, list);
		for (int i = 0; i < LINE_COUNT; i++)
			for (int c = 1; c < argc; c++)
				if (std::memcmp(list[i], argv[c], LINE_LENGTH) == 0)
					std::printf("%s %u %d\n", argv[c], seed, i + 1);
	}
	return 0;
}

int overlap(std::uint32_t mine)
{
	// Its codes sorted once, then each code of every other list looked up.
	make(mine, own);
	char *sorted[LINE_COUNT];
	for (int i = 0; i < LINE_COUNT; i++)
		sorted[i] = own[i];
	std::sort(sorted, sorted + LINE_COUNT, before);
	for (std::uint32_t seed = 0; seed < RANDOM_SEED_COUNT; seed++) {
		if (seed == mine)
			continue;
		make(seed, list);
		int shared = 0;
		for (char *line : list)
			shared += std::binary_search(sorted, sorted + LINE_COUNT, line, before);
		if (shared)
			std::printf("%u %d\n", seed, shared);
	}
	return 0;
}

}

int main(int argc, char **argv)
{
	if (argc == 3 && std::strcmp(argv[1], "-o") == 0)
		return overlap(static_cast<std::uint32_t>(std::atoi(argv[2])));
	return scan(argc, argv);
}
