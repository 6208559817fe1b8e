// The CPUs on Linux: those of the process's affinity mask, and how many
// of them the machine's other work leaves idle.
#include "platform.h"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <cstdio>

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

int platform_idle_cpus()
{
	// The fourth field counts the threads running or waiting for a CPU
	// on the whole machine, the caller's among them: those the machine's
	// CPUs leave idle, at most the process's own. Read without stdio, the
	// machine's CPUs counted once: 6.7 us a look (bench/costs), where
	// stdio and counting the CPUs each time took more than twice that.
	int cpus = platform_cpus();
	int fd = open("/proc/loadavg", O_RDONLY | O_CLOEXEC);
	if (fd < 0)
		return cpus;
	char text[128];
	ssize_t n = read(fd, text, sizeof text - 1);
	close(fd);
	int running = 0;
	if (n <= 0 || (text[n] = '\0', std::sscanf(text, "%*s %*s %*s %d", &running)) != 1 || running < 1)
		return cpus;
	static const long online = sysconf(_SC_NPROCESSORS_ONLN);
	long idle = (online > 0 ? online : cpus) - (running - 1);
	return idle < 0 ? 0 : idle < cpus ? static_cast<int>(idle) : cpus;
}
