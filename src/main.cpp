// randlist: write a counted list of random 12-symbol strings, seeded from
// the clock second, to standard output.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "list.h"
#include "random.h"

namespace {

// The data lines are made in one piece, and the stream's buffer holds them
// and the header, so the whole list leaves in a single write.
char lines[LINE_COUNT][LINE_LENGTH + 1];
char out_buffer[sizeof LIST_HEADER + sizeof lines];

// The first failure's errno: later calls on a failed stream may say less.
int out_errno;

void check_output(bool failed)
{
	if (failed && out_errno == 0)
		out_errno = errno != 0 ? errno : EIO;
}

}

int main()
{
	std::setvbuf(stdout, out_buffer, _IOFBF, sizeof out_buffer);
	errno = 0;
	check_output(std::fputs(LIST_HEADER, stdout) == EOF);

	// Only the low 16 bits of the second count, taken modulo 2^16 even
	// before 1970 or past 2038.
	random_seed(static_cast<std::uint16_t>(std::time(nullptr)));

	for (auto &line : lines)
		list_line(line);
	check_output(std::fwrite(lines, 1, sizeof lines, stdout) != sizeof lines);

	// Flush before closing: some C runtimes' fclose reports success when
	// its own flush failed, and some flushes only set the error flag.
	check_output(std::fflush(stdout) == EOF);
	check_output(std::ferror(stdout) != 0);
	check_output(std::fclose(stdout) == EOF);
	if (out_errno != 0) {
		std::fprintf(stderr, "randlist: write error: %s\n", std::strerror(out_errno));
		return 1;
	}
	return 0;
}
