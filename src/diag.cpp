#include "diag.h"

#include <cstdarg>
#include <cstdio>

void diag(const char *format, ...)
{
	std::va_list ap;
	va_start(ap, format);
	std::fprintf(stderr, "%s: ", diag_program);
	std::vfprintf(stderr, format, ap);
	std::fprintf(stderr, "\n");
	va_end(ap);
}
