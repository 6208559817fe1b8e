// Files, the console and the CPUs on Windows, through Win32 and the C
// runtime: names and the command line in UTF-16, turned into UTF-8.
#include "platform.h"

#include <windows.h>
#include <shellapi.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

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

namespace {

// The files that a name with * or ? matches, in name order (none if
// none does); a name without them, itself.
std::vector<std::string> expand(const char *name)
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

}

std::vector<std::string> platform_match(const char *name)
{
	struct _stat64 st;
	if (_wstat64(wide(name).c_str(), &st) == 0)
		return {name};
	return expand(name);
}

std::vector<std::string> platform_match_but_case(const char *)
{
	return {}; // the system's names match in any case
}

bool platform_file_time(const char *path, std::int64_t *t)
{
	struct _stat64 st;
	if (std::strcmp(path, "-") == 0 || _wstat64(wide(path).c_str(), &st) != 0 || !(st.st_mode & _S_IFREG))
		return false;
	*t = st.st_mtime;
	return true;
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

std::size_t platform_file_size(std::FILE *f)
{
	struct _stat64 st;
	bool ok = _fstat64(_fileno(f), &st) == 0;
	return ok && (st.st_mode & S_IFMT) == S_IFREG ? static_cast<std::size_t>(st.st_size) : 0;
}

// Read as a stream: the C runtime's reads at an offset gain nothing here.
long long platform_tell(std::FILE *)
{
	return -1;
}

bool platform_read_at(std::FILE *, long long, char *, std::size_t, std::size_t *got)
{
	*got = 0;
	return false;
}

bool platform_seek(std::FILE *, long long)
{
	return false;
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

int platform_idle_cpus()
{
	return platform_cpus();
}

