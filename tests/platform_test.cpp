#include <atomic>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <sched.h>
#endif

#include "platform.h"

TEST(Platform, EveryTaskRunsOnce)
{
	for (int threads : {1, 2, 7})
		for (int tasks : {0, 1, 100}) {
			std::vector<std::atomic<int>> runs(static_cast<std::size_t>(tasks));
			platform_parallel(threads, tasks, [&](int t) { runs[static_cast<std::size_t>(t)]++; });
			for (int t = 0; t < tasks; t++)
				EXPECT_EQ(runs[static_cast<std::size_t>(t)], 1) << threads << " threads, task " << t;
		}
}

TEST(Platform, AFailureOnAnyThreadReachesTheCaller)
{
	for (int threads : {1, 4})
		EXPECT_THROW(platform_parallel(threads, 64, [](int t) {
			if (t == 37)
				throw std::runtime_error("task 37");
		}),
			std::runtime_error) << threads << " threads";
}

TEST(Platform, CpusOfTheAffinityMask)
{
	// Two CPUs allowed: two, not the machine's count.
#ifdef _WIN32
	DWORD_PTR process, system;
	ASSERT_TRUE(GetProcessAffinityMask(GetCurrentProcess(), &process, &system));
	ASSERT_EQ(system & 3, 3u) << "fewer than two CPUs";
	ASSERT_TRUE(SetProcessAffinityMask(GetCurrentProcess(), 3));
	EXPECT_EQ(platform_cpus(), 2);
	SetProcessAffinityMask(GetCurrentProcess(), process);
#else
	cpu_set_t all, two;
	ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
	CPU_ZERO(&two);
	for (int cpu = 0, n = 0; cpu < CPU_SETSIZE && n < 2; cpu++)
		if (CPU_ISSET(cpu, &all)) {
			CPU_SET(cpu, &two);
			n++;
		}
	ASSERT_EQ(CPU_COUNT(&two), 2) << "fewer than two CPUs";
	ASSERT_EQ(sched_setaffinity(0, sizeof two, &two), 0);
	EXPECT_EQ(platform_cpus(), 2);
	sched_setaffinity(0, sizeof all, &all);
#endif
}
