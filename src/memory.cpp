#include "memory.h"

#include <climits>
#include <cstdint>

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif
#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#include <unistd.h>
#endif

#include "pool.h"

// glibc's heap, tuned by mallopt; other heaps keep their own ways.
#if defined(M_MMAP_THRESHOLD) && defined(M_ARENA_MAX)
#define MEMORY_TUNED_HEAP
#endif

void memory_keep()
{
#ifdef MEMORY_TUNED_HEAP
	// Every buffer from the heap, up to glibc's largest threshold, and the
	// heap never trimmed; one heap for every thread, so that what one
	// thread frees the next step can reuse (threads allocate seldom).
	mallopt(M_MMAP_THRESHOLD, 32 << 20);
	mallopt(M_TRIM_THRESHOLD, INT_MAX);
	mallopt(M_ARENA_MAX, 1);
#endif
}

void memory_release()
{
#ifdef MEMORY_TUNED_HEAP
	malloc_trim(0);
#endif
}

#if defined(MADV_HUGEPAGE) || defined(MADV_POPULATE_WRITE)
namespace {

// Advice for the whole pages inside the size bytes at data.
void advise_pages(void *data, std::size_t size, int advice)
{
	auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
	auto begin = (reinterpret_cast<std::uintptr_t>(data) + page - 1) & ~(page - 1);
	auto end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(page - 1);
	if (end > begin)
		madvise(reinterpret_cast<void *>(begin), end - begin, advice);
}

}
#endif

void memory_large(void *data, std::size_t size)
{
#ifdef MADV_HUGEPAGE
	advise_pages(data, size, MADV_HUGEPAGE);
#else
	(void)data;
	(void)size;
#endif
}

void memory_populate(void *data, std::size_t size)
{
	// Where the system has no such call, each page is made at its first
	// touch, as ever.
#ifdef MADV_POPULATE_WRITE
	advise_pages(data, size, MADV_POPULATE_WRITE);
#else
	(void)data;
	(void)size;
#endif
}

void memory_touch(void *data, std::size_t size, int threads)
{
	// A thread's share is a megabyte at the least, or a call costs more
	// than it saves.
	constexpr std::size_t SHARE_MIN = 1 << 20, PAGE = 4096;
	std::size_t shares = pool_parts(size, threads, SHARE_MIN);
	if (shares < 2)
		return;
	auto *bytes = static_cast<volatile char *>(data);
	pool_ranges(size, shares, [&](std::size_t, std::size_t begin, std::size_t end) {
		for (std::size_t at = begin; at < end; at += PAGE)
			bytes[at] = 0;
	});
}
