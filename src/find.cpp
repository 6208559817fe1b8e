#include "find.h"

#include <cstdint>

#include "code.h"

namespace {

// The most codes for which solving is the way. Solving costs about the
// same on every machine seen (some 0.17 ms a code on one thread); the
// pass moves with the machine (37 to 66 ms on one thread, 5 to 12 on 15),
// so the two crossed at 220 to 390 codes on one or two threads and at 330
// to 620 on 15 (bench/). Switching at the earliest crossing made the step
// from n to n + 1 codes 1.4 to 1.6 times on the slowest machine, and at
// 300 and 500 up to 1.29 and 1.34; the pass slows the more when other
// machines share the host (1.36 at 350 then). These keep it near 1.1 on
// the slowest, solving being the slower just short of them on the fastest.
std::size_t solve_max(int threads)
{
	return threads <= 2 ? 400 : 550;
}

std::size_t any(int)
{
	return SIZE_MAX;
}

bool always()
{
	return true;
}

}

const find_method find_methods[] = {
	{"solve", find_solve, solve_max, always},
	{"pass, vector", find_pass_vector, any, find_has_vector},
	{"pass, plain", find_pass_plain, any, always},
};
const int FIND_METHOD_COUNT = sizeof find_methods / sizeof *find_methods;

void find_all(find_search search, const std::vector<std::uint64_t> &keys, int threads, std::vector<find_place> *out)
{
	search(keys, threads, [out](std::vector<find_place> *part) { out->insert(out->end(), part->begin(), part->end()); });
}

const find_method *find_choose(std::size_t codes, int threads)
{
	const find_method *m = find_methods;
	while (codes > m->codes_max(threads) || !m->usable())
		m++;
	return m;
}
