#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "code.h"
#include "encoding.h"
#include "read.h"
#include "sheet.h"

namespace {

std::string utf16le(const std::string &ascii)
{
	std::string out = "\xFF\xFE";
	for (char c : ascii)
		out += std::string{c, '\0'};
	return out;
}

}

TEST(Read, TellsEveryEncodingOnce)
{
	const std::string nul_late = std::string(4096, 'A') + std::string(1, '\0');
	struct {
		std::string bytes;
		encoding_kind kind;
		std::string text; // decoded
	} cases[] = {
		{"AB\r\n", ENCODING_UTF8, "AB\r\n"},
		{"\xEF\xBB\xBF" "AB\n\x1A", ENCODING_UTF8_BOM, "AB\n"},
		{utf16le("A\n"), ENCODING_UTF16LE, "A\n"},
		{std::string("\xFE\xFF\0A\0\n", 6), ENCODING_UTF16BE, "A\n"},
		// U+1F600 as a surrogate pair, then a high surrogate alone, kept.
		{std::string("\xFF\xFE\x3D\xD8\x00\xDE\x3D\xD8\x41\x00", 10), ENCODING_UTF16LE, "\xF0\x9F\x98\x80\xED\xA0\xBD" "A"},
		{"PK\x03\x04rest", ENCODING_NONE, ""},
		{"\xEF\xBB\xBF%PDF-1.7", ENCODING_NONE, ""},
		{std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8), ENCODING_NONE, ""},
		{std::string("AB\0CD", 5), ENCODING_NONE, ""},
		{nul_late, ENCODING_UTF8, nul_late},
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.bytes.substr(0, 12));
		encoding_kind kind = encoding_of(c.bytes);
		EXPECT_EQ(kind, c.kind);
		if (kind == ENCODING_NONE)
			continue;
		std::string text = c.bytes;
		encoding_decode(&text, kind);
		EXPECT_EQ(text, c.text);
		// Written back with its mark, as the spreadsheet's answer is.
		if (c.bytes.back() != '\x1A') {
			EXPECT_EQ(encoding_encode((kind == ENCODING_UTF8 ? "" : "\xEF\xBB\xBF") + text, kind), c.bytes);
		}
	}
	EXPECT_TRUE(encoding_half(utf16le("AB") + "\x41", ENCODING_UTF16LE));
	EXPECT_FALSE(encoding_half(utf16le("AB"), ENCODING_UTF16LE));
	EXPECT_FALSE(encoding_half("ABC", ENCODING_UTF8));
}

TEST(Read, FindsTheColumnByNumberOrName)
{
	const std::string header = "Voucher; Code ;name;NAME\nrow\n";
	struct {
		const char *column;
		long index;
		bool past_header;
		std::vector<std::string> cells;
	} cases[] = {
		{"code", 1, true, {"Voucher", " Code ", "name", "NAME"}}, // but for case and blanks
		{" Code", 1, true, {"Voucher", " Code ", "name", "NAME"}},
		{"name", 2, true, {"Voucher", " Code ", "name", "NAME"}}, // exact wins over case
		{"Name", -2, true, {"name", "NAME"}},                     // only those alike named
		{"codes", -1, true, {"Voucher", " Code ", "name", "NAME"}},
		{"3", 2, false, {}},
		{" 12 ", 11, false, {}},
		{"1234567890", -1, true, {"Voucher", " Code ", "name", "NAME"}}, // ten digits: a name
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.column);
		const char *text = header.data();
		std::vector<std::string> cells;
		EXPECT_EQ(sheet_find_column(c.column, &text, header.data() + header.size(), ';', &cells), c.index);
		EXPECT_EQ(text, header.data() + (c.past_header ? header.find("row") : 0));
		EXPECT_EQ(cells, c.cells);
	}
}

TEST(Read, PiecesReadAsOneWhereverTheyAreCut)
{
	// Some 8 MB of records, each with a quoted note over two lines, so
	// that pieces are cut inside a record; every seventh code is none.
	std::string text;
	std::vector<std::uint64_t> keys;
	std::vector<std::size_t> starts, invalid_rows;
	std::vector<std::string> cells;
	for (std::uint32_t i = 0; text.size() < (8u << 20); i++) {
		starts.push_back(text.size());
		char symbols[LINE_LENGTH];
		std::uint64_t key = code_at(i);
		code_text(key, symbols);
		std::string code(symbols, LINE_LENGTH);
		if (i % 7 == 3) {
			code = "no code";
			invalid_rows.push_back(i + 1);
		} else {
			keys.push_back(key);
		}
		text += "\"a note, \"\"quoted\"\"\nover two lines\"," + code + "\r\n";
		cells.push_back(code);
	}
	std::vector<read_source> sources = {{"notes.csv", true, false}};
	for (int threads : {1, 8}) {
		SCOPED_TRACE(threads);
		read_result r{};
		read_text(text, sources, 0, {threads, "2", ',', false, true, 0}, &r);
		EXPECT_EQ(r.keys, keys);
		ASSERT_EQ(r.problems.size(), invalid_rows.size());
		for (std::size_t i = 0; i < invalid_rows.size(); i++)
			EXPECT_EQ(r.problems[i].row, invalid_rows[i]);
		ASSERT_EQ(r.records.size(), starts.size());
		for (std::size_t i = 0; i < starts.size(); i++)
			ASSERT_EQ(r.records[i].from, starts[i]) << "record " << i;
		EXPECT_EQ(r.form.width, 2u);
		EXPECT_EQ(r.text, text);
		// Each row shows its cell, unquoted, the file's bytes gone.
		read_result rows{};
		read_text(std::string(text), sources, 0, {threads, "2", ',', true, false, 0}, &rows);
		ASSERT_EQ(rows.row_count, cells.size());
		std::vector<read_row> got;
		std::vector<std::unique_ptr<std::string>> held;
		read_rows(rows, 0, cells.size(), &got, &held);
		ASSERT_EQ(got.size(), cells.size());
		for (std::size_t i = 0; i < cells.size(); i++) {
			ASSERT_EQ(std::string(got[i].text, got[i].length), cells[i]) << "row " << i;
			ASSERT_EQ(got[i].row, i + 1) << "row " << i;
		}
	}
}

// The text of parts, each a line (% a code), repeated to size bytes at
// the least, its last line end left out; each record's start in *starts.
std::string records_text(const std::vector<std::string> &parts, std::size_t size, std::vector<std::size_t> *starts)
{
	std::string text;
	for (std::uint32_t i = 0; text.empty() || text.size() < size; i++)
		for (std::size_t k = 0; k < parts.size(); k++) {
			std::string line = parts[k];
			if (line.back() == '%') {
				starts->push_back(text.size());
				char symbols[LINE_LENGTH];
				code_text(code_at(i * static_cast<std::uint32_t>(parts.size()) + static_cast<std::uint32_t>(k)),
					symbols);
				line.replace(line.size() - 1, 1, symbols, LINE_LENGTH);
			}
			text += line + "\n";
		}
	text.pop_back();
	return text;
}

TEST(Read, SheetKeepsEveryRecordBesideBlankLines)
{
	// Records among blank lines (LF and CR LF), with and without one whose
	// quoted cell holds blank lines, a last one without a line end: small,
	// and some 3 MB so that the pieces are cut, on one thread and on eight.
	std::vector<std::vector<std::string>> texts = {{"a,%", "", "b,%", "\r", "c,%"},
		{"a,%", "", "b,%", "\r", "\"n\n\n\r\n\",%", "\r", "", "c,%"}};
	std::vector<read_source> sources = {{"blanks.csv", true, false}};
	for (const std::vector<std::string> &parts : texts) {
		for (std::size_t size : {std::size_t{0}, std::size_t{3} << 20}) {
			std::vector<std::size_t> starts;
			std::string text = records_text(parts, size, &starts);
			for (int threads : {1, 8}) {
				SCOPED_TRACE(std::to_string(text.size()) + " bytes, " + std::to_string(threads) + " threads");
				read_result r{};
				read_text(text, sources, 0, {threads, "2", ',', false, true, 0}, &r);
				ASSERT_EQ(r.records.size(), starts.size());
				for (std::size_t i = 0; i < starts.size(); i++)
					ASSERT_EQ(r.records[i].from, starts[i]) << "record " << i;
				EXPECT_EQ(r.records.back().to, text.size());
			}
		}
	}
}

TEST(Read, RowsShowEveryLineWhereverThePiecesAreCut)
{
	// Two files of some 3 MB each, read one after the other, so that each
	// is cut in pieces: codes, lines that are no row (blank, a count, a
	// batch's mark), long lines shown cut, CR LF and lines that are no code.
	struct expected {
		std::string text;
		std::size_t row;
		read_status status;
	};
	std::vector<std::string> files(2);
	std::vector<expected> rows;
	for (std::uint32_t f = 0; f < 2; f++) {
		std::size_t row = 0;
		for (std::uint32_t i = 0; files[f].size() < (3u << 20); i++) {
			row++;
			char symbols[LINE_LENGTH];
			code_text(code_at(i + f * 1000000), symbols);
			std::string code(symbols, LINE_LENGTH);
			switch (i % 11) {
			case 2:
				files[f] += "\n";
				continue;
			case 4:
				files[f] += "500\n";
				continue;
			case 5:
				files[f] += "# made 2026-03-29T01:00:00Z\n";
				continue;
			case 6:
				files[f] += std::string(300, 'x') + "\n";
				rows.push_back({std::string(256, 'x') + "...", row, READ_INVALID});
				continue;
			case 7:
				files[f] += " " + code + "\r\n";
				rows.push_back({" " + code, row, READ_CODE});
				continue;
			case 8:
				files[f] += code.substr(0, 5) + "\n";
				rows.push_back({code.substr(0, 5), row, READ_INCOMPLETE});
				continue;
			}
			files[f] += code + "\n";
			rows.push_back({code, row, READ_CODE});
		}
	}
	std::vector<read_source> sources = {{"a.txt", true, false}, {"b.txt", true, false}};
	for (int threads : {1, 8}) {
		SCOPED_TRACE(threads);
		read_result r{};
		// The files' own bytes are gone once read, as a file's are.
		for (std::uint32_t f = 0; f < 2; f++)
			read_text(std::string(files[f]), sources, f, {threads, nullptr, 0, true, false, 0}, &r);
		ASSERT_EQ(r.row_count, rows.size());
		std::vector<read_row> all;
		std::vector<std::unique_ptr<std::string>> held;
		read_rows(r, 0, rows.size(), &all, &held);
		ASSERT_EQ(all.size(), rows.size());
		std::uint32_t source = 0;
		for (std::size_t i = 0; i < rows.size(); i++) {
			const read_row &got = all[i];
			source += i > 0 && rows[i].row < rows[i - 1].row;
			ASSERT_EQ(std::string(got.text, got.length), rows[i].text) << "row " << i;
			ASSERT_EQ(got.row, rows[i].row) << "row " << i;
			ASSERT_EQ(got.source, source) << "row " << i;
			ASSERT_EQ(got.status, rows[i].status) << "row " << i;
		}
		// Rows asked for from anywhere, a file's end among them, and the
		// index of the first code among them or after.
		for (std::size_t first : {std::size_t{0}, std::size_t{63}, std::size_t{4097}, rows.size() / 2 - 5,
			     rows.size() - 3}) {
			SCOPED_TRACE(first);
			std::size_t code = read_rows(r, first, 777, &all, &held);
			std::size_t codes = 0;
			for (std::size_t i = 0; i < first; i++)
				codes += rows[i].status == READ_CODE;
			EXPECT_EQ(code, codes);
			ASSERT_EQ(all.size(), std::min<std::size_t>(777, rows.size() - first));
			for (std::size_t i = 0; i < all.size(); i++) {
				ASSERT_EQ(std::string(all[i].text, all[i].length), rows[first + i].text) << "row " << i;
				ASSERT_EQ(all[i].row, rows[first + i].row) << "row " << i;
			}
		}
	}
}
