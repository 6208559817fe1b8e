// Messages on standard error in the err(3) shape: "program: message".
#ifndef DIAG_H
#define DIAG_H

// The program's name, defined once, by each program's entry file.
extern const char diag_program[];

// Writes the program's name, ": ", what format makes of the arguments
// that follow, and a newline, on standard error. Allocates nothing.
#ifdef __GNUC__
__attribute__((format(printf, 1, 2)))
#endif
void diag(const char *format, ...);

#endif
