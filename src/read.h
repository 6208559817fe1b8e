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
	bool rows;          // whether to keep a read_row for each row
	bool sheet;         // whether to keep a file's text, form and records, to write it back
	std::size_t earlier; // the first sources, read as codes redeemed before the others: their codes alone kept
};

enum read_problem_kind {
	PROBLEM_FILE,      // a file could not be read: error is its errno
	PROBLEM_INVALID,   // a line or cell is no code
	PROBLEM_INCOMPLETE, // a line or cell is a code's first symbols alone
	PROBLEM_NO_COLUMN, // a file's header has no cell named as the column
	PROBLEM_QUOTE,     // a record's quoted cell is never closed
	PROBLEM_BINARY,    // a file is no text: a spreadsheet's own, say
	PROBLEM_HINT,      // what a slip seems to be: echo says it, after the program's name; error 1 for a spreadsheet
	PROBLEM_HALF,      // a UTF-16 file ends in half a character, which is left out
};

struct read_problem {
	read_problem_kind kind;
	read_source source;
	std::size_t row;  // from 1, in the file; 0 for an operand
	int error;
	std::string echo; // the line, escaped to show on one line, and cut; a missing column's header cells or count
};

// READ_INCOMPLETE is a code's first symbols, 1 to LINE_LENGTH - 1 of them.
enum read_status : std::uint8_t { READ_CODE, READ_INVALID, READ_EMPTY, READ_INCOMPLETE };

// A line or cell that was read, as output for spreadsheets shows it. Its
// text is as read, blanks and all, cut past SHAPE_TEXT_MAX bytes: in the
// read_result's held texts, or in an operand's own, which must outlive
// it. 32 bytes, as a million rows are kept until they are written.
struct read_row {
	std::uint64_t key;    // the code's, where status is READ_CODE; the least that starts so where READ_INCOMPLETE
	std::size_t row;      // as in messages, or an operand's number among the operands
	const char *text;
	std::uint32_t source; // its index among the sources
	std::uint16_t length; // of text
	read_status status;
};
static_assert(sizeof(read_row) <= 32, "a row grew");

// A record of a spreadsheet with something in it, where it lies in the
// decoded text, its line end included: how many cells it has, and what
// its column's cell is.
struct read_record {
	std::size_t from, to;
	std::uint64_t key;     // as a row's
	std::uint32_t cells;
	read_status status;
	std::uint8_t symbols;  // where READ_INCOMPLETE, how many
	bool unclosed;         // its quoted cell is never closed
};

// Where the codes read from code on came from: source's rows from row
// on, one a code, until the next such mark.
struct read_at {
	std::size_t code;
	std::uint32_t source;
	std::size_t row;
};

struct read_result {
	std::vector<std::uint64_t> keys;     // every well-formed code's, in order
	std::size_t before;                  // of them, those of the earlier sources, which come first
	std::vector<read_at> at;             // a mark where a code's row is not the one after the last's
	std::size_t meant;                   // lines and cells meant as codes, but the earlier sources'
	std::vector<read_problem> problems;  // in the order met
	std::vector<read_row> rows;          // where options.rows asks for them
	std::vector<std::unique_ptr<std::string>> held; // the texts that rows point into, where they never move
	// Where options.sheet asks for them, of a spreadsheet read whole:
	std::string text;                    // decoded
	sheet_form form;
	std::vector<read_record> records;    // in order, a code's in the order of keys
	std::size_t texts, marked;           // files read as text, and those with a byte-order mark
};

read_result read_codes(const std::vector<read_source> &sources, read_options options);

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
