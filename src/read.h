// Reading codes as randlist-find takes them: one a line, from operands,
// files and standard input, lists as randlist wrote them included.
#ifndef READ_H
#define READ_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Where codes come from: a code, or a file of them ("-" for standard
// input) where file is set; read in the order given.
struct read_source {
	const char *arg;
	bool file;
};

// How sources are read.
struct read_options {
	int threads;
};

// What could not be read: a file, where error is its errno, or else an
// invalid line, at row (from 1) of the file, or an operand where the
// source's file is not set.
struct read_problem {
	read_source source;
	std::size_t row;
	int error;
	std::string echo; // the line, escaped to show on one line, and cut
};

struct read_result {
	std::vector<std::uint64_t> keys;     // every well-formed code's, in order
	std::uint32_t meant;                 // lines neither blank nor a list's count
	std::vector<read_problem> problems;  // in the order met
};

// Longer invalid lines are cut in an echo, which ends in "..." then.
constexpr std::size_t READ_ECHO_MAX = 40;

read_result read_codes(const std::vector<read_source> &sources, read_options options);

// Reads data as the text of a file that source names, into *r.
void read_text(std::string data, const read_source &source, read_options options, read_result *r);

#endif
