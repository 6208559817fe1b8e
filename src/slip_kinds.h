// The kinds of slip a code is offered for, a symbol read as one that
// looks like it or two neighbours swapped, as the solver sees them: the
// bits each asks of its line's states. Known when compiling, for the
// slips' own use.
#ifndef SLIP_KINDS_H
#define SLIP_KINDS_H

#include <cstdint>

#include "code.h"
#include "solve.h"

// Each symbol's look-alikes, as groups that read as one another.
constexpr const char *SLIP_LOOK_ALIKE[] = {"O0QD", "I1L", "S5", "B8", "Z2", "G6", "UV"};

// Each index's look-alikes, by index.
struct slip_alikes {
	std::uint32_t n[ALPHABET_SIZE], of[ALPHABET_SIZE][3];
};

constexpr std::uint32_t slip_index_of(char c)
{
	std::uint32_t i = 0;
	while (ALPHABET[i] != c)
		i++;
	return i;
}

constexpr slip_alikes slip_make_alikes()
{
	slip_alikes a{};
	for (const char *group : SLIP_LOOK_ALIKE)
		for (const char *c = group; *c != '\0'; c++)
			for (const char *other = group; *other != '\0'; other++)
				if (other != c) {
					std::uint32_t i = slip_index_of(*c);
					a.of[i][a.n[i]++] = slip_index_of(*other);
				}
	return a;
}

constexpr slip_alikes SLIP_ALIKES = slip_make_alikes();

constexpr int slip_shift(int i)
{
	return 2 * (LINE_LENGTH - 1 - i);
}

// What symbol i adds to a key for each unit of its index.
struct slip_weights {
	std::uint64_t of[LINE_LENGTH];
};

constexpr slip_weights slip_make_weights()
{
	slip_weights w{};
	for (int i = 0; i < LINE_LENGTH; i++)
		w.of[i] = code_power(LINE_LENGTH - 1 - i);
	return w;
}

constexpr slip_weights SLIP_WEIGHTS = slip_make_weights();

// A slip of a code: its solve_asked, and symbol at as index to, or where
// to is SLIP_SWAP, symbols at and at + 1 swapped. Its key is made only where
// its low bits fit, for one slip in some sixty.
struct slip_change {
	std::uint32_t bits;
	std::uint8_t at, to;
};

constexpr std::uint8_t SLIP_SWAP = 0xFF;

inline std::uint64_t slip_key(std::uint64_t key, slip_change s)
{
	std::uint64_t weight = SLIP_WEIGHTS.of[s.at], was = key / weight % ALPHABET_SIZE;
	if (s.to != SLIP_SWAP)
		return key - was * weight + s.to * weight;
	// a b as b a: (b - a) at the higher digit, (a - b) at the lower.
	std::uint64_t low = SLIP_WEIGHTS.of[s.at + 1], next = key / low % ALPHABET_SIZE;
	return key + next * weight + was * low - was * weight - next * low;
}

// f(slip_change) for each slip of the code whose indices are index and
// solve_asked bits: a symbol as each of its look-alikes, then each pair
// of unlike neighbours swapped.
template <typename F>
void slip_each(const std::uint32_t *index, std::uint32_t bits, F f)
{
	for (int i = 0; i < LINE_LENGTH; i++) {
		std::uint32_t was = index[i], other = bits & ~(3u << slip_shift(i));
		for (std::uint32_t j = 0; j < SLIP_ALIKES.n[was]; j++) {
			std::uint32_t now = SLIP_ALIKES.of[was][j];
			f(slip_change{other | (now & 3) << slip_shift(i), static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(now)});
		}
	}
	for (int i = 0; i + 1 < LINE_LENGTH; i++) {
		std::uint32_t a = index[i], b = index[i + 1], other = bits & ~(15u << slip_shift(i + 1));
		if (a != b)
			f(slip_change{other | ((b & 3) << 2 | (a & 3)) << slip_shift(i + 1), static_cast<std::uint8_t>(i), SLIP_SWAP});
	}
}

#endif
