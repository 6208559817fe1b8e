// The shapes a code takes in a line or a cell, one rule for every
// reader: the blanks around it aside, written plainly or in groups, and
// a list's count line, which is no code; and how a line is shown again.
#ifndef SHAPE_H
#define SHAPE_H

#include <cstddef>
#include <cstdint>
#include <string>

// Longer lines are cut in an echo, which ends in "..." then.
constexpr std::size_t SHAPE_ECHO_MAX = 40;

// Longer texts are cut where shape_shown shows them, ending in "..." then.
constexpr std::size_t SHAPE_TEXT_MAX = 256;

// The text at *s without the blanks around it, and a CR before its LF.
void shape_trim(const char **s, std::size_t *n);

// Whether the text, trimmed, is a list's count line.
bool shape_count(const char *s, std::size_t n);

// Whether the text, trimmed, is a batch's "# made TIME" line, which a
// shop may put before a list's count line to give the second it was
// made; TIME then starts at *time, *time_n bytes of it.
bool shape_made(const char *s, std::size_t n, const char **time, std::size_t *time_n);

// The key of a trimmed code written plainly or in groups: LINE_LENGTH
// symbols, with at most one '-' or blank between two of them; CODE_NONE
// if it is none.
std::uint64_t shape_key(const char *s, std::size_t n);

// The number of symbols, 1 to LINE_LENGTH - 1, of a trimmed text that is
// a code's first symbols, written plainly or in groups as a code is,
// with *low the least key that starts with them; 0 where it is none.
std::size_t shape_prefix(const char *s, std::size_t n, std::uint64_t *low);

// The line as it can be shown on one terminal line: control characters,
// backslashes and bytes from 80h up escaped, and cut if long.
std::string shape_echo(const char *s, std::size_t n);

// The text as an answer shows it: a long one cut where a character
// ends, as a damaged file's line may be megabytes.
std::string shape_shown(const char *s, std::size_t n);

#endif
