#include "codes.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <string>
#include <utility>

#include "find.h"
#include "list.h"
#include "platform.h"

std::vector<code_read> codes_read;
std::uint32_t codes_lines;

namespace {

constexpr char PROG[] = "randlist-find";
// Longer ill-formed lines are cut in the message, which stays one line.
constexpr std::size_t ECHO_MAX = 40;
constexpr unsigned char CTRL_Z = 0x1A; // DOS's end of a text file

// The symbol index of every byte: a digit's or a letter's of either
// case, -1 for any other byte.
struct symbol_table {
	signed char index[256];
};

constexpr symbol_table make_symbol_table()
{
	symbol_table t{};
	for (int c = 0; c < 256; c++)
		t.index[c] = static_cast<signed char>(c >= '0' && c <= '9' ? c - '0'
			: c >= 'A' && c <= 'Z' ? c - 'A' + 10 : c >= 'a' && c <= 'z' ? c - 'a' + 10 : -1);
	return t;
}

constexpr symbol_table SYMBOLS = make_symbol_table();

int symbol_index(unsigned char c)
{
	return SYMBOLS.index[c];
}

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
	for (std::size_t i = 0; i < n && i < ECHO_MAX; i++) {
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
	if (n > ECHO_MAX)
		out += "...";
	return out;
}

enum line_kind { LINE_SKIPPED, LINE_CODE, LINE_INVALID };

// What a line is, and its code's key where it is one; trims *s and *n
// to the code.
line_kind parse_line(const char **s, std::size_t *n, std::uint64_t *key)
{
	trim(s, n);
	if (*n == 0 || (*n == HEADER_LENGTH - 1 && std::memcmp(*s, LIST_HEADER, *n) == 0))
		return LINE_SKIPPED;
	if (*n != LINE_LENGTH)
		return LINE_INVALID;
	*key = 0;
	for (std::size_t i = 0; i < *n; i++) {
		int v = symbol_index(static_cast<unsigned char>((*s)[i]));
		if (v < 0)
			return LINE_INVALID;
		*key = *key * ALPHABET_SIZE + static_cast<std::uint64_t>(v);
	}
	return LINE_CODE;
}

// Line number line of the file at path, or an operand where path is null.
void say_invalid(const char *path, std::size_t line, const std::string &echoed)
{
	std::string place = path ? std::string(path) + ":" + std::to_string(line) + ": " : "";
	std::fprintf(stderr, "%s: %sinvalid code '%s': expected %d letters or digits\n", PROG,
		place.c_str(), echoed.c_str(), LINE_LENGTH);
}

// A part of a file's text, whole lines, and what its lines held.
struct piece {
	const char *begin, *end;
	std::vector<std::uint64_t> keys;
	std::vector<std::pair<std::size_t, std::string>> invalid; // line in the piece, echoed
	std::size_t lines;
	std::uint32_t meant; // as codes_lines counts
};

void parse_piece(piece *p)
{
	// A code's line takes LINE_LENGTH bytes and a newline at the least.
	p->keys.reserve(static_cast<std::size_t>(p->end - p->begin) / (LINE_LENGTH + 1) + 1);
	std::size_t line = 0;
	for (const char *s = p->begin; s < p->end; line++) {
		auto nl = static_cast<const char *>(std::memchr(s, '\n', static_cast<std::size_t>(p->end - s)));
		const char *code = s, *end = nl ? nl : p->end;
		std::size_t n = static_cast<std::size_t>(end - s);
		std::uint64_t key;
		line_kind kind = parse_line(&code, &n, &key);
		p->meant += kind != LINE_SKIPPED;
		if (kind == LINE_CODE)
			p->keys.push_back(key);
		else if (kind == LINE_INVALID)
			p->invalid.push_back({line, echo(code, n)});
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

// UTF-16 text, as Windows PowerShell writes it, as UTF-8.
std::string from_utf16(const std::string &in, bool big_endian)
{
	std::string out;
	std::uint32_t high = 0;
	for (std::size_t i = 0; i + 1 < in.size(); i += 2) {
		auto a = static_cast<unsigned char>(in[i]), b = static_cast<unsigned char>(in[i + 1]);
		std::uint32_t c = big_endian ? (a << 8 | b) : (b << 8 | a);
		if (c >= 0xD800 && c < 0xDC00) {
			high = c;
			continue;
		}
		if (c >= 0xDC00 && c < 0xE000 && high != 0)
			c = 0x10000 + ((high - 0xD800) << 10) + (c - 0xDC00);
		high = 0;
		if (c < 0x80) {
			out += static_cast<char>(c);
		} else if (c < 0x800) {
			out += static_cast<char>(0xC0 | c >> 6);
			out += static_cast<char>(0x80 | (c & 0x3F));
		} else if (c < 0x10000) {
			out += static_cast<char>(0xE0 | c >> 12);
			out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
			out += static_cast<char>(0x80 | (c & 0x3F));
		} else {
			out += static_cast<char>(0xF0 | c >> 18);
			out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
			out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
			out += static_cast<char>(0x80 | (c & 0x3F));
		}
	}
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

}

std::uint64_t code_key(const char *symbols)
{
	std::uint64_t key = 0;
	for (int i = 0; i < LINE_LENGTH; i++)
		key = key * ALPHABET_SIZE + static_cast<std::uint64_t>(symbol_index(static_cast<unsigned char>(symbols[i])));
	return key;
}

void code_text(std::uint64_t key, char *symbols)
{
	// In two halves of 32 bits, whose divisions are the cheaper.
	constexpr int HALF = LINE_LENGTH / 2;
	auto halves = {static_cast<std::uint32_t>(key / code_power(HALF)),
		static_cast<std::uint32_t>(key % code_power(HALF))};
	for (std::uint32_t half : halves) {
		for (int i = HALF - 1; i >= 0; i--) {
			symbols[i] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"[half % ALPHABET_SIZE];
			half /= ALPHABET_SIZE;
		}
		symbols += HALF;
	}
}

void codes_unique(int threads, std::vector<std::uint64_t> *keys, std::vector<std::uint32_t> *first)
{
	// By the first two symbols into buckets, each bucket sorted on its own.
	constexpr int BUCKETS = ALPHABET_SIZE * ALPHABET_SIZE;
	constexpr std::uint64_t BUCKET_SPAN = code_power(LINE_LENGTH - 2);
	std::vector<std::size_t> start(BUCKETS + 1);
	for (const code_read &c : codes_read)
		start[c.key / BUCKET_SPAN + 1]++;
	for (int b = 0; b < BUCKETS; b++)
		start[b + 1] += start[b];
	std::vector<code_read> sorted;
	platform_resize(&sorted, codes_read.size());
	std::vector<std::size_t> fill(start.begin(), start.end() - 1);
	for (const code_read &c : codes_read)
		sorted[fill[c.key / BUCKET_SPAN]++] = c;
	std::vector<code_read>().swap(codes_read);
	// A thread costs about as much to start as sorting some thousands of codes.
	constexpr std::size_t CODES_PER_THREAD = 1 << 14;
	threads = static_cast<int>(std::min<std::size_t>(threads, sorted.size() / CODES_PER_THREAD + 1));
	find_parallel(threads, BUCKETS, [&](int b) {
		std::sort(sorted.begin() + static_cast<std::ptrdiff_t>(start[b]),
			sorted.begin() + static_cast<std::ptrdiff_t>(start[b + 1]),
			[](const code_read &x, const code_read &y) {
				return x.key != y.key ? x.key < y.key : x.order < y.order;
			});
	});
	keys->clear();
	first->clear();
	platform_reserve(keys, sorted.size());
	platform_reserve(first, sorted.size());
	for (const code_read &c : sorted)
		if (keys->empty() || keys->back() != c.key) {
			keys->push_back(c.key);
			first->push_back(c.order);
		}
}

bool codes_add_operand(const char *arg)
{
	std::size_t n = std::strlen(arg);
	std::uint64_t key;
	line_kind kind = parse_line(&arg, &n, &key);
	codes_lines += kind != LINE_SKIPPED;
	if (kind == LINE_CODE)
		codes_read.push_back({key, static_cast<std::uint32_t>(codes_read.size())});
	else if (kind == LINE_INVALID)
		say_invalid(nullptr, 0, echo(arg, n));
	return kind != LINE_INVALID;
}

bool codes_add_file(const char *path, int threads)
{
	bool is_stdin = std::strcmp(path, "-") == 0;
	errno = 0;
	std::FILE *f = is_stdin ? stdin : std::fopen(path, "rb");
	std::string data;
	bool read = f != nullptr && read_all(f, &data);
	int err = errno != 0 ? errno : EIO;
	if (f != nullptr && !is_stdin)
		std::fclose(f);
	bool ok = read;
	if (!read)
		std::fprintf(stderr, "%s: %s: %s\n", PROG, path, std::strerror(err));
	decode(&data);
	std::vector<piece> pieces = cut(data, threads);
	find_parallel(threads, static_cast<int>(pieces.size()), [&](int i) {
		parse_piece(&pieces[static_cast<std::size_t>(i)]);
	});
	platform_reserve(&codes_read, codes_read.size() + data.size() / (LINE_LENGTH + 1));
	std::size_t line = 1;
	for (const piece &p : pieces) {
		for (const auto &invalid : p.invalid)
			say_invalid(path, line + invalid.first, invalid.second);
		for (std::uint64_t key : p.keys)
			codes_read.push_back({key, static_cast<std::uint32_t>(codes_read.size())});
		ok &= p.invalid.empty();
		codes_lines += p.meant;
		line += p.lines;
	}
	return ok;
}
