// The CPUs on Linux: those of the process's affinity mask.
#include "platform.h"

#include <sched.h>

namespace {

// The CPUs the process may run on, as it started: a caller that pins its
// thread changes what sched_getaffinity tells of it.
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
