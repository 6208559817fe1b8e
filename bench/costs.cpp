// What the machine charges for the things the finder's steps pay for
// again and again: a new page of memory, waking a sleeping thread,
// starting and joining threads, and asking how many CPUs are idle. Prints the median and the 90th
// percentile of each, in microseconds, as markdown rows for bench/run.
#include <sys/mman.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "platform.h"

namespace {

using clock_type = std::chrono::steady_clock;

double us(clock_type::duration d)
{
	return std::chrono::duration<double, std::micro>(d).count();
}

void row(const char *what, std::vector<double> v)
{
	std::sort(v.begin(), v.end());
	std::printf("| %s | %.2f us | %.2f us |\n", what, v[v.size() / 2], v[v.size() * 9 / 10]);
}

// Each sample the cost of a page in 1,024 new ones, first touched.
std::vector<double> new_pages()
{
	constexpr std::size_t PAGES = 1024, PAGE = 4096;
	std::vector<double> out;
	for (int round = 0; round < 50; round++) {
		void *p = mmap(nullptr, PAGES * PAGE, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
		if (p == MAP_FAILED)
			break;
		auto *bytes = static_cast<char *>(p);
		auto start = clock_type::now();
		for (std::size_t i = 0; i < PAGES; i++)
			bytes[i * PAGE] = 1;
		out.push_back(us(clock_type::now() - start) / PAGES);
		munmap(p, PAGES * PAGE);
	}
	return out;
}

// From a notify to the sleeping thread running again.
std::vector<double> wakes()
{
	std::mutex lock;
	std::condition_variable cv;
	int asked = 0, seen = 0;
	clock_type::time_point sent;
	std::vector<double> out;
	constexpr int WAKES = 2000;
	std::thread sleeper([&] {
		std::unique_lock<std::mutex> hold(lock);
		for (int i = 1; i <= WAKES; i++) {
			cv.wait(hold, [&] { return asked >= i; });
			out.push_back(us(clock_type::now() - sent));
			seen = i;
			cv.notify_all();
		}
	});
	for (int i = 1; i <= WAKES; i++) {
		// Asleep by now, as a worker between two steps is.
		std::this_thread::sleep_for(std::chrono::microseconds(200));
		std::unique_lock<std::mutex> hold(lock);
		sent = clock_type::now();
		asked = i;
		cv.notify_all();
		cv.wait(hold, [&] { return seen >= i; });
	}
	sleeper.join();
	return out;
}

// Fourteen threads started and joined, each doing nothing.
std::vector<double> starts()
{
	std::vector<double> out;
	for (int round = 0; round < 200; round++) {
		auto start = clock_type::now();
		std::vector<std::thread> threads;
		for (int i = 0; i < 14; i++)
			threads.emplace_back([] {});
		for (std::thread &t : threads)
			t.join();
		out.push_back(us(clock_type::now() - start));
	}
	return out;
}

// Each sample one look at the CPUs that other work leaves idle, as a
// search of a few thousand codes takes.
std::vector<double> idle_looks()
{
	std::vector<double> out;
	for (int i = 0; i < 1000; i++) {
		auto start = clock_type::now();
		volatile int idle = platform_idle_cpus();
		out.push_back(us(clock_type::now() - start));
		(void)idle;
	}
	return out;
}

}

int main()
{
	std::printf("| cost | median | 90th percentile |\n|---|---|---|\n");
	row("a new page, first touched", new_pages());
	row("a sleeping thread woken (condition variable)", wakes());
	row("14 threads started and joined", starts());
	row("the CPUs left idle, looked up", idle_looks());
	return 0;
}
