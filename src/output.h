// Standard output, checked: the first failure is the one reported.
#ifndef OUTPUT_H
#define OUTPUT_H

#include <cstddef>

// Records a failed output call, keeping the errno of the first.
void output_check(bool failed);

// Writes data unbuffered, in one piece.
void output_whole(const char *data, std::size_t size);

// Flushes and closes standard output. If any output failed, prints
// "prog: write error: why" on standard error and returns false.
bool output_close(const char *prog);

#endif
