// The measured switches between ways of working, in one place: the code
// that switches, the benchmark's rows at each switch (through the
// tunings program) and the tests all take them from here. Each says the
// rule it follows; bench/README.md has the runs they were measured in.
#ifndef TUNE_H
#define TUNE_H

#include <cstddef>

// Up to this many threads count as few: the pass shares out well on
// many, solving a few codes hardly gains from them.
constexpr int TUNE_FEW_THREADS = 2;

// The most codes that are solved rather than found by the pass: where
// the two cost the same, so that the step from n to n + 1 codes stays
// near 1. Solving costs under a microsecond a code on a thread, the pass
// the same for any number of codes, and the pass gains more from many
// threads: on fifteen they meet at 250,000 to 300,000 codes (52 against
// 58 ms, 64 against 60). On one thread the pass's look-ups, which fall
// anywhere in a bitmap of megabytes, wait on whatever else the machine
// runs, as solving's in tables a core's cache holds do not: 400,000
// codes took the pass 923 ms and solving 312 in the benchmark's rounds
// of 2026-12-26, a million 1.15 s and 0.88 (on two, 0.81 and 0.47),
// where a quiet machine's pass took some 180 ms. The switch on few
// threads follows the busy machine, the usual one here: 900,000 codes
// solved, 0.60 to 0.76 s, against the pass's 0.98 to 1.02 for one more.
constexpr std::size_t TUNE_SOLVE_MAX_FEW = 900000;
constexpr std::size_t TUNE_SOLVE_MAX_MANY = 250000;

// The most codes that one of the page's workers solves alone, in one
// message; past it the workers share the search (solving or the pass,
// as for as many threads), as their messages then cost less than the
// share they save.
constexpr std::size_t TUNE_SOLVE_MAX_UNSHARED = 1500;

// The most codes for which the pass looks four symbols up in a bitmap
// before five: where four then five costs what five alone does. Four
// symbols' bitmap stays in a core's cache, five symbols' does not. Past
// the solving switch, only the page's shared pass and a pass that
// RANDLIST_METHOD forces meet it.
constexpr std::size_t TUNE_FOUR_MAX_FEW = 50000;
constexpr std::size_t TUNE_FOUR_MAX_MANY = 70000;

// The fewest codes whose search pays for threads that must wait for a
// CPU: on a machine whose CPUs are all busy with other work, a worker
// runs only in its turn, so a shorter search takes no more threads than
// the idle CPUs and the caller's own. Beside one busy process a CPU,
// 10,000 codes took 12.8 ms on one thread and 14.8 on fifteen, 20,000
// 20.5 and 19.2, 40,000 39.8 and 21.8.
constexpr std::size_t TUNE_BUSY_FROM = 20000;

// The threads a search of codes takes of threads where idle CPUs are
// free of other work.
constexpr int tune_search_threads(std::size_t codes, int threads, int idle)
{
	return codes >= TUNE_BUSY_FROM || idle + 1 >= threads ? threads : idle + 1;
}

constexpr std::size_t tune_solve_max(int threads, bool solving_shared)
{
	if (!solving_shared)
		return TUNE_SOLVE_MAX_UNSHARED;
	return threads <= TUNE_FEW_THREADS ? TUNE_SOLVE_MAX_FEW : TUNE_SOLVE_MAX_MANY;
}

constexpr std::size_t tune_four_max(int threads)
{
	return threads <= TUNE_FEW_THREADS ? TUNE_FOUR_MAX_FEW : TUNE_FOUR_MAX_MANY;
}

#endif
