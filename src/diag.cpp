/*
 * Writes one message to standard error behind the program's name, on Windows by way of a fixed
 * buffer.
 */
#include "diag.h"

#include <cstdarg>
#include <cstdio>

#ifdef _WIN32
#include <windows.h>

void diag(const char *format, ...)
{
	// A console shows UTF-8 as UTF-16 only; a pipe or a file gets UTF-8.
	char line[4096];
	std::va_list ap;
	va_start(ap, format);
	int n = std::snprintf(line, sizeof line, "%s: ", diag_program);
	// A message too long for the buffer is cut, but still gets its newline, which is added later.
	std::vsnprintf(line + n, sizeof line - static_cast<std::size_t>(n), format, ap);
	va_end(ap);
	HANDLE h = GetStdHandle(STD_ERROR_HANDLE);
	DWORD mode;
	wchar_t text[sizeof line];
	int wide = MultiByteToWideChar(CP_UTF8, 0, line, -1, text, static_cast<int>(sizeof line));
	if (GetConsoleMode(h, &mode) && wide > 0) {
		// WriteConsoleW bypasses stdio, so anything stdio still holds must go out first.
		std::fflush(stderr);
		// The count includes the terminator, whose place the newline takes.
		text[wide - 1] = L'\n';
		DWORD written;
		WriteConsoleW(h, text, static_cast<DWORD>(wide), &written, nullptr);
		return;
	}
	std::fprintf(stderr, "%s\n", line);
}
#else
void diag(const char *format, ...)
{
	std::va_list ap;
	va_start(ap, format);
	std::fprintf(stderr, "%s: ", diag_program);
	std::vfprintf(stderr, format, ap);
	std::fprintf(stderr, "\n");
	va_end(ap);
}
#endif
