// What Linux and Windows do differently for randlist-find.
#ifndef PLATFORM_H
#define PLATFORM_H

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// The command line as UTF-8, whatever the system's code page: on Windows
// from its wide form, with no wildcard expanded by the C runtime.
void platform_args(int *argc, char ***argv);

// Opens the file at the UTF-8 path to read bytes, or sets errno as
// fopen does; a directory says EISDIR, and a name with a wildcard that
// matched nothing ENOENT.
std::FILE *platform_open(const char *path);

// The files that a name with * or ? matches, in name order, on Windows,
// where no shell expands them (none if none does); elsewhere, and for a
// name without them, the name itself.
std::vector<std::string> platform_expand(const char *name);

// Reads standard input as bytes: no CR LF or Ctrl-Z is taken out.
void platform_binary_stdin();

// Writes standard output as bytes, a CR LF as it stands.
void platform_binary_stdout();

// Whether standard input is a terminal (a console on Windows, where the
// C runtime calls NUL a terminal too).
bool platform_stdin_is_terminal();

// The size of f where it is a regular file, else 0.
std::size_t platform_file_size(std::FILE *f);

// Reads up to size bytes of f into data from where it stands, as fread
// does, *got of them: a large regular file in sections on up to threads
// threads at once, each copying from the system's cache and touching its
// own new pages. False, with errno set, where reading failed.
bool platform_read(std::FILE *f, char *data, std::size_t size, int threads, std::size_t *got);

// Keeps the memory a search frees for its next steps, rather than giving
// it back to the system: new pages cost a fault each, and a million
// codes take some 100 MB in steps.
void platform_keep_memory();

// Gives what the heap holds free back to the system: once the codes are
// read, their pieces' keys, which no later step would reuse.
void platform_release_memory();

// Asks for size bytes at data, not yet touched, in large pages where the
// system gives them on request: the first touch of a small page costs
// more than filling it.
void platform_large(void *data, std::size_t size);

// Touches every page of the size bytes at data, on up to threads
// threads: a new page costs a fault, which takes longer than filling it
// (a microsecond here), and one thread takes them one at a time.
void platform_touch(void *data, std::size_t size, int threads);

// Reserves room for n elements in *c, in large pages; where that takes
// new room, its pages past the elements are touched on up to threads
// threads.
template <typename C>
void platform_reserve(C *c, std::size_t n, int threads = 1)
{
	if (n <= c->capacity())
		return;
	c->reserve(n);
	platform_large(c->data(), n * sizeof *c->data());
	platform_touch(c->data() + c->size(), (n - c->size()) * sizeof *c->data(), threads);
}

// Makes *c n elements of value, in large pages touched on up to threads
// threads.
template <typename C>
void platform_resize(C *c, std::size_t n, typename C::value_type value = {}, int threads = 1)
{
	platform_reserve(c, n, threads);
	c->resize(n, value);
}

// The number of CPUs the process may run on, at least 1.
int platform_cpus();

// Pins the calling thread to the k-th CPU (from 0) that the process may
// run on, or, where there is none such, lets it run on any of them
// again (a thread inherits its starter's pinning); false where the
// system refuses.
bool platform_pin(int k);

// Runs work(task) for every task from 0 to tasks - 1, on up to threads
// threads, the caller's among them (pool.cpp). The threads are started
// on the first call that needs them and kept for the next, each pinned
// to a CPU of its own while there are CPUs, the caller to the first. A
// thread that cannot start leaves its tasks to those that did. A build
// with RANDLIST_NO_THREADS defined, for a target without threads, runs
// them all on the caller's.
void platform_parallel(int threads, int tasks, const std::function<void(int)> &work);

// Where the build without threads has it, progress(done, tasks) after
// each task of platform_parallel: the page's progress bar.
using platform_progress = void (*)(int done, int tasks);
void platform_on_progress(platform_progress progress);

#endif
