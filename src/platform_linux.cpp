// The CPUs on Linux: those of the process's affinity mask.
#include "platform.h"

#include <sched.h>

namespace {

// The CPUs the process may run on, as it started: pinning a thread
// changes what sched_getaffinity tells of it.
const cpu_set_t &process_cpus()
{
	static const cpu_set_t set = [] {
		cpu_set_t s;
		if (sched_getaffinity(0, sizeof s, &s) != 0)
			CPU_ZERO(&s);
		return s;
	}();
	return set;
}

}

int platform_cpus()
{
	int n = CPU_COUNT(&process_cpus());
	return n > 0 ? n : 1;
}

bool platform_pin(int k)
{
	const cpu_set_t &all = process_cpus();
	for (int cpu = 0; cpu < CPU_SETSIZE; cpu++)
		if (CPU_ISSET(cpu, &all) && k-- == 0) {
			cpu_set_t one;
			CPU_ZERO(&one);
			CPU_SET(cpu, &one);
			return sched_setaffinity(0, sizeof one, &one) == 0;
		}
	return CPU_COUNT(&all) > 0 && sched_setaffinity(0, sizeof all, &all) == 0;
}
