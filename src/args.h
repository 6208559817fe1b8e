// randlist-find's command line: one table of options, from which the
// parser, the checks of what goes with what, and the usage all come.
#ifndef ARGS_H
#define ARGS_H

#include <cstdint>
#include <string>
#include <vector>

#include "finder.h"
#include "read.h"

// What a command line asks for; each is a line of the usage.
enum args_mode { MODE_SEARCH, MODE_LIST, MODE_OVERLAP, MODE_INFO, MODE_COUNT };

// The most threads -j takes.
constexpr int ARGS_THREADS_MAX = 1024;

struct args {
	args_mode mode;
	std::vector<read_source> sources; // codes and files, in the order given
	std::vector<const char *> batches; // -r's
	std::vector<read_source> earlier;  // -p's: codes redeemed before
	bool has_start, has_base, has_threads;
	std::int64_t start;        // -a
	std::int64_t base;         // -b
	std::int64_t mode_time;    // -l's or -o's
	const char *mode_arg;      // the same as given
	int threads;               // -j
	const char *column;        // -c, or null
	char separator;            // -d, or 0 to find it
	const finder_format *format; // -F, a row of finder_formats
	bool local;                // -L
	bool zoned;                // -z
	bool lines;                // -u: each line answered as it is read
};

enum args_status {
	ARGS_OK,
	ARGS_HELP,     // -h or --help: the usage on standard output
	ARGS_VERSION,  // -V or --version
	ARGS_USAGE,    // misuse: why, then the usage, on standard error
	ARGS_INVALID,  // a value that is no time or thread count: why alone
};

// Reads argv[1] to argv[argc - 1] into *a, checking every argument
// before any work starts; stops at the first that is wrong, or at -h or
// -V. Where it returns ARGS_USAGE or ARGS_INVALID, *why says what is
// wrong, in one line without the program's name.
args_status args_parse(int argc, char **argv, args *a, std::string *why);

// "usage: randlist-find ...", a line for each mode.
std::string args_usage();

#endif
