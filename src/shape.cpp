#include "shape.h"

#include <cstdio>
#include <cstring>

#include "code.h"

namespace {

bool is_blank(char c)
{
	return c == ' ' || c == '\t';
}

}

void shape_trim(const char **s, std::size_t *n)
{
	while (*n > 0 && (is_blank((*s)[*n - 1]) || (*s)[*n - 1] == '\r'))
		--*n;
	while (*n > 0 && is_blank(**s)) {
		++*s;
		--*n;
	}
}

bool shape_count(const char *s, std::size_t n)
{
	return n == HEADER_LENGTH - 1 && std::memcmp(s, LIST_HEADER, n) == 0;
}

bool shape_made(const char *s, std::size_t n, const char **time, std::size_t *time_n)
{
	constexpr char MADE[] = "# made ";
	constexpr std::size_t MADE_N = sizeof MADE - 1;
	if (n <= MADE_N || std::memcmp(s, MADE, MADE_N) != 0)
		return false;
	*time = s + MADE_N;
	*time_n = n - MADE_N;
	shape_trim(time, time_n);
	return true;
}

namespace {

// The symbols of a text written plainly or in groups, at most one '-' or
// blank between two of them, into symbols; how many, or 0 where it is
// not so written or has more than LINE_LENGTH.
std::size_t symbols_of(const char *s, std::size_t n, char *symbols)
{
	std::size_t k = 0;
	for (std::size_t i = 0; i < n; i++) {
		bool between = s[i] == '-' || s[i] == ' ';
		if (between && i > 0 && i + 1 < n && s[i - 1] != '-' && s[i - 1] != ' ')
			continue;
		if (between || k == LINE_LENGTH)
			return 0;
		symbols[k++] = s[i];
	}
	return k;
}

}

std::uint64_t shape_key(const char *s, std::size_t n)
{
	if (n == LINE_LENGTH)
		return code_key(s);
	if (n < LINE_LENGTH || n > 2 * LINE_LENGTH - 1)
		return CODE_NONE;
	char symbols[LINE_LENGTH];
	return symbols_of(s, n, symbols) == LINE_LENGTH ? code_key(symbols) : CODE_NONE;
}

std::size_t shape_prefix(const char *s, std::size_t n, std::uint64_t *low)
{
	if (n == 0 || n > 2 * LINE_LENGTH - 3)
		return 0;
	char symbols[LINE_LENGTH];
	std::size_t k = symbols_of(s, n, symbols);
	if (k == 0 || k == LINE_LENGTH)
		return 0;
	// The least key that starts with them: the rest of its symbols the first.
	for (std::size_t i = k; i < LINE_LENGTH; i++)
		symbols[i] = ALPHABET[0];
	*low = code_key(symbols);
	return *low == CODE_NONE ? 0 : k;
}

std::string shape_echo(const char *s, std::size_t n)
{
	std::string out;
	for (std::size_t i = 0; i < n && i < SHAPE_ECHO_MAX; i++) {
		unsigned char c = static_cast<unsigned char>(s[i]);
		char hex[5];
		if (c == '\\')
			out += "\\\\";
		else if (c == '\r')
			out += "\\r";
		else if (c == '\t')
			out += "\\t";
		else if (c < 0x20 || c >= 0x7F) {
			std::snprintf(hex, sizeof hex, "\\x%02x", c);
			out += hex;
		} else
			out += static_cast<char>(c);
	}
	if (n > SHAPE_ECHO_MAX)
		out += "...";
	return out;
}

std::string shape_shown(const char *s, std::size_t n)
{
	if (n <= SHAPE_TEXT_MAX)
		return std::string(s, n);
	std::size_t cut = SHAPE_TEXT_MAX;
	for (std::size_t back = 0; back < 3 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80; back++)
		cut--;
	return std::string(s, cut) + "...";
}
