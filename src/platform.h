// What Linux, Windows and the page do differently for randlist-find:
// one file for each (platform_posix.cpp with platform_linux.cpp or
// platform_web.cpp, platform_win32.cpp), chosen by the build.
#ifndef PLATFORM_H
#define PLATFORM_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The command line as UTF-8, whatever the system's code page: on Windows
// from its wide form, with no wildcard expanded by the C runtime.
void platform_args(int *argc, char ***argv);

// Opens the file at the UTF-8 path to read bytes, or sets errno as
// fopen does; a directory says EISDIR, and a name with a wildcard that
// matched nothing ENOENT.
std::FILE *platform_open(const char *path);

// The files that a name with * or ? matches, in name order, on every
// platform: for names the program is given to expand itself. A name
// without them, or that names a file as it stands, is itself.
std::vector<std::string> platform_match(const char *name);

// The files that such a name would match but for the case of its
// letters, where the system tells case apart: GUTSCH~1.TXT for *.txt.
std::vector<std::string> platform_match_but_case(const char *name);

// The last change of the file at path, in Unix seconds; false where it
// has none to tell.
bool platform_file_time(const char *path, std::int64_t *t);

// Reads standard input as bytes: no CR LF or Ctrl-Z is taken out.
void platform_binary_stdin();

// Writes standard output as bytes, a CR LF as it stands.
void platform_binary_stdout();

// Whether standard input is a terminal (a console on Windows, where the
// C runtime calls NUL a terminal too).
bool platform_stdin_is_terminal();

// The size of f where it is a regular file, else 0.
std::size_t platform_file_size(std::FILE *f);

// Where f's reading stands, its buffer counted, for reading it at
// offsets; -1 where it is read as a stream alone (a pipe, or Windows).
long long platform_tell(std::FILE *f);

// Reads up to size bytes of f at offset from, *got of them, on any
// thread, leaving where f stands; false, with errno set, where it failed.
bool platform_read_at(std::FILE *f, long long from, char *data, std::size_t size, std::size_t *got);

// Moves f's reading to offset to.
bool platform_seek(std::FILE *f, long long to);

// The number of CPUs the process may run on, at least 1.
int platform_cpus();

// How many of those no other work is running on now, the caller's
// thread not counted: all of them where the system does not tell.
int platform_idle_cpus();

#endif
