// Files and the console on Linux and in the page: the C library's own.
#include "platform.h"

#include <glob.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>


void platform_args(int *, char ***)
{
}

std::FILE *platform_open(const char *path)
{
	return std::fopen(path, "rb");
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

long long platform_tell(std::FILE *f)
{
	// What the stream has buffered counted.
	return ftello(f);
}

bool platform_read_at(std::FILE *f, long long from, char *data, std::size_t size, std::size_t *got)
{
	std::size_t at = 0;
	while (at < size) {
		ssize_t r = pread(fileno(f), data + at, size - at, static_cast<off_t>(from) + static_cast<off_t>(at));
		if (r < 0 && errno == EINTR)
			continue;
		if (r < 0) {
			*got = at;
			return false;
		}
		if (r == 0)
			break;
		at += static_cast<std::size_t>(r);
	}
	*got = at;
	return true;
}

bool platform_seek(std::FILE *f, long long to)
{
	return fseeko(f, static_cast<off_t>(to), SEEK_SET) == 0;
}
