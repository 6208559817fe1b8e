#include "find.h"

#include <cstdint>

#include "code.h"

namespace {

// The most codes for which solving is the way. Solving costs about the
// same on every machine seen (some 0.17 ms a code on one thread); the
// pass moves with the machine (37 to 61 ms on one thread, 5 to 9 on 15),
// so the two crossed at 220 to 370 codes on one or two threads and at 330
// to 530 on 15 (bench/). Switching at the earliest crossing made the step
// from n to n + 1 codes 1.4 to 1.6 times on the slowest machine; these
// keep it within 1.3 on every one, solving being a little the slower
// just short of them on the fastest.
std::size_t solve_max(int threads)
{
	return threads <= 2 ? 300 : 500;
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
