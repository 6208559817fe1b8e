// diag's shape for lines formatted in bulk, on the finder's threads.
#include "diag.h"

#include <cstdio>
#include <cstring>

std::size_t diag_prefix_size()
{
	return std::strlen(diag_program) + 2;
}

char *diag_prefix(char *at)
{
	std::size_t n = std::strlen(diag_program);
	std::memcpy(at, diag_program, n);
	at[n] = ':';
	at[n + 1] = ' ';
	return at + n + 2;
}

void diag_put(const char *lines, std::size_t size)
{
	std::fwrite(lines, 1, size, stderr);
}
