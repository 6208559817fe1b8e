// The pool is kept for the whole run: a search runs a dozen or more
// parallel steps, and starting a set of threads for each cost more than
// some of the steps.
#include "pool.h"

#include <algorithm>

#ifndef RANDLIST_NO_THREADS
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#endif

#include "platform.h"

namespace {
pool_progress on_progress;
}

void pool_on_progress(pool_progress progress)
{
	on_progress = progress;
}

#ifdef RANDLIST_NO_THREADS
void pool_start(int) {}

void pool_run(int, int tasks, const std::function<void(int)> &work)
{
	for (int task = 0; task < tasks; task++) {
		work(task);
		if (on_progress != nullptr)
			on_progress(task + 1, tasks);
	}
}
#else
namespace {

// One call's tasks, taken by the caller and by those of workers 1 to
// helpers that come before it is closed.
struct job {
	const std::function<void(int)> *work;
	int tasks;
	int helpers;
	bool closed;
	std::atomic<int> next{0};
#ifdef __cpp_exceptions
	std::exception_ptr failure;
	std::atomic<bool> failed{false};
#endif
};

// Never destroyed: the workers wait on it until the process ends. What
// is watched without the lock is atomic, and changed under it.
struct pool {
	std::mutex lock;
	std::condition_variable wake, done;
	job *current = nullptr; // while a call runs
	std::atomic<unsigned long> generation{0};
	int workers = 0;
	bool hiring = false; // while a worker starts others
	std::atomic<int> joined{0}, finished{0};
	int cpus = 0; // once workers are asked for
	int asked = 0; // the most workers ever asked for
};
pool *the_pool = new pool;

// A thread that waits watches for as long as waking it would take (14 us
// at the median, 21 at the 90th percentile: bench/costs), pausing
// between looks, then sleeps: watching longer takes a CPU that another
// process, or another run of this one, could use. Where threads
// outnumber CPUs, watching would take the CPU of one that works.
constexpr std::chrono::microseconds WATCH{20};

void relax()
{
#if defined(__x86_64__) || defined(__i386__)
	__builtin_ia32_pause();
#else
	std::this_thread::yield();
#endif
}

// Called under the lock.
bool watching(const pool *p)
{
	return p->asked < p->cpus;
}

template <typename Done>
void watch(Done done)
{
	constexpr int LOOKS = 64; // between readings of the clock
	auto until = std::chrono::steady_clock::now() + WATCH;
	do
		for (int look = 0; look < LOOKS; look++) {
			if (done())
				return;
			relax();
		}
	while (std::chrono::steady_clock::now() < until);
}

void take_tasks(job *j)
{
#ifdef __cpp_exceptions
	// A failure (memory that ran out) ends the work on every thread and
	// reaches the caller, as on one thread.
	try {
		for (int task; !j->failed && (task = j->next++) < j->tasks;)
			(*j->work)(task);
	} catch (...) {
		if (!j->failed.exchange(true))
			j->failure = std::current_exception();
	}
#else
	for (int task; (task = j->next++) < j->tasks;)
		(*j->work)(task);
#endif
}

bool start(pool *p, int number, int last);

// Worker number; the first of a hiring starts those up to last, so that
// the call that hires them need not wait for them to start.
void serve(pool *p, int number, int last)
{
	if (last > 0) {
		int k = number + 1;
		while (k <= last && start(p, k, 0))
			k++;
		std::lock_guard<std::mutex> hold(p->lock);
		p->workers = k - 1;
		p->hiring = false;
	}
	unsigned long seen = 0;
	std::unique_lock<std::mutex> hold(p->lock);
	for (;;) {
		if (watching(p)) {
			hold.unlock();
			watch([&] { return p->generation != seen; });
			hold.lock();
		}
		p->wake.wait(hold, [&] { return p->generation != seen; });
		seen = p->generation;
		// A worker that comes late is not waited for.
		job *j = p->current;
		if (j == nullptr || j->closed || number > j->helpers)
			continue;
		p->joined++;
		hold.unlock();
		take_tasks(j);
		hold.lock();
		p->finished++;
		if (j->closed && p->finished == p->joined)
			p->done.notify_one();
	}
}

// Whether worker number could be started.
bool start(pool *p, int number, int last)
{
#ifdef __cpp_exceptions
	try {
		std::thread(serve, p, number, last).detach();
	} catch (const std::system_error &) {
		return false;
	}
#else
	std::thread(serve, p, number, last).detach();
#endif
	return true;
}

// Starts workers until there are n, or as many as the system allows: the
// first one starts the rest, as starting 14 took 0.7 ms. Each takes the
// tasks of the current call as soon as it runs.
void hire(pool *p, int n)
{
	int first;
	{
		std::lock_guard<std::mutex> hold(p->lock);
		if (p->asked == 0)
			p->cpus = platform_cpus();
		p->asked = std::max(p->asked, n);
		if (p->hiring || p->workers >= n)
			return;
		p->hiring = true;
		first = p->workers + 1;
	}
	if (!start(p, first, n)) {
		std::lock_guard<std::mutex> hold(p->lock);
		p->hiring = false;
	}
}

}

void pool_start(int threads)
{
	// Ahead of the work only onto idle CPUs: on a busy machine a worker
	// started early waits for a CPU, and takes the caller's turns.
	if (threads > 1)
		hire(the_pool, std::min(threads - 1, platform_idle_cpus()));
}

void pool_run(int threads, int tasks, const std::function<void(int)> &work)
{
	// One thread's work, or one task, needs neither the pool nor its lock.
	if (threads <= 1 || tasks <= 1) {
		for (int task = 0; task < tasks; task++)
			work(task);
		return;
	}
	pool *p = the_pool;
	job j;
	j.work = &work;
	j.tasks = tasks;
	j.helpers = 0;
	j.closed = false;
	{
		std::lock_guard<std::mutex> hold(p->lock);
		// A call from within a call's task runs on its own thread.
		if (p->current == nullptr)
			j.helpers = std::min(threads, tasks) - 1;
		if (j.helpers > 0) {
			p->current = &j;
			p->joined = p->finished = 0;
			p->generation++;
			p->wake.notify_all();
		}
	}
	// Only the one call that runs at a time starts workers.
	if (j.helpers > 0)
		hire(p, j.helpers);
	take_tasks(&j);
	if (j.helpers > 0) {
		std::unique_lock<std::mutex> hold(p->lock);
		j.closed = true;
		// No worker joins once the call is closed.
		if (watching(p)) {
			hold.unlock();
			watch([&] { return p->finished == p->joined; });
			hold.lock();
		}
		p->done.wait(hold, [&] { return p->finished == p->joined; });
		p->current = nullptr;
	}
#ifdef __cpp_exceptions
	if (j.failure)
		std::rethrow_exception(j.failure);
#endif
}
#endif
