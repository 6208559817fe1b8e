// Reading codes as randlist-find takes them: one a line, from operands,
// files and standard input, lists as randlist wrote them included, or
// one a row from a column of a spreadsheet's CSV text.
#ifndef READ_H
#define READ_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Where codes come from: a code, or a file of them ("-" for standard
// input) where file is set; read in the order given.
struct read_source {
	const char *arg;
	bool file;
};

struct read_options {
	int threads;
	const char *column; // the files' CSV column: a number from 1, or a header's name; null for lines
	char separator;     // the CSV separator, or 0 to find it
	bool rows;          // whether to keep a read_row for each row
};

enum read_problem_kind {
	PROBLEM_FILE,      // a file could not be read: error is its errno
	PROBLEM_INVALID,   // a line or cell is no code
	PROBLEM_NO_COLUMN, // a file's header has no cell named as the column
	PROBLEM_QUOTE,     // a record's quoted cell is never closed
	PROBLEM_BINARY,    // a file is no text: a spreadsheet's own, say
	PROBLEM_HINT,      // what a slip seems to be: echo says it, after the program's name
	PROBLEM_HALF,      // a UTF-16 file ends in half a character, which is left out
};

struct read_problem {
	read_problem_kind kind;
	read_source source;
	std::size_t row;  // from 1, in the file; 0 for an operand
	int error;
	std::string echo; // the line, escaped to show on one line, and cut; a missing column's header cells or count
};

enum read_status { READ_CODE, READ_INVALID, READ_EMPTY };

// A line or cell that was read, as output for spreadsheets shows it.
struct read_row {
	std::uint32_t source; // its index among the sources
	std::size_t row;      // as in messages, or an operand's number among the operands
	read_status status;
	std::uint64_t key;    // the code's, where status is READ_CODE
	std::string text;     // as read, blanks and all; cut past READ_TEXT_MAX bytes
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
	std::vector<read_at> at;             // a mark where a code's row is not the one after the last's
	std::size_t meant;                   // lines and cells meant as codes
	std::vector<read_problem> problems;  // in the order met
	std::vector<read_row> rows;          // where options.rows asks for them
};

// Longer invalid lines are cut in an echo, which ends in "..." then.
constexpr std::size_t READ_ECHO_MAX = 40;

// Longer texts are cut in a row's text, which ends in "..." then.
constexpr std::size_t READ_TEXT_MAX = 256;

read_result read_codes(const std::vector<read_source> &sources, read_options options);

// The source and row of the code-th code read, as messages give them.
void read_where(const read_result &r, std::size_t code, std::uint32_t *source, std::size_t *row);

// How a file's text was stored, which decoding undid.
enum read_encoding { ENCODING_UTF8, ENCODING_UTF8_BOM, ENCODING_UTF16LE, ENCODING_UTF16BE };

// The text as UTF-8 without a byte-order mark or a final Ctrl-Z, as a
// file of codes is read; returns how it was stored.
read_encoding read_decode(std::string *data);

// Whether data, a file's bytes, is UTF-16 that ends in half a character.
bool read_half(const std::string &data);

// What a cell read from a column is, blanks around it aside: a code
// (its key in *key), empty, or invalid.
read_status read_cell(const char *s, std::size_t n, std::uint64_t *key);

// The index from 0 of the column that column gives by number, or names
// in the header record at *text: the cell that equals it, blanks around
// either aside, else the one that does but for the case of ASCII
// letters; *text is then moved past the header. -1 where the header has
// none, -2 where several match but for case. Where cells is given, it
// holds the header's cells, or those several.
long read_find_column(const char *column, const char **text, const char *end, char separator,
	std::vector<std::string> *cells = nullptr);

// The bytes after a byte-order mark in which a NUL makes a file no text.
constexpr std::size_t READ_LOOK = 4096;

// Whether data, a file's bytes, is no text: a spreadsheet's own file (a
// ZIP, as .xlsx and .ods are, an OLE2 file, as .xls is), a PDF, or a NUL
// in its first 4 KB, but for UTF-16 with its byte-order mark.
bool read_binary(const std::string &data);

// Reads up to size bytes of f into data from where it stands, as fread
// does, *got of them: a large regular file in sections on up to threads
// threads at once, each copying from the system's cache and touching its
// own new pages. False, with errno set, where reading failed.
bool read_sections(std::FILE *f, char *data, std::size_t size, int threads, std::size_t *got);

// The bytes of the file at path, or of standard input for "-"; false,
// with *error an errno, where it could not be read.
bool read_file_bytes(const char *path, std::string *data, int threads, int *error);

// The number that a column given by number is, blanks around it aside;
// -1 where it is a name. A number of ten digits or more is taken for a
// name, which no header has.
long read_column_number(const char *column);

// The cells of the first record of data as CSV, decoded as a file is,
// with separator or, where it is 0, the one found; each without the
// blanks around it, as a column's name is matched.
std::vector<std::string> read_header(std::string data, char separator);

// Reads data as the text of a file that sources[source] names, into *r.
void read_text(std::string data, const std::vector<read_source> &sources, std::uint32_t source,
	read_options options, read_result *r);

#endif
