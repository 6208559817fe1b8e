// Prints the measured switches as NAME=VALUE lines, for bench/run's rows
// at each switch: the numbers stay in tune.h alone.
#include <cstdio>

#include "tune.h"

int main()
{
	std::printf("TUNE_FEW_THREADS=%d\n", TUNE_FEW_THREADS);
	std::printf("TUNE_SOLVE_MAX_FEW=%zu\n", TUNE_SOLVE_MAX_FEW);
	std::printf("TUNE_SOLVE_MAX_MANY=%zu\n", TUNE_SOLVE_MAX_MANY);
	std::printf("TUNE_SOLVE_MAX_UNSHARED=%zu\n", TUNE_SOLVE_MAX_UNSHARED);
	std::printf("TUNE_FOUR_MAX_FEW=%zu\n", TUNE_FOUR_MAX_FEW);
	std::printf("TUNE_FOUR_MAX_MANY=%zu\n", TUNE_FOUR_MAX_MANY);
	return std::fclose(stdout) == 0 ? 0 : 1;
}
