#include "platform.h"

#include <sys/stat.h>

#include <algorithm>

std::size_t platform_file_size(std::FILE *f)
{
#ifdef _WIN32
	struct _stat64 st;
	bool ok = _fstat64(_fileno(f), &st) == 0;
#else
	struct stat st;
	bool ok = fstat(fileno(f), &st) == 0;
#endif
	return ok && (st.st_mode & S_IFMT) == S_IFREG ? static_cast<std::size_t>(st.st_size) : 0;
}

namespace {

bool read_stream(std::FILE *f, char *data, std::size_t size, std::size_t *got)
{
	*got = std::fread(data, 1, size, f);
	return !std::ferror(f);
}

}

#ifdef _WIN32
bool platform_read(std::FILE *f, char *data, std::size_t size, int, std::size_t *got)
{
	return read_stream(f, data, size, got);
}
#else
#include <cerrno>
#include <unistd.h>

bool platform_read(std::FILE *f, char *data, std::size_t size, int threads, std::size_t *got)
{
	// Sections of 4 MB at the least: fewer are quicker read in one.
	constexpr std::size_t SECTION_MIN = 1 << 22;
	int fd = fileno(f);
	off_t from = lseek(fd, 0, SEEK_CUR);
	auto n = std::min<std::size_t>(static_cast<std::size_t>(threads), std::min(size, platform_file_size(f)) / SECTION_MIN);
	if (n < 2 || from < 0)
		return read_stream(f, data, size, got);
	std::vector<std::size_t> have(n);
	std::vector<int> error(n);
	platform_parallel(static_cast<int>(n), static_cast<int>(n), [&](int k) {
		auto i = static_cast<std::size_t>(k);
		std::size_t begin = size * i / n, end = size * (i + 1) / n, at = begin;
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
	// What one read from the start would have given: up to the first
	// section that came short, as the file may have shrunk meanwhile.
	*got = 0;
	for (std::size_t i = 0; i < n; i++) {
		if (error[i] != 0) {
			errno = error[i];
			return false;
		}
		*got += have[i];
		if (have[i] < size * (i + 1) / n - size * i / n)
			break;
	}
	// Where the stream goes on from, should the file have grown.
	return lseek(fd, from + static_cast<off_t>(*got), SEEK_SET) >= 0;
}
#endif

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>
#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

// The C runtime's own expansion of wildcards would turn a second match
// of -f a*.txt into a code: the program expands -f's names itself.
extern "C" {
int _dowildcard = 0;
}

namespace {

std::wstring wide(const char *s)
{
	int n = MultiByteToWideChar(CP_UTF8, 0, s, -1, nullptr, 0);
	std::wstring w(static_cast<std::size_t>(n > 0 ? n : 1), L'\0');
	MultiByteToWideChar(CP_UTF8, 0, s, -1, &w[0], n);
	w.resize(w.size() - 1);
	return w;
}

std::string narrow(const wchar_t *w)
{
	int n = WideCharToMultiByte(CP_UTF8, 0, w, -1, nullptr, 0, nullptr, nullptr);
	std::string s(static_cast<std::size_t>(n > 0 ? n : 1), '\0');
	WideCharToMultiByte(CP_UTF8, 0, w, -1, &s[0], n, nullptr, nullptr);
	s.resize(s.size() - 1);
	return s;
}

bool has_wildcard(const char *name)
{
	return std::strpbrk(name, "*?") != nullptr;
}

}

void platform_args(int *argc, char ***argv)
{
	int n;
	wchar_t **w = CommandLineToArgvW(GetCommandLineW(), &n);
	if (w == nullptr)
		return;
	// Kept for the whole run, as the C runtime's own are.
	static std::vector<std::string> args;
	static std::vector<char *> pointers;
	for (int i = 0; i < n; i++)
		args.push_back(narrow(w[i]));
	for (std::string &a : args)
		pointers.push_back(&a[0]);
	pointers.push_back(nullptr);
	LocalFree(w);
	*argc = n;
	*argv = pointers.data();
}

std::FILE *platform_open(const char *path)
{
	if (has_wildcard(path)) {
		errno = ENOENT;
		return nullptr;
	}
	std::wstring w = wide(path);
	std::FILE *f = _wfopen(w.c_str(), L"rb");
	DWORD attributes = GetFileAttributesW(w.c_str());
	if (f == nullptr && attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
		errno = EISDIR;
	return f;
}

std::vector<std::string> platform_expand(const char *name)
{
	if (!has_wildcard(name))
		return {name};
	// The matches keep the folder that the name gives.
	const char *base = name;
	for (const char *p = name; *p != '\0'; p++)
		if (*p == '\\' || *p == '/' || *p == ':')
			base = p + 1;
	std::string folder(name, static_cast<std::size_t>(base - name));
	std::vector<std::string> found;
	WIN32_FIND_DATAW data;
	HANDLE h = FindFirstFileW(wide(name).c_str(), &data);
	if (h == INVALID_HANDLE_VALUE)
		return found;
	do {
		if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
			found.push_back(folder + narrow(data.cFileName));
	} while (FindNextFileW(h, &data));
	FindClose(h);
	std::sort(found.begin(), found.end());
	return found;
}

void platform_binary_stdin()
{
	_setmode(_fileno(stdin), _O_BINARY);
}

void platform_binary_stdout()
{
	_setmode(_fileno(stdout), _O_BINARY);
}

bool platform_stdin_is_terminal()
{
	DWORD mode;
	return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

void platform_keep_memory()
{
}

void platform_release_memory()
{
}

void platform_large(void *, std::size_t)
{
}

namespace {

// The CPUs the process may run on, as it started.
DWORD_PTR process_cpus()
{
	static const DWORD_PTR mask = [] {
		DWORD_PTR process, system;
		return GetProcessAffinityMask(GetCurrentProcess(), &process, &system) ? process : 0;
	}();
	return mask;
}

}

int platform_cpus()
{
	int n = 0;
	for (DWORD_PTR m = process_cpus(); m != 0; m &= m - 1)
		n++;
	return n > 0 ? n : 1;
}

bool platform_pin(int k)
{
	DWORD_PTR all = process_cpus(), m = all;
	for (; m != 0 && k > 0; m &= m - 1)
		k--;
	return all != 0 && SetThreadAffinityMask(GetCurrentThread(), m != 0 ? m & -m : all) != 0;
}

#else
#include <malloc.h>
#include <sched.h>
#include <sys/mman.h>
#include <unistd.h>

#include <climits>
#include <cstdint>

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

void platform_keep_memory()
{
#if defined(M_MMAP_THRESHOLD) && defined(M_ARENA_MAX)
	// Every buffer from the heap, up to glibc's largest threshold, and the
	// heap never trimmed; one heap for every thread, so that what one
	// thread frees the next step can reuse (threads allocate seldom).
	mallopt(M_MMAP_THRESHOLD, 32 << 20);
	mallopt(M_TRIM_THRESHOLD, INT_MAX);
	mallopt(M_ARENA_MAX, 1);
#endif
}

void platform_release_memory()
{
#if defined(M_MMAP_THRESHOLD) && defined(M_ARENA_MAX)
	malloc_trim(0);
#endif
}

void platform_large(void *data, std::size_t size)
{
#ifdef MADV_HUGEPAGE
	// Whole pages only, inside the buffer.
	auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
	auto begin = (reinterpret_cast<std::uintptr_t>(data) + page - 1) & ~(page - 1);
	auto end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(page - 1);
	if (end > begin)
		madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
#else
	(void)data;
	(void)size;
#endif
}

#ifdef __EMSCRIPTEN__
int platform_cpus()
{
	return 1;
}

bool platform_pin(int)
{
	return false;
}
#else
namespace {

// The CPUs the process may run on, as it started: pinning a thread
// changes what sched_getaffinity tells of it.
const cpu_set_t &process_cpus()
{
	static const cpu_set_t set = [] {
		cpu_set_t s;
		if (sched_getaffinity(0, sizeof s, &s) != 0)
			CPU_ZERO(&s);
		return s;
	}();
	return set;
}

}

int platform_cpus()
{
	int n = CPU_COUNT(&process_cpus());
	return n > 0 ? n : 1;
}

bool platform_pin(int k)
{
	const cpu_set_t &all = process_cpus();
	for (int cpu = 0; cpu < CPU_SETSIZE; cpu++)
		if (CPU_ISSET(cpu, &all) && k-- == 0) {
			cpu_set_t one;
			CPU_ZERO(&one);
			CPU_SET(cpu, &one);
			return sched_setaffinity(0, sizeof one, &one) == 0;
		}
	return CPU_COUNT(&all) > 0 && sched_setaffinity(0, sizeof all, &all) == 0;
}
#endif
#endif
