#include "find.h"

#include <cstdint>
#include <cstring>

#include "code.h"
#include "tune.h"

namespace {

std::size_t any(int, bool)
{
	return SIZE_MAX;
}

bool always()
{
	return true;
}

}

const find_method find_methods[] = {
	{"solve", find_solve, tune_solve_max, always},
	{"pass, vector", find_pass_vector, any, find_has_vector},
	{"pass, plain", find_pass_plain, any, always},
};
const int FIND_METHOD_COUNT = sizeof find_methods / sizeof *find_methods;

void find_all(find_search search, const std::vector<std::uint64_t> &keys, int threads, std::vector<find_place> *out)
{
	search(keys, threads, [out](std::vector<find_place> *part) { out->insert(out->end(), part->begin(), part->end()); });
}

const find_method *find_choose(std::size_t codes, int threads, bool solving_shared)
{
	const find_method *m = find_methods;
	while (codes > m->codes_max(threads, solving_shared) || !m->usable())
		m++;
	return m;
}

const find_method *find_named(const char *name)
{
	for (const find_method &m : find_methods)
		if (std::strcmp(m.name, name) == 0 && m.usable())
			return &m;
	return nullptr;
}
