// JSON text, as JSON Lines answers are written: a string of any bytes,
// made UTF-8 as a spreadsheet's cells are.
#ifndef JSON_H
#define JSON_H

#include <cstddef>
#include <string>

// Appends text as a JSON string: quoted, its quotes, backslashes and
// control characters escaped, a NUL and each byte or broken sequence
// that is no UTF-8 as U+FFFD.
void json_string(std::string *out, const char *text, std::size_t n);

#endif
