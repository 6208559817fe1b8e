// A text read in pieces, one a thread: its lines, or its CSV column's
// cells, each taken as a code or not, its rows marked where they are
// asked for, its records kept for a sheet; and rows read again from a mark.
#ifndef PIECES_H
#define PIECES_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "read_row.h"

// A line or cell of a piece that was no code, or a record whose quote
// was never closed: its row in the piece, and its text echoed.
struct piece_problem {
	std::size_t row;
	read_problem_kind kind;
	std::string echo;
};

// What a piece of text held: the codes' keys, the lines or cells that
// were no code (row in the piece, echoed), its rows' marks and its
// records where they are asked for, and how many lines or records it had.
struct piece {
	const char *begin, *end; // its records start from begin, before end
	const char *stop;        // where its last record ended
	std::vector<std::uint64_t> keys;
	std::vector<read_at> at; // by the piece's code and row
	std::size_t last_row;    // the last code's
	std::vector<piece_problem> problems;
	// Its rows, where they are asked for: counted and marked, and where out
	// is set, written there, their texts held in *held where they are not
	// stable, staying where they are read; where again is set, read again
	// from a mark, until rows at the most, as nothing but rows.
	bool rows, stable, again;
	std::size_t row_count, until;
	std::vector<read_mark> marks;  // by the piece's rows, codes and lines
	const char *line;              // where the line or record being read starts
	std::size_t first_line;
	std::vector<read_row> *out;
	std::vector<std::unique_ptr<std::string>> *held;
	std::vector<read_row> kept;    // an operand's row
	read_record *records;          // a sheet's, written here: room for record_room
	std::size_t record_count, record_room;
	std::size_t lines;
	std::size_t meant;
	std::size_t filled, reached; // records with something in them, and those that reach the column
};

// What the pieces of a text are read with.
struct piece_text {
	const char *begin, *end; // the decoded text, whole
	bool csv;
	char separator;
	std::size_t column;
	int threads;
	bool rows, sheet; // whether rows are counted and marked, and records kept
};

// Takes a line or a cell, row of its piece, and says what it is, its key
// in *key and, for a code's first symbols, how many in *symbols. A blank
// line, a list's count or a batch's "# made" line is no row; a blank cell
// is an empty one.
read_status pieces_take(piece *p, std::size_t row, const char *s, std::size_t n, bool cell, std::uint64_t *key,
	std::size_t *symbols);

// The pieces of the text from begin, each parsed on a thread; a sheet's
// records, in order, into *records.
std::vector<piece> pieces_read(const char *begin, const piece_text &text, std::vector<read_record> *records);

// The rows of a text's run from mark m on, count of them, read again onto
// *out, their texts where they do not stay in *held.
void pieces_again(const read_run &run, const read_mark &m, std::size_t count, std::vector<read_row> *out,
	std::vector<std::unique_ptr<std::string>> *held);

#endif
