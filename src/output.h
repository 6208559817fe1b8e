// Standard output, checked: the first failure is the one reported.
#ifndef OUTPUT_H
#define OUTPUT_H

#include <cstddef>

// Makes standard output unbuffered, so that each of our writes fails
// or works then, with its errno: what belongs to the whole process,
// which each program's main asks for before it writes.
void output_start();

// Records a failed output call, keeping the errno of the first.
void output_check(bool failed);

// Writes data unbuffered, in one piece, after whatever output_put holds.
void output_whole(const char *data, std::size_t size);

// Adds data to a buffer of our own, written unbuffered when full.
void output_put(const char *data, std::size_t size);

// Writes what output_put holds, as an answer a line at a time needs.
void output_flush();

// Writes what output_put holds, flushes and closes standard output. If
// any output failed, says "write error: why" on standard error and
// returns false. A standard output that was closed before the
// program started is no failure when nothing was written to it.
bool output_close();

#endif
