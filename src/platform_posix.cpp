// Files and the console on Linux and in the page: the C library's own.
#include "platform.h"

#include <glob.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>


void platform_args(int *, char ***)
{
}

std::FILE *platform_open(const char *path)
{
	return std::fopen(path, "rb");
}

namespace {

// The files that pattern matches, in byte order, whatever the locale's.
std::vector<std::string> globbed(const char *pattern)
{
	std::vector<std::string> found;
	glob_t g;
	if (glob(pattern, GLOB_NOSORT | GLOB_MARK, nullptr, &g) == 0)
		for (std::size_t i = 0; i < g.gl_pathc; i++)
			if (g.gl_pathv[i][std::strlen(g.gl_pathv[i]) - 1] != '/')
				found.push_back(g.gl_pathv[i]);
	globfree(&g);
	std::sort(found.begin(), found.end());
	return found;
}

}

std::vector<std::string> platform_match(const char *name)
{
	struct stat st;
	if (std::strpbrk(name, "*?") == nullptr || stat(name, &st) == 0)
		return {name};
	return globbed(name);
}

std::vector<std::string> platform_match_but_case(const char *name)
{
	// Each letter of the files' part made [aA]: only * and ? are ours, so
	// a name with a bracket or an escape of glob's own is left alone.
	struct stat st;
	const char *base = std::strrchr(name, '/');
	base = base != nullptr ? base + 1 : name;
	if (std::strpbrk(base, "*?") == nullptr || std::strpbrk(base, "[]\\") != nullptr || stat(name, &st) == 0)
		return {};
	std::string pattern(name, base);
	for (const char *c = base; *c != '\0'; c++) {
		char lower = static_cast<char>(*c | 0x20);
		if (lower >= 'a' && lower <= 'z')
			pattern += std::string("[") + lower + static_cast<char>(lower - 32) + "]";
		else
			pattern += *c;
	}
	std::vector<std::string> exact = platform_match(name), all = globbed(pattern.c_str()), only;
	std::set_difference(all.begin(), all.end(), exact.begin(), exact.end(), std::back_inserter(only));
	return only;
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
