#include "output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "diag.h"

namespace {
// Later calls on a failed stream may say less than the first.
int output_errno;

// Our own buffer, so that every write is an unbuffered fwrite whose
// failure sets errno on every C runtime, which a failed flush of the
// runtime's own buffer does not. Small enough for DOS's one segment.
char buffer[1 << 13];
std::size_t buffered;

void write_out(const char *data, std::size_t size)
{
	static bool unbuffered;
	if (!unbuffered) {
		std::setvbuf(stdout, nullptr, _IONBF, 0);
		unbuffered = true;
	}
	errno = 0;
	output_check(std::fwrite(data, 1, size, stdout) != size);
}

void flush_buffer()
{
	if (buffered > 0)
		write_out(buffer, buffered);
	buffered = 0;
}
}

void output_check(bool failed)
{
	if (failed && output_errno == 0)
		output_errno = errno != 0 ? errno : EIO;
}

void output_whole(const char *data, std::size_t size)
{
	flush_buffer();
	write_out(data, size);
}

void output_put(const char *data, std::size_t size)
{
	if (size > sizeof buffer - buffered) {
		flush_buffer();
		if (size > sizeof buffer) {
			write_out(data, size);
			return;
		}
	}
	std::memcpy(buffer + buffered, data, size);
	buffered += size;
}

bool output_close()
{
	flush_buffer();
	// Flush before closing: some C runtimes' fclose reports success when
	// its own flush failed, and some flushes only set the error flag.
	errno = 0;
	output_check(std::fflush(stdout) == EOF);
	output_check(std::ferror(stdout) != 0);
	// Every write went out unbuffered and worked, so an fclose that finds
	// no descriptor wrote nothing: standard output was closed from the
	// start and the program had nothing to say.
	errno = 0;
	bool closed = std::fclose(stdout) == EOF;
	output_check(closed && !(errno == EBADF && output_errno == 0));
	if (output_errno == 0)
		return true;
	diag("write error: %s", std::strerror(output_errno));
	return false;
}
