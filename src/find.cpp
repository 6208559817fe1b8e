#include "find.h"

#include <cstdint>

#include "code.h"

namespace {

// The most codes for which solving beats one pass, as measured in
// bench/: they cross at about 220 codes on one or two threads and 330 on
// 15, where solving gains the more from the threads.
std::size_t solve_max(int threads)
{
	return threads <= 2 ? 220 : 320;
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
