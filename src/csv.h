// Spreadsheets as CSV text (RFC 4180): records of cells, a separator
// between cells, and quotes around a cell that holds a separator, a
// newline or a quote (written twice).
#ifndef CSV_H
#define CSV_H

#include <cstddef>
#include <string>
#include <vector>

// The separators found by themselves, the first winning a tie.
constexpr char CSV_SEPARATORS[] = ",;\t";

// The one of CSV_SEPARATORS that occurs most often outside quotes in the
// first record of the text from begin to end; ',' if none does.
char csv_separator(const char *begin, const char *end);

// Reads the record at p, before end, into *cells, unquoted; returns
// where the next record starts. A quote starts or ends a quoted part
// wherever it stands, and two in a quoted part are one; a CR before the
// record's newline ends it too.
const char *csv_record(const char *p, const char *end, char separator, std::vector<std::string> *cells);

// The same, keeping only the cell of index column (from 0) in *cell:
// false where the record has no such cell.
const char *csv_cell(const char *p, const char *end, char separator, std::size_t column, std::string *cell,
	bool *has);

// Where the first record after at starts, given whether at is inside
// quotes: the byte after the next newline outside them, or end.
const char *csv_next_record(const char *at, const char *end, bool quoted);

// Writes text as a cell: in quotes, its quotes doubled, where it holds a
// separator, a quote or a line end.
void csv_put(std::string *out, const char *text, std::size_t n);

#endif
