// Reading codes against a model: a line is taken as a code exactly when
// it holds 12 letters or digits once its blanks and a final CR are gone,
// with at most one '-' or blank between two of them, and is no code,
// named by its row, unless it is then empty or "500".
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "read.h"
#include "shape.h"

namespace {

void require(bool ok)
{
	if (!ok)
		std::abort();
}

bool is_symbol(char c)
{
	return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

std::uint64_t model_key(const std::string &code)
{
	std::uint64_t key = 0;
	for (char c : code) {
		int v = c <= '9' ? c - '0' : c <= 'Z' ? c - 'A' + 10 : c - 'a' + 10;
		key = key * 36 + static_cast<std::uint64_t>(v);
	}
	return key;
}

// UTF-16 as the model reads it: a byte for each unit, and any unit from
// 80h up (a surrogate, alone or not, among them) a byte that is no symbol.
std::string model_utf16(const std::string &text, bool big_endian)
{
	std::string out;
	for (std::size_t i = 2; i + 1 < text.size(); i += 2) {
		unsigned a = static_cast<unsigned char>(text[i]), b = static_cast<unsigned char>(text[i + 1]);
		unsigned unit = big_endian ? a << 8 | b : b << 8 | a;
		out += unit < 0x80 ? static_cast<char>(unit) : '\x80';
	}
	return out;
}

// No text: after a UTF-8 byte-order mark, a ZIP's, OLE2's or PDF's first
// bytes, or a NUL among the first 4,096 bytes; never UTF-16 with its mark.
bool model_binary(const std::string &text)
{
	if (text.rfind("\xFF\xFE", 0) == 0 || text.rfind("\xFE\xFF", 0) == 0)
		return false;
	std::string t = text.rfind("\xEF\xBB\xBF", 0) == 0 ? text.substr(3) : text;
	for (std::string sig : {std::string("PK\x03\x04"), std::string("%PDF-"),
		     std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")})
		if (t.rfind(sig, 0) == 0)
			return true;
	return t.substr(0, 4096).find('\0') != std::string::npos;
}

void check_model(std::string text, const read_result &r)
{
	if (text.compare(0, 2, "\xFF\xFE") == 0 || text.compare(0, 2, "\xFE\xFF") == 0)
		text = model_utf16(text, text[0] == '\xFE');
	else if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
		text.erase(0, 3);
	if (!text.empty() && text.back() == '\x1A')
		text.pop_back();
	std::vector<std::uint64_t> keys;
	std::vector<std::size_t> rows;
	std::vector<read_problem_kind> kinds;
	std::size_t row = 0;
	for (std::size_t at = 0; at < text.size(); row++) {
		std::size_t nl = text.find('\n', at);
		std::string line = text.substr(at, nl == std::string::npos ? std::string::npos : nl - at);
		at = nl == std::string::npos ? text.size() : nl + 1;
		while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
			line.pop_back();
		line.erase(0, line.find_first_not_of(" \t") == std::string::npos ? line.size() : line.find_first_not_of(" \t"));
		// A batch's "# made TIME" line is no code, whatever follows it.
		if (line.empty() || line == "500" || (line.size() > 7 && line.compare(0, 7, "# made ") == 0))
			continue;
		std::string symbols;
		bool code = true;
		for (std::size_t i = 0; i < line.size(); i++) {
			bool between = (line[i] == '-' || line[i] == ' ') && i > 0 && i + 1 < line.size() &&
				is_symbol(line[i - 1]) && is_symbol(line[i + 1]);
			if (is_symbol(line[i]))
				symbols += line[i];
			else if (!between)
				code = false;
		}
		if (code && symbols.size() == 12) {
			keys.push_back(model_key(symbols));
		} else {
			rows.push_back(row + 1);
			// A code's first symbols alone, as a code is written, are incomplete.
			kinds.push_back(code && !symbols.empty() && symbols.size() < 12 ? PROBLEM_INCOMPLETE : PROBLEM_INVALID);
		}
	}
	require(r.keys == keys);
	require(r.problems.size() == rows.size());
	for (std::size_t i = 0; i < rows.size(); i++)
		require(r.problems[i].row == rows[i] && r.problems[i].kind == kinds[i]);
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
	std::string text(reinterpret_cast<const char *>(data), size);
	read_result r{};
	read_text(text, {{"fuzz", true, false}}, 0, {2, nullptr, 0, false, false, 0}, &r);
	// A hint, once, right after the first line that is no code; the model
	// leaves what it says to the end-to-end tests.
	auto hint = std::find_if(r.problems.begin(), r.problems.end(),
		[](const read_problem &p) { return p.kind == PROBLEM_HINT; });
	if (hint != r.problems.end()) {
		auto no_code = [](const read_problem &p) { return p.kind == PROBLEM_INVALID || p.kind == PROBLEM_INCOMPLETE; };
		require(hint != r.problems.begin() && no_code(*(hint - 1)) &&
			std::count_if(r.problems.begin(), hint, no_code) == 1);
		r.problems.erase(hint);
		require(std::none_of(r.problems.begin(), r.problems.end(),
			[](const read_problem &p) { return p.kind == PROBLEM_HINT; }));
	}
	// UTF-16 of an odd length: its half character named before the rest.
	bool utf16 = text.compare(0, 2, "\xFF\xFE") == 0 || text.compare(0, 2, "\xFE\xFF") == 0;
	if (utf16 && text.size() % 2 == 1) {
		require(!r.problems.empty() && r.problems[0].kind == PROBLEM_HALF && r.problems[0].row == 0);
		r.problems.erase(r.problems.begin());
	}
	require(std::none_of(r.problems.begin(), r.problems.end(),
		[](const read_problem &p) { return p.kind == PROBLEM_HALF; }));
	if (model_binary(text)) {
		require(r.keys.empty() && r.meant == 0 && r.problems.size() == 1 && r.problems[0].kind == PROBLEM_BINARY);
		return 0;
	}
	// Every line meant as a code is a key or a problem, in row order.
	require(r.keys.size() + r.problems.size() == r.meant);
	for (std::size_t i = 0; i < r.problems.size(); i++) {
		require(r.problems[i].error == 0 && r.problems[i].row > 0);
		require(i == 0 || r.problems[i - 1].row < r.problems[i].row);
		require(r.problems[i].echo.size() <= 4 * SHAPE_ECHO_MAX + 3);
	}
	check_model(text, r);
	return 0;
}
