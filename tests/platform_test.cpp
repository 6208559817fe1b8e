#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <sched.h>
#include <unistd.h>
#endif

#include "memory.h"
#include "platform.h"
#include "pool.h"
#include "read.h"
#include "sections.h"

TEST(Platform, EveryTaskRunsOnce)
{
	for (int threads : {1, 2, 7})
		for (int tasks : {0, 1, 100}) {
			std::vector<std::atomic<int>> runs(static_cast<std::size_t>(tasks));
			pool_run(threads, tasks, [&](int t) { runs[static_cast<std::size_t>(t)]++; });
			for (int t = 0; t < tasks; t++)
				EXPECT_EQ(runs[static_cast<std::size_t>(t)], 1) << threads << " threads, task " << t;
		}
}

TEST(Platform, AFailureOnAnyThreadReachesTheCaller)
{
	for (int threads : {1, 4})
		EXPECT_THROW(pool_run(threads, 64, [](int t) {
			if (t == 37)
				throw std::runtime_error("task 37");
		}),
			std::runtime_error) << threads << " threads";
}

// A file read in sections on several threads is read as one read would
// read it: from where the stream stood, whole, and the stream left at its
// end; a buffer larger than the file takes the file.
TEST(Platform, ReadsAFileInSectionsAsOneRead)
{
	constexpr std::size_t SIZE = (40 << 20) + 12345, SKIP = 1000;
	std::string text(SIZE, '\0');
	for (std::size_t i = 0; i < SIZE; i++)
		text[i] = static_cast<char>('A' + i * 7919 % 26);
	std::FILE *f = std::tmpfile();
	ASSERT_NE(f, nullptr);
	ASSERT_EQ(std::fwrite(text.data(), 1, SIZE, f), SIZE);
	for (int threads : {1, 7}) {
		ASSERT_EQ(std::fseek(f, SKIP, SEEK_SET), 0);
		std::string data(SIZE, '\0');
		std::size_t got = 0;
		ASSERT_TRUE(sections_read(f, &data[0], data.size(), threads, &got)) << threads << " threads";
		ASSERT_EQ(got, SIZE - SKIP) << threads << " threads";
		EXPECT_TRUE(data.compare(0, got, text, SKIP, got) == 0) << threads << " threads";
		char c;
		EXPECT_EQ(std::fread(&c, 1, 1, f), 0u) << threads << " threads";
		EXPECT_TRUE(std::feof(f)) << threads << " threads";
	}
	std::fclose(f);
}

namespace {

// Allows the process two of its CPUs; false where it has fewer.
bool allow_two()
{
#ifdef _WIN32
	DWORD_PTR process, system;
	if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system) || (system & 3) != 3)
		return false;
	return SetProcessAffinityMask(GetCurrentProcess(), 3) != 0;
#else
	// From all the CPUs the system allows, not the parent's thread's,
	// which another test may have pinned to one.
	cpu_set_t all, two;
	CPU_ZERO(&all);
	for (int cpu = 0; cpu < CPU_SETSIZE; cpu++)
		CPU_SET(cpu, &all);
	sched_setaffinity(0, sizeof all, &all);
	if (sched_getaffinity(0, sizeof all, &all) != 0)
		return false;
	CPU_ZERO(&two);
	for (int cpu = 0, n = 0; cpu < CPU_SETSIZE && n < 2; cpu++)
		if (CPU_ISSET(cpu, &all)) {
			CPU_SET(cpu, &two);
			n++;
		}
	return CPU_COUNT(&two) == 2 && sched_setaffinity(0, sizeof two, &two) == 0;
#endif
}

// The CPUs the calling thread may run on, as a mask.
unsigned long long thread_cpus()
{
#ifdef _WIN32
	// Setting a mask returns the one before: set back at once.
	DWORD_PTR process, system;
	GetProcessAffinityMask(GetCurrentProcess(), &process, &system);
	DWORD_PTR before = SetThreadAffinityMask(GetCurrentThread(), process);
	SetThreadAffinityMask(GetCurrentThread(), before);
	return before;
#else
	cpu_set_t set;
	sched_getaffinity(0, sizeof set, &set);
	unsigned long long mask = 0;
	for (int cpu = 0; cpu < 64; cpu++)
		if (CPU_ISSET(cpu, &set))
			mask |= 1ull << cpu;
	return mask;
#endif
}

// The CPUs of each of n threads, a task each, held until all run.
std::vector<unsigned long long> masks_of(int n)
{
	std::atomic<int> started{0};
	std::vector<unsigned long long> mask(static_cast<std::size_t>(n));
	pool_run(n, n, [&](int t) {
		started++;
		for (int i = 0; started < n && i < 5000; i++)
			std::this_thread::sleep_for(std::chrono::milliseconds(1));
		mask[static_cast<std::size_t>(t)] = thread_cpus();
	});
	std::sort(mask.begin(), mask.end());
	return started == n ? mask : std::vector<unsigned long long>();
}

// With two CPUs, each worker and the caller on either: none pinned.
bool unpinned()
{
	std::vector<unsigned long long> two = masks_of(2);
	unsigned long long all = thread_cpus();
	return two == std::vector<unsigned long long>{all, all} && __builtin_popcountll(all) == 2;
}

}

// In a process of its own: the CPUs are those the process started with.
TEST(Platform, CpusOfTheAffinityMask)
{
	// Two CPUs allowed: two, not the machine's count.
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_EXIT(std::exit(allow_two() ? platform_cpus() : 99), testing::ExitedWithCode(2), "");
}

// A shared machine's CPUs are the system's to give: the pool pins none.
TEST(Platform, NoThreadPinned)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_EXIT(std::exit(allow_two() && unpinned() ? 0 : 1), testing::ExitedWithCode(0), "");
}

#ifdef __linux__
// A thread busy on each of the machine's CPUs leaves none idle; no more
// are idle than the process may run on.
TEST(Platform, IdleCpusAreThoseOtherWorkLeaves)
{
	// First: the child runs the test again up to here, and the CPUs are
	// those it started with.
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_EXIT(std::exit(allow_two() && platform_idle_cpus() <= 2 ? 0 : 1), testing::ExitedWithCode(0), "");
	std::atomic<bool> stop{false};
	std::vector<std::thread> busy;
	for (long i = 0; i < sysconf(_SC_NPROCESSORS_ONLN); i++)
		busy.emplace_back([&] {
			while (!stop)
				;
		});
	std::this_thread::sleep_for(std::chrono::milliseconds(20));
	int idle = platform_idle_cpus();
	stop = true;
	for (std::thread &t : busy)
		t.join();
	EXPECT_EQ(idle, 0);
}
#endif
