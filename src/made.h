// Which of the 2^24 values of solve_asked some start's low 18 bits make:
// at most 2^18 of them, so that a slip whose bits no start makes is
// dropped at one look-up, without solving for it.
#ifndef MADE_H
#define MADE_H

#include <cstdint>
#include <memory>

// Makes the set on up to threads threads: a bit for each value, 2 MB,
// from the heap, so that a search's freed room holds it and the answer's
// writing reuses it.
std::unique_ptr<std::uint64_t[]> made_make(int threads);

inline bool made_has(const std::uint64_t *set, std::uint32_t bits)
{
	return (set[bits / 64] >> bits % 64 & 1) != 0;
}

#endif
