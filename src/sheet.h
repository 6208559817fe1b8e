// A spreadsheet's form, as its CSV text is read once: how it is stored,
// its separator, its header and the column of codes; so that an answer
// can be written back in the same form.
#ifndef SHEET_H
#define SHEET_H

#include <cstddef>
#include <string>
#include <vector>

#include "encoding.h"

struct sheet_form {
	encoding_kind encoding;
	char separator;
	std::size_t column;       // the column of codes, from 0
	std::size_t header_end;   // where the header ends in the decoded text: 0 for a column by number
	std::size_t header_cells;
	std::size_t width;        // the most cells of a record, the header's among them
};

// The number that a column given by number is, blanks around it aside;
// -1 where it is a name. A number of ten digits or more is taken for a
// name, which no header has.
long sheet_column_number(const char *column);

// The index from 0 of the column that column gives by number, or names
// in the header record at *text: the cell that equals it, blanks around
// either aside, else the one that does but for the case of ASCII
// letters; *text is then moved past the header. -1 where the header has
// none, -2 where several match but for case. Where cells is given, it
// holds the header's cells, or those several.
long sheet_find_column(const char *column, const char **text, const char *end, char separator,
	std::vector<std::string> *cells = nullptr);

// The cells of the record at begin, each without the blanks around it,
// as a column's name is matched.
std::vector<std::string> sheet_cells(const char *begin, const char *end, char separator);

// The cells of the first record of data as CSV, decoded as a file is,
// with separator or, where it is 0, the one found; as sheet_cells.
std::vector<std::string> sheet_header(std::string data, char separator);

// The header's cells, blanks around each aside, as a message lists them.
std::string sheet_listed(const std::vector<std::string> &cells);

#endif
