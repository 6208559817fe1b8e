// A line or cell read, as a reading gives it: what it is, where it
// lies, and where a text's rows are read again from.
#ifndef READ_ROW_H
#define READ_ROW_H

#include <cstddef>
#include <cstdint>
#include <vector>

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

// READ_INCOMPLETE is a code's first symbols, 1 to LINE_LENGTH - 1 of them.
enum read_status : std::uint8_t { READ_CODE, READ_INVALID, READ_EMPTY, READ_INCOMPLETE };

// A line or cell that was read, as output for spreadsheets shows it. Its
// text is as read, blanks and all, cut past SHAPE_TEXT_MAX bytes: in the
// text read, in held texts, or in an operand's own, which must outlive it.
struct read_row {
	std::uint64_t key;    // the code's, where status is READ_CODE; the least that starts so where READ_INCOMPLETE
	std::size_t row;      // as in messages, or an operand's number among the operands
	const char *text;
	std::uint32_t source; // its index among the sources
	std::uint16_t length; // of text
	read_status status;
};

// Where a text's rows are read again from, every READ_MARK_EVERY rows:
// the start of a row's line or record (null for a kept row), its row as
// messages give it, its index among the rows read, and the index among
// the codes read of its code or of the first code after it.
constexpr std::size_t READ_MARK_EVERY = 64;
struct read_mark {
	const char *at;
	std::size_t row, index, code;
};

// The rows of a text, read again from its marks as they are asked for,
// as a million rows would take more room than their text; or rows kept
// as they were read, an operand's, in the result's rows from kept on.
struct read_run {
	std::size_t first, count;     // its rows' indices among the rows read
	std::uint32_t source;
	const char *end;              // of the text; null for kept rows
	std::size_t kept;
	bool csv;
	char separator;
	std::size_t column;
	std::vector<read_mark> marks; // in order
};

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

#endif
