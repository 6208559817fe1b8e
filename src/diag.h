// Messages on standard error in the err(3) shape: "program: message".
#ifndef DIAG_H
#define DIAG_H

#include <cstddef>

// The program's name, defined once, by each program's entry file.
extern const char diag_program[];

// Writes the program's name, ": ", what format makes of the arguments
// that follow, and a newline, on standard error. Allocates nothing. The
// DOS layer's formatting knows %s and %% alone: randlist's only message
// there is a write error's "%s".
#ifdef __GNUC__
__attribute__((format(printf, 1, 2)))
#endif
void diag(const char *format, ...);

// Writes "program: " at at, where diag_prefix_size bytes fit; returns
// where it ends. For lines formatted in bulk, such as a million "not
// found" lines, which diag_put then writes.
char *diag_prefix(char *at);
std::size_t diag_prefix_size();

// Writes size bytes of whole lines of ASCII text, each in diag's shape,
// on standard error.
void diag_put(const char *lines, std::size_t size);

#endif
