// Reading codes as randlist-find takes them: one a line, from operands,
// files and standard input, lists as randlist wrote them included, or
// one a row from a column of a spreadsheet's CSV text.
#ifndef READ_H
#define READ_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "read_row.h"
#include "sheet.h"

// Where codes come from: a code, or a file of them ("-" for standard
// input) where file is set; read in the order given. A code taken as a
// cell (a caller's of the library) is one row whatever it holds: a blank
// one empty, a list's count line a code's first symbols.
struct read_source {
	const char *arg;
	bool file, cell;
};

struct read_options {
	int threads;
	const char *column; // the files' CSV column: a number from 1, or a header's name; null for lines
	char separator;     // the CSV separator, or 0 to find it
	bool rows;          // whether every row is asked for, to be read with read_rows
	bool sheet;         // whether to keep a file's text, form and records, to write it back
	std::size_t earlier; // the first sources, read as codes redeemed before the others: their codes alone kept
};

struct read_problem {
	read_problem_kind kind;
	read_source source;
	std::size_t row;  // from 1, in the file; 0 for an operand
	int error;
	std::string echo; // the line, escaped to show on one line, and cut; a missing column's header cells or count
};

struct read_result {
	std::vector<std::uint64_t> keys;     // every well-formed code's, in order
	std::size_t before;                  // of them, those of the earlier sources, which come first
	std::vector<read_at> at;             // a mark where a code's row is not the one after the last's
	std::size_t meant;                   // lines and cells meant as codes, but the earlier sources'
	std::vector<read_problem> problems;  // in the order met
	// Where options.rows asks for them, every row read (read_rows), in runs:
	std::vector<read_run> runs;
	std::size_t row_count;
	std::vector<read_row> rows;          // the kept rows
	std::vector<std::unique_ptr<std::string>> held; // texts that rows are read from, where they never move
	// Where options.sheet asks for them, of a spreadsheet read whole:
	std::string text;                    // decoded
	sheet_form form;
	std::vector<read_record> records;    // in order, a code's in the order of keys
	std::size_t texts, marked;           // files read as text, and those with a byte-order mark
};

read_result read_codes(const std::vector<read_source> &sources, read_options options);

// The rows read from first on, count of them at most, into *out, their
// texts where they are not kept in held blocks of *held; gives the index
// among the codes read of the first code among them or after them.
std::size_t read_rows(const read_result &r, std::size_t first, std::size_t count, std::vector<read_row> *out,
	std::vector<std::unique_ptr<std::string>> *held);

// The source and row of the code-th code read, as messages give them.
void read_where(const read_result &r, std::size_t code, std::uint32_t *source, std::size_t *row);

// Reads data as the text of a file that sources[source] names, into *r.
void read_text(std::string data, const std::vector<read_source> &sources, std::uint32_t source,
	read_options options, read_result *r);

// After a file's first invalid code since problems[first], a line that
// says what the slip seems to be where it is plain (read_hint.cpp): a
// spreadsheet read without a column, given its first record's cells,
// or its header read as a row by a column's number.
void read_hint(const read_source &source, std::uint32_t index, const std::vector<std::string> &cells,
	const char *column, std::size_t first, std::size_t first_at, read_result *r);

#endif
