#include "output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {
// Later calls on a failed stream may say less than the first.
int output_errno;
}

void output_check(bool failed)
{
	if (failed && output_errno == 0)
		output_errno = errno != 0 ? errno : EIO;
}

void output_whole(const char *data, std::size_t size)
{
	std::setvbuf(stdout, nullptr, _IONBF, 0);
	errno = 0;
	output_check(std::fwrite(data, 1, size, stdout) != size);
}

bool output_close(const char *prog)
{
	// Flush before closing: some C runtimes' fclose reports success when
	// its own flush failed, and some flushes only set the error flag.
	errno = 0;
	output_check(std::fflush(stdout) == EOF);
	output_check(std::ferror(stdout) != 0);
	output_check(std::fclose(stdout) == EOF);
	if (output_errno == 0)
		return true;
	std::fprintf(stderr, "%s: write error: %s\n", prog, std::strerror(output_errno));
	return false;
}
