// The memory of a large search: millions of codes take some 100 MB in
// steps, and a new page of it costs more than filling it.
#ifndef MEMORY_H
#define MEMORY_H

#include <cstddef>

// Keeps the memory a search frees for its next steps, rather than giving
// it back to the system: new pages cost a fault each.
void memory_keep();

// Gives what the heap holds free back to the system: once the codes are
// read, their pieces' keys, which no later step would reuse.
void memory_release();

// Asks for size bytes at data, not yet touched, in large pages where the
// system gives them on request: freeing 100 MB of small pages takes some
// 20 ms.
void memory_large(void *data, std::size_t size);

// Touches every page of the size bytes at data, on up to threads
// threads: a new page costs a fault, which takes longer than filling it
// (a microsecond here), and one thread takes them one at a time.
void memory_touch(void *data, std::size_t size, int threads);

// Makes the pages of the size bytes at data, not yet touched, in one
// call where the system can, rather than a fault a page.
void memory_populate(void *data, std::size_t size);

// Reserves room for n elements in *c, in large pages; where that takes
// new room, its pages past the elements are touched on up to threads
// threads.
template <typename C>
void memory_reserve(C *c, std::size_t n, int threads = 1)
{
	if (n <= c->capacity())
		return;
	c->reserve(n);
	memory_large(c->data(), n * sizeof *c->data());
	memory_touch(c->data() + c->size(), (n - c->size()) * sizeof *c->data(), threads);
}

// Makes *c n elements of value, in large pages touched on up to threads
// threads.
template <typename C>
void memory_resize(C *c, std::size_t n, typename C::value_type value = {}, int threads = 1)
{
	memory_reserve(c, n, threads);
	c->resize(n, value);
}

#endif
