// The CPUs in the page: one a worker, each a module of its own that
// shares no memory.
#include "platform.h"

int platform_cpus()
{
	return 1;
}

int platform_idle_cpus()
{
	return 1;
}
