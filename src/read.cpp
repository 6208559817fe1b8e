#include "read.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <utility>

#include "code.h"
#include "platform.h"

namespace {

constexpr unsigned char CTRL_Z = 0x1A; // DOS's end of a text file

bool is_blank(char c)
{
	return c == ' ' || c == '\t';
}

// The line with its blanks, and a CR before the LF, gone.
void trim(const char **s, std::size_t *n)
{
	while (*n > 0 && (is_blank((*s)[*n - 1]) || (*s)[*n - 1] == '\r'))
		--*n;
	while (*n > 0 && is_blank(**s)) {
		++*s;
		--*n;
	}
}

// The line as it can be shown on one terminal line: control characters,
// backslashes and bytes from 80h up escaped, and cut if long.
std::string echo(const char *s, std::size_t n)
{
	std::string out;
	for (std::size_t i = 0; i < n && i < READ_ECHO_MAX; i++) {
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
	if (n > READ_ECHO_MAX)
		out += "...";
	return out;
}

// Takes a line: its code's key onto *keys where it is one, and a count
// in *meant unless it is blank or a list's count. False where it is no
// code, with its echo in *echoed.
bool take_line(const char *s, std::size_t n, std::vector<std::uint64_t> *keys, std::uint32_t *meant,
	std::string *echoed)
{
	trim(&s, &n);
	if (n == 0 || (n == HEADER_LENGTH - 1 && std::memcmp(s, LIST_HEADER, n) == 0))
		return true;
	++*meant;
	std::uint64_t key = n == LINE_LENGTH ? code_key(s) : CODE_NONE;
	if (key == CODE_NONE) {
		*echoed = echo(s, n);
		return false;
	}
	keys->push_back(key);
	return true;
}

// A part of a file's text, whole lines, and what its lines held.
struct piece {
	const char *begin, *end;
	std::vector<std::uint64_t> keys;
	std::vector<std::pair<std::size_t, std::string>> invalid; // line in the piece, echoed
	std::size_t lines;
	std::uint32_t meant;
};

void parse_piece(piece *p)
{
	// A code's line takes LINE_LENGTH bytes and a newline at the least.
	p->keys.reserve(static_cast<std::size_t>(p->end - p->begin) / (LINE_LENGTH + 1) + 1);
	std::size_t line = 0;
	for (const char *s = p->begin; s < p->end; line++) {
		auto nl = static_cast<const char *>(std::memchr(s, '\n', static_cast<std::size_t>(p->end - s)));
		const char *end = nl ? nl : p->end;
		std::string echoed;
		if (!take_line(s, static_cast<std::size_t>(end - s), &p->keys, &p->meant, &echoed))
			p->invalid.push_back({line, std::move(echoed)});
		s = end + 1;
	}
	p->lines = line;
}

// The text cut into a piece for each thread, each of whole lines; one
// piece for a small file.
std::vector<piece> cut(const std::string &data, int threads)
{
	constexpr std::size_t PIECE_MIN = 1 << 20;
	std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(threads), data.size() / PIECE_MIN + 1);
	std::vector<piece> pieces(n);
	const char *at = data.data(), *end = data.data() + data.size();
	for (std::size_t i = 0; i < n; i++) {
		pieces[i].begin = at;
		at = data.data() + data.size() * (i + 1) / n;
		if (at < pieces[i].begin)
			at = pieces[i].begin;
		auto nl = static_cast<const char *>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
		at = nl ? nl + 1 : end;
		pieces[i].end = at;
	}
	return pieces;
}

void put_utf8(std::string *out, std::uint32_t c)
{
	if (c < 0x80) {
		*out += static_cast<char>(c);
	} else if (c < 0x800) {
		*out += static_cast<char>(0xC0 | c >> 6);
		*out += static_cast<char>(0x80 | (c & 0x3F));
	} else if (c < 0x10000) {
		*out += static_cast<char>(0xE0 | c >> 12);
		*out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
		*out += static_cast<char>(0x80 | (c & 0x3F));
	} else {
		*out += static_cast<char>(0xF0 | c >> 18);
		*out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
		*out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
		*out += static_cast<char>(0x80 | (c & 0x3F));
	}
}

// UTF-16 text, as Windows PowerShell writes it, as UTF-8. A surrogate
// without its other half is kept as it stands, as no symbol: its line is
// then no code.
std::string from_utf16(const std::string &in, bool big_endian)
{
	std::string out;
	std::uint32_t high = 0;
	for (std::size_t i = 0; i + 1 < in.size(); i += 2) {
		auto a = static_cast<unsigned char>(in[i]), b = static_cast<unsigned char>(in[i + 1]);
		std::uint32_t c = big_endian ? (a << 8 | b) : (b << 8 | a);
		if (high != 0 && c >= 0xDC00 && c < 0xE000) {
			c = 0x10000 + ((high - 0xD800) << 10) + (c - 0xDC00);
		} else if (high != 0) {
			put_utf8(&out, high);
		}
		high = 0;
		if (c >= 0xD800 && c < 0xDC00)
			high = c;
		else
			put_utf8(&out, c);
	}
	if (high != 0)
		put_utf8(&out, high);
	return out;
}

bool read_all(std::FILE *f, std::string *data)
{
	// Straight into the string: at the file's size where it has one, else
	// growing.
	std::size_t have = 0;
	platform_resize(data, std::max<std::size_t>(platform_file_size(f) + 1, 1 << 16));
	for (;;) {
		have += std::fread(&(*data)[have], 1, data->size() - have, f);
		if (have < data->size())
			break;
		data->resize(data->size() * 2);
	}
	data->resize(have);
	return !std::ferror(f);
}

// The file's text as UTF-8 without a byte-order mark or a final Ctrl-Z.
void decode(std::string *data)
{
	if (data->compare(0, 2, "\xFF\xFE") == 0 || data->compare(0, 2, "\xFE\xFF") == 0)
		*data = from_utf16(data->substr(2), (*data)[0] == '\xFE');
	else if (data->compare(0, 3, "\xEF\xBB\xBF") == 0)
		data->erase(0, 3);
	if (!data->empty() && static_cast<unsigned char>(data->back()) == CTRL_Z)
		data->pop_back();
}

void read_operand(const read_source &source, read_result *r)
{
	std::string echoed;
	if (!take_line(source.arg, std::strlen(source.arg), &r->keys, &r->meant, &echoed))
		r->problems.push_back({source, 0, 0, std::move(echoed)});
}

void read_file(const read_source &source, read_options options, read_result *r)
{
	bool is_stdin = std::strcmp(source.arg, "-") == 0;
	errno = 0;
	std::FILE *f = is_stdin ? stdin : std::fopen(source.arg, "rb");
	std::string data;
	bool read = f != nullptr && read_all(f, &data);
	int err = errno != 0 ? errno : EIO;
	if (f != nullptr && !is_stdin)
		std::fclose(f);
	if (!read)
		r->problems.push_back({source, 0, err, {}});
	read_text(std::move(data), source, options, r);
}

}

void read_text(std::string data, const read_source &source, read_options options, read_result *r)
{
	decode(&data);
	std::vector<piece> pieces = cut(data, options.threads);
	platform_parallel(options.threads, static_cast<int>(pieces.size()), [&](int i) {
		parse_piece(&pieces[static_cast<std::size_t>(i)]);
	});
	platform_reserve(&r->keys, r->keys.size() + data.size() / (LINE_LENGTH + 1));
	std::size_t line = 1;
	for (piece &p : pieces) {
		for (auto &invalid : p.invalid)
			r->problems.push_back({source, line + invalid.first, 0, std::move(invalid.second)});
		r->keys.insert(r->keys.end(), p.keys.begin(), p.keys.end());
		r->meant += p.meant;
		line += p.lines;
	}
}

read_result read_codes(const std::vector<read_source> &sources, read_options options)
{
	read_result r{};
	for (const read_source &s : sources) {
		if (s.file)
			read_file(s, options, &r);
		else
			read_operand(s, &r);
	}
	return r;
}
