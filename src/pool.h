// The threads that a run's parallel steps share: started when first
// needed and kept for the next step.
#ifndef POOL_H
#define POOL_H

#include <cstddef>
#include <functional>

// Runs work(task) for every task from 0 to tasks - 1, on up to threads
// threads, the caller's among them. The threads are started on the first
// call that needs them and kept for the next, none pinned: the machine
// is shared, with other runs of the program among others. A thread that
// cannot start leaves its tasks to those that did. A build with
// RANDLIST_NO_THREADS defined, for a target without threads, runs them
// all on the caller's.
void pool_run(int threads, int tasks, const std::function<void(int)> &work);

// Starts the threads for threads-way calls to come, in the background:
// the caller does not wait for them.
void pool_start(int threads);

// Where the k-th of parts equal shares of n items begins; the share
// ends where the next begins, the last at n.
constexpr std::size_t pool_share(std::size_t n, std::size_t k, std::size_t parts)
{
	return n * k / parts;
}

// How many parts n items make on up to threads threads, each of
// share_min items at the least, as a part costs a thread's wake-up: one
// at the least.
constexpr std::size_t pool_parts(std::size_t n, int threads, std::size_t share_min)
{
	std::size_t most = n / share_min;
	std::size_t t = threads > 1 ? static_cast<std::size_t>(threads) : 1;
	return most < 1 ? 1 : most < t ? most : t;
}

// f(k, begin, end) for the k-th of parts shares of the items 0 to n - 1,
// each on a thread of its own.
template <typename F>
void pool_ranges(std::size_t n, std::size_t parts, F f)
{
	pool_run(static_cast<int>(parts), static_cast<int>(parts), [&](int task) {
		auto k = static_cast<std::size_t>(task);
		f(k, pool_share(n, k, parts), pool_share(n, k + 1, parts));
	});
}

// Where the build without threads has it, progress(done, tasks) after
// each task of pool_run: the page's progress bar.
using pool_progress = void (*)(int done, int tasks);
void pool_on_progress(pool_progress progress);

#endif
