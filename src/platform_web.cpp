// The CPUs in the page: one a worker, each a module of its own that
// shares no memory, so nothing to pin.
#include "platform.h"

int platform_cpus()
{
	return 1;
}

bool platform_pin(int)
{
	return false;
}
