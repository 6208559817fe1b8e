// A file's bytes read whole, a large one in sections on every thread at
// once, each copying from the system's cache and touching its own new
// pages; a file that is no text stopped at its first bytes.
#ifndef SECTIONS_H
#define SECTIONS_H

#include <cstddef>
#include <cstdio>
#include <string>

// Reads up to size bytes of f into data from where it stands, as fread
// does, *got of them, in sections on up to threads threads. False, with
// errno set, where reading failed.
bool sections_read(std::FILE *f, char *data, std::size_t size, int threads, std::size_t *got);

// The bytes of the file at path, or of standard input for "-"; only
// the first of them where those show it is no text. False, with *error
// an errno, where it could not be read.
bool sections_file(const char *path, std::string *data, int threads, int *error);

#endif
