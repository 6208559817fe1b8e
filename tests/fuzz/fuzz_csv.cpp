// Reading a column of CSV text against a model written apart: records
// end at a newline outside quotes, cells at a separator outside them, a
// quote opens or closes a quoted part and two in one are one; a record
// with nothing in it gives no row; a cell's row is its record's number.
// The first byte picks the column: a number, or the first record's name.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "read.h"

namespace {

void require(bool ok)
{
	if (!ok)
		std::abort();
}

std::vector<std::vector<std::string>> model_records(const std::string &text, char separator)
{
	std::vector<std::vector<std::string>> records;
	std::vector<std::string> cells(1);
	bool quoted = false, bare_cr = false;
	std::size_t start = 0; // where the record began
	for (std::size_t i = 0; i < text.size(); i++) {
		char c = text[i];
		bool was_cr = bare_cr;
		bare_cr = false;
		if (quoted && c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
			cells.back() += '"';
			i++;
		} else if (c == '"') {
			quoted = !quoted;
		} else if (quoted) {
			cells.back() += c;
		} else if (c == '\n') {
			if (was_cr)
				cells.back().pop_back();
			bool blank = i == start || (i == start + 1 && text[start] == '\r');
			records.push_back(blank ? std::vector<std::string>() : cells);
			cells.assign(1, "");
			start = i + 1;
		} else if (c == separator) {
			cells.emplace_back();
		} else {
			cells.back() += c;
			bare_cr = c == '\r';
		}
	}
	if (start < text.size()) {
		if (bare_cr)
			cells.back().pop_back();
		records.push_back(cells);
	}
	return records;
}

// Blanks and CRs gone from the end, then blanks from the start.
std::string trimmed(std::string s)
{
	s.erase(s.find_last_not_of(" \t\r") + 1);
	return s.erase(0, std::min(s.size(), s.find_first_not_of(" \t")));
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
	if (size < 2)
		return 0;
	// Plain bytes only: UTF-16 and the byte-order marks are the other target's.
	std::string text(reinterpret_cast<const char *>(data) + 2, size - 2);
	if (text.compare(0, 2, "\xFF\xFE") == 0 || text.compare(0, 2, "\xFE\xFF") == 0 ||
	    text.compare(0, 3, "\xEF\xBB\xBF") == 0 || (!text.empty() && text.back() == '\x1A'))
		return 0;
	const char separators[] = ",;\t|";
	char separator = data[1] % 5 == 4 ? 0 : separators[data[1] % 5];
	std::string column = data[0] & 0x80 ? "code" : std::to_string(data[0] % 4 + 1);
	read_result r{};
	read_text(text, {{"fuzz", true}}, 0, {2, column.c_str(), separator, true}, &r);

	if (separator == 0)
		return 0; // the separator found is the reader's own choice
	auto records = model_records(text, separator);
	std::size_t index = static_cast<std::size_t>(data[0] % 4), first = 0;
	if (data[0] & 0x80) {
		if (records.empty())
			return 0;
		std::size_t i = 0;
		while (i < records[0].size() && trimmed(records[0][i]) != "code")
			i++;
		if (i == records[0].size()) {
			require(r.rows.empty() && r.problems.size() == 1 && r.problems[0].kind == PROBLEM_NO_COLUMN);
			return 0;
		}
		index = i;
		first = 1;
	}
	std::size_t n = 0;
	for (std::size_t k = first; k < records.size(); k++) {
		if (records[k].empty())
			continue;
		std::string cell = index < records[k].size() ? records[k][index] : "";
		require(n < r.rows.size());
		const read_row &row = r.rows[n++];
		require(row.row == k + 1 && row.text == cell);
		std::string t = trimmed(cell);
		read_status want = t.empty() ? READ_EMPTY : READ_INVALID;
		if (t.size() == 12 && t.find_first_not_of("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") == std::string::npos)
			want = READ_CODE;
		// Codes in groups are the other target's: either answer is fine there.
		require(row.status == want || (want == READ_INVALID && t.size() > 12));
	}
	require(n == r.rows.size());
	return 0;
}
