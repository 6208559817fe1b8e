// Reading a column of CSV text against a model written apart, as
// spreadsheets read it: a cell that starts with a quote is quoted; in it
// two quotes are one, and a quote followed by the separator, a line end
// or the end closes it, any other being part of it. A quoted cell never
// closed holds the rest of its line, and its record ends there, as no
// code. Records end at a newline outside quoted cells; a record with
// nothing in it gives no row; a cell's row is its record's number. The
// first byte picks the column: a number, or the first record's name.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "read.h"

namespace {

void require(bool ok)
{
	if (!ok)
		std::abort();
}

struct model_record {
	std::vector<std::string> cells; // none for a blank record
	bool unclosed;
};

bool closes(const std::string &text, std::size_t q, char separator)
{
	std::size_t n = q + 1;
	return n == text.size() || text[n] == separator || text[n] == '\n' ||
		(text[n] == '\r' && (n + 1 == text.size() || text[n + 1] == '\n'));
}

// The quoted cell whose opening quote is at *i: true with *i past its
// closing quote, or false where none closes it.
bool quoted_cell(const std::string &text, std::size_t *i, char separator, std::string *cell)
{
	for (std::size_t j = *i + 1; j < text.size(); j++) {
		if (text[j] != '"') {
			*cell += text[j];
		} else if (j + 1 < text.size() && text[j + 1] == '"') {
			*cell += '"';
			j++;
		} else if (closes(text, j, separator)) {
			*i = j + 1;
			return true;
		} else {
			*cell += '"';
		}
	}
	return false;
}

std::vector<model_record> model_records(const std::string &text, char separator)
{
	std::vector<model_record> records;
	std::size_t i = 0;
	while (i < text.size()) {
		std::size_t start = i;
		model_record r{{}, false};
		for (;;) {
			std::string cell;
			bool quoted = i < text.size() && text[i] == '"';
			if (quoted && !quoted_cell(text, &i, separator, &cell)) {
				std::size_t line_end = text.find('\n', i);
				cell = text.substr(i + 1, (line_end == std::string::npos ? text.size() : line_end) - i - 1);
				if (!cell.empty() && cell.back() == '\r')
					cell.pop_back();
				r.cells.push_back(cell);
				r.unclosed = true;
				i = line_end == std::string::npos ? text.size() : line_end + 1;
				break;
			}
			if (!quoted)
				for (; i < text.size() && text[i] != separator && text[i] != '\n'; i++)
					cell += text[i];
			if (i < text.size() && text[i] == separator) {
				r.cells.push_back(cell);
				i++;
				continue;
			}
			if (!quoted && !cell.empty() && cell.back() == '\r')
				cell.pop_back();
			r.cells.push_back(cell);
			if (i < text.size() && text[i] == '\r')
				i++;
			i = i < text.size() ? i + 1 : text.size();
			break;
		}
		std::string whole = text.substr(start, i - start);
		if (whole == "\n" || whole == "\r\n")
			r.cells.clear();
		records.push_back(r);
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
	read_text(text, {{"fuzz", true, false}}, 0, {2, column.c_str(), separator, true, true, 0}, &r);
	std::vector<read_row> rows;
	std::vector<std::unique_ptr<std::string>> held;
	read_rows(r, 0, r.row_count, &rows, &held);
	// What is no text is the other target's.
	if (!r.problems.empty() && r.problems[0].kind == PROBLEM_BINARY)
		return 0;
	// A record kept for each row, in order, where the sheet writes it back
	// from: each within the text, after the one before.
	if (!rows.empty()) {
		require(r.records.size() == rows.size());
		for (std::size_t i = 0; i < r.records.size(); i++) {
			const read_record &rec = r.records[i];
			require(rec.status == rows[i].status && rec.from < rec.to && rec.to <= r.text.size() &&
				(i == 0 || r.records[i - 1].to <= rec.from));
		}
	}

	if (separator == 0)
		return 0; // the separator found is the reader's own choice
	auto records = model_records(text, separator);
	std::size_t index = static_cast<std::size_t>(data[0] % 4), first = 0;
	if (data[0] & 0x80) {
		if (records.empty())
			return 0;
		// The cell that is the name, else the one that is but for case.
		std::size_t i = 0;
		while (i < records[0].cells.size() && trimmed(records[0].cells[i]) != "code")
			i++;
		if (i == records[0].cells.size()) {
			std::vector<std::size_t> alike;
			for (std::size_t k = 0; k < records[0].cells.size(); k++) {
				std::string t = trimmed(records[0].cells[k]);
				for (char &c : t)
					c = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
				if (t == "code")
					alike.push_back(k);
			}
			if (alike.size() == 1)
				i = alike[0];
		}
		if (i == records[0].cells.size()) {
			require(rows.empty() && r.problems.size() == 1 && r.problems[0].kind == PROBLEM_NO_COLUMN);
			return 0;
		}
		index = i;
		first = 1;
	}
	// A column by number that no record reaches is none.
	if (!(data[0] & 0x80)) {
		bool some = false, reached = false;
		for (const model_record &rec : records) {
			some |= !rec.cells.empty();
			reached |= index < rec.cells.size();
		}
		if (some && !reached) {
			require(rows.empty() && r.problems.size() == 1 && r.problems[0].kind == PROBLEM_NO_COLUMN);
			return 0;
		}
	}
	std::size_t n = 0;
	for (std::size_t k = first; k < records.size(); k++) {
		if (records[k].cells.empty())
			continue;
		std::string cell = index < records[k].cells.size() ? records[k].cells[index] : "";
		require(n < rows.size());
		const read_row &got = rows[n++];
		struct {
			std::size_t row;
			std::string text;
			read_status status;
		} row{got.row, std::string(got.text, got.length), got.status};
		// A text past 256 bytes is cut where a character ends, "..." after it.
		std::size_t kept = row.text.size() >= 3 ? row.text.size() - 3 : 0;
		bool cut = cell.size() > 256 && kept <= 256 && kept + 3 >= 256 && row.text.compare(kept, 3, "...") == 0 &&
			cell.compare(0, kept, row.text, 0, kept) == 0;
		require(row.row == k + 1 && (row.text == cell || cut));
		if (records[k].unclosed) {
			require(row.status == READ_INVALID);
			continue;
		}
		std::string t = trimmed(cell);
		bool plain = t.find_first_not_of("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") == std::string::npos;
		read_status want = t.empty() ? READ_EMPTY : !plain ? READ_INVALID : t.size() == 12 ? READ_CODE :
			t.size() < 12 ? READ_INCOMPLETE : READ_INVALID;
		// Codes and their first symbols in groups are the other target's: any answer is fine there.
		require(row.status == want || (want == READ_INVALID && !plain));
	}
	require(n == rows.size());
	return 0;
}
