// Spreadsheets as CSV text, read as spreadsheets read it: records of
// cells, a separator between cells; a cell that starts with a quote is
// quoted, two quotes in it are one, and a quote followed by the
// separator, a line end or the end of the text closes it; any other
// quote is part of the cell.
#ifndef CSV_H
#define CSV_H

#include <cstddef>
#include <string>
#include <vector>

// The separators found by themselves, the first winning a tie.
constexpr char CSV_SEPARATORS[] = ",;\t";

// A text being read, and what its reader learns of it as it goes: a
// quoted cell that no quote closes runs to the end of the text, and
// once one did, no quote from there on closes another.
struct csv_text {
	const char *end;
	char separator;
	const char *never_closes; // null until a quoted cell was found unclosed
};

// The one of CSV_SEPARATORS that parts the first record of the text from
// begin to end in the most cells, read with it as the separator; ',' if
// none parts it.
char csv_separator(const char *begin, const char *end);

// Reads the record at p into *cells, unquoted; returns where the next
// record starts. A CR before the record's newline ends it too. Where a
// quoted cell is never closed, *unclosed is set, the cell holds the rest
// of the line it opened on, and the record ends with that line.
const char *csv_record(csv_text *t, const char *p, std::vector<std::string> *cells, bool *unclosed);

// The same, keeping only the cell of index column (from 0) in *cell:
// *has is false where the record has no such cell. The record's cells
// are counted in *cells where it is given.
const char *csv_cell(csv_text *t, const char *p, std::size_t column, std::string *cell, bool *has, bool *unclosed,
	std::size_t *cells = nullptr);

// The number of cells of the record at p in *cells, as csv_record
// would read them, none copied; returns where the next record starts.
const char *csv_count(csv_text *t, const char *p, std::size_t *cells);

// Where the record after the one at p starts.
const char *csv_next(csv_text *t, const char *p);

// Appends text as UTF-8 that a reader takes: a NUL, and each byte or
// broken sequence that is no UTF-8, as U+FFFD.
void csv_utf8(std::string *out, const char *text, std::size_t n);

// Writes text as a cell, as csv_utf8 makes it: in quotes, its quotes
// doubled, where it holds a quote, a line end or one of separators (any
// of the three that CSV files use, by default).
void csv_put(std::string *out, const char *text, std::size_t n, const char *separators = ",;\t");

#endif
