// Files and the console on Linux and in the page: the C library's own.
#include "platform.h"

#include <glob.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "pool.h"

void platform_args(int *, char ***)
{
}

std::FILE *platform_open(const char *path)
{
	return std::fopen(path, "rb");
}

std::vector<std::string> platform_expand(const char *name)
{
	return {name};
}

std::vector<std::string> platform_match(const char *name)
{
	struct stat st;
	if (std::strpbrk(name, "*?") == nullptr || stat(name, &st) == 0)
		return {name};
	std::vector<std::string> found;
	glob_t g;
	if (glob(name, GLOB_NOSORT | GLOB_MARK, nullptr, &g) == 0)
		for (std::size_t i = 0; i < g.gl_pathc; i++)
			if (g.gl_pathv[i][std::strlen(g.gl_pathv[i]) - 1] != '/')
				found.push_back(g.gl_pathv[i]);
	globfree(&g);
	// By bytes, whatever the locale's order.
	std::sort(found.begin(), found.end());
	return found;
}

bool platform_file_time(const char *path, std::int64_t *t)
{
	struct stat st;
	if (std::strcmp(path, "-") == 0 || stat(path, &st) != 0 || !S_ISREG(st.st_mode))
		return false;
	*t = st.st_mtime;
	return true;
}

void platform_binary_stdin()
{
}

void platform_binary_stdout()
{
}

bool platform_stdin_is_terminal()
{
	return isatty(0) != 0;
}

std::size_t platform_file_size(std::FILE *f)
{
	struct stat st;
	bool ok = fstat(fileno(f), &st) == 0;
	return ok && S_ISREG(st.st_mode) ? static_cast<std::size_t>(st.st_size) : 0;
}

namespace {

// What one read from the start would have given of the sections' *have
// bytes: up to the first that came short, as the file may have shrunk
// meanwhile. False, with errno set, where a section failed.
bool sections_read(std::size_t size, const std::vector<std::size_t> &have, const std::vector<int> &error,
	std::size_t *got)
{
	std::size_t n = have.size();
	*got = 0;
	for (std::size_t i = 0; i < n; i++) {
		if (error[i] != 0) {
			errno = error[i];
			return false;
		}
		*got += have[i];
		if (have[i] < pool_share(size, i + 1, n) - pool_share(size, i, n))
			break;
	}
	return true;
}

}

bool platform_read(std::FILE *f, char *data, std::size_t size, int threads, std::size_t *got)
{
	// Sections of 4 MB at the least: fewer are quicker read in one.
	constexpr std::size_t SECTION_MIN = 1 << 22;
	int fd = fileno(f);
	// Where the stream stands, what it has buffered counted.
	off_t from = ftello(f);
	std::size_t n = pool_parts(std::min(size, platform_file_size(f)), threads, SECTION_MIN);
	if (n < 2 || from < 0) {
		*got = std::fread(data, 1, size, f);
		return !std::ferror(f);
	}
	std::vector<std::size_t> have(n);
	std::vector<int> error(n);
	pool_ranges(size, n, [&](std::size_t i, std::size_t begin, std::size_t end) {
		std::size_t at = begin;
		while (at < end) {
			ssize_t r = pread(fd, data + at, end - at, from + static_cast<off_t>(at));
			if (r < 0 && errno == EINTR)
				continue;
			if (r < 0)
				error[i] = errno;
			if (r <= 0)
				break;
			at += static_cast<std::size_t>(r);
		}
		have[i] = at - begin;
	});
	// Where the stream goes on from, should the file have grown.
	return sections_read(size, have, error, got) && fseeko(f, from + static_cast<off_t>(*got), SEEK_SET) == 0;
}
