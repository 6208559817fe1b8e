// What Linux and Windows do differently for randlist-find.
#ifndef PLATFORM_H
#define PLATFORM_H

#include <cstddef>
#include <cstdio>

// Reads standard input as bytes: no CR LF or Ctrl-Z is taken out.
void platform_binary_stdin();

// Whether standard input is a terminal (a console on Windows, where the
// C runtime calls NUL a terminal too).
bool platform_stdin_is_terminal();

// The size of f where it is a regular file, else 0.
std::size_t platform_file_size(std::FILE *f);

// The number of CPUs the process may run on, at least 1.
int platform_cpus();

#endif
