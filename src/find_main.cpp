// randlist-find: which clock second made a code, the list of any second,
// and which lists share codes with it.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "codes.h"
#include "find.h"
#include "list.h"
#include "output.h"
#include "platform.h"
#include "report.h"
#include "timestamp.h"

#ifndef RANDLIST_VERSION
#error "RANDLIST_VERSION, the project's version, comes from the build"
#endif

namespace {

constexpr char PROG[] = "randlist-find";
// As grep has it: 1 when nothing was found, 2 for misuse, bad input or a
// failed write.
constexpr int EXIT_NONE = 1;
constexpr int EXIT_TROUBLE = 2;
constexpr int THREADS_MAX = 1024;

constexpr char USAGE[] = "usage: randlist-find [-j threads] [-b time] [-f file]... [code ...]\n"
			 "       randlist-find -l time\n"
			 "       randlist-find [-b time] -o time\n"
			 "       randlist-find -h | -V\n";

// What the command line asks for. A source is a code, or a file of them
// where file is set; they are read in the order given.
struct source {
	const char *arg;
	bool file;
};
std::vector<source> sources;
char mode; // 'l', 'o', or 0 for a search
bool has_base, has_threads;
std::int64_t report_base, mode_time;
int threads;

char list[LIST_SIZE];
find_overlap overlaps[FIND_MAX_OVERLAPS];

[[noreturn]] void usage_error(const std::string &why)
{
	std::fprintf(stderr, "%s: %s\n%s", PROG, why.c_str(), USAGE);
	std::exit(EXIT_TROUBLE);
}

// For -h and -V: the text on standard output, checked like any output.
[[noreturn]] void say(const std::string &text)
{
	output_put(text.data(), text.size());
	std::exit(output_close(PROG) ? 0 : EXIT_TROUBLE);
}

std::int64_t parse_time(const char *arg)
{
	std::int64_t t;
	if (!timestamp_parse(arg, &t)) {
		std::fprintf(stderr, "%s: invalid time '%s': expected Unix seconds, @seconds, or a date and "
			"time such as 2026-12-23T07:00:00Z or 2026-12-23 08:00:00+01:00, within the years "
			"0000 to 9999 UTC\n", PROG, arg);
		std::exit(EXIT_TROUBLE);
	}
	return t;
}

int parse_threads(const char *arg)
{
	char *end;
	errno = 0;
	long n = std::strtol(arg, &end, 10);
	if (*arg < '0' || *arg > '9' || *end != '\0' || errno != 0 || n < 1 || n > THREADS_MAX) {
		std::fprintf(stderr, "%s: invalid thread count '%s': expected 1 to %d\n", PROG, arg, THREADS_MAX);
		std::exit(EXIT_TROUBLE);
	}
	return static_cast<int>(n);
}

void once(bool *given, const char *option)
{
	if (*given)
		usage_error(std::string(option) + " given twice");
	*given = true;
}

void option(char c, const char *arg)
{
	static bool has_l, has_o;
	switch (c) {
	case 'b':
		once(&has_base, "-b");
		report_base = parse_time(arg);
		break;
	case 'f':
		sources.push_back({arg, true});
		break;
	case 'j':
		once(&has_threads, "-j");
		threads = parse_threads(arg);
		break;
	case 'l':
	case 'o':
		once(c == 'l' ? &has_l : &has_o, c == 'l' ? "-l" : "-o");
		if (mode != 0)
			usage_error("-l and -o cannot be combined");
		mode = c;
		mode_time = parse_time(arg);
		break;
	}
}

// Options and operands in any order, the same on every platform, until
// "--"; "-" is an operand.
void parse_args(int argc, char **argv)
{
	bool options = true;
	for (int i = 1; i < argc; i++) {
		const char *a = argv[i];
		if (!options || a[0] != '-' || a[1] == '\0') {
			sources.push_back({a, std::strcmp(a, "-") == 0});
		} else if (std::strcmp(a, "--") == 0) {
			options = false;
		} else if (std::strcmp(a, "--help") == 0) {
			say(USAGE);
		} else if (std::strcmp(a, "--version") == 0) {
			say(std::string(PROG) + " " RANDLIST_VERSION "\n");
		} else if (a[1] == '-') {
			usage_error(std::string("unknown option '") + a + "'");
		} else {
			for (const char *p = a + 1; *p != '\0'; p++) {
				char opt[3] = {'-', *p, '\0'};
				if (*p == 'h')
					say(USAGE);
				if (*p == 'V')
					say(std::string(PROG) + " " RANDLIST_VERSION "\n");
				if (std::strchr("bfjlo", *p) == nullptr)
					usage_error(std::string("unknown option '") + opt + "'");
				const char *arg = p[1] != '\0' ? p + 1 : i + 1 < argc ? argv[++i] : nullptr;
				if (arg == nullptr)
					usage_error(std::string(opt) + " needs an argument");
				option(*p, arg);
				break;
			}
		}
	}
}

// Every argument is checked before any work starts.
void check_args()
{
	if (mode == 0)
		return;
	std::string m = mode == 'l' ? "-l" : "-o";
	if (!sources.empty())
		usage_error(m + " takes no codes");
	if (has_threads)
		usage_error("-j has no meaning with " + m);
	if (mode == 'l' && has_base)
		usage_error("-b has no meaning with -l");
}

int search()
{
	if (sources.empty()) {
		// As a filter does, but a prompt that waits for typing helps no one.
		if (platform_stdin_is_terminal())
			usage_error("no codes given");
		sources.push_back({"-", true});
	}
	// Many lines of diagnostics may come; each is still one whole line.
	static char errbuf[1 << 16];
	std::setvbuf(stderr, errbuf, _IOFBF, sizeof errbuf);
	platform_binary_stdin();
	platform_keep_memory();
	bool ok = true;
	for (const source &s : sources)
		ok &= s.file ? codes_add_file(s.arg, threads) : codes_add_operand(s.arg);
	if (codes_lines == 0 && ok) {
		std::fprintf(stderr, "%s: no codes given\n", PROG);
		return EXIT_TROUBLE;
	}

	std::size_t read = codes_read.size();
	std::vector<std::uint64_t> keys;
	std::vector<std::uint32_t> first;
	codes_unique(threads, &keys, &first);

	std::vector<find_place> places;
	if (!keys.empty())
		find_choose(keys.size())(keys, threads, &places);
	report_places(places, report_base, threads);
	ok &= output_close(PROG);
	bool missing = report_missing(keys, first, read, places, threads);
	return !ok ? EXIT_TROUBLE : missing ? EXIT_NONE : 0;
}

int write_list()
{
	list_make(list, static_cast<std::uint16_t>(mode_time));
	output_whole(list, sizeof list);
	return output_close(PROG) ? 0 : 1;
}

int overlap()
{
	int n = find_overlaps(static_cast<std::uint16_t>(mode_time), overlaps);
	report_overlaps(overlaps, n, report_base);
	if (!output_close(PROG))
		return EXIT_TROUBLE;
	return n > 0 ? 0 : EXIT_NONE;
}

}

int main(int argc, char **argv)
{
	list_init();
	parse_args(argc, argv);
	check_args();
	if (mode == 'l')
		return write_list();
	if (!has_base)
		report_base = std::time(nullptr);
	if (!has_threads)
		threads = std::min(platform_cpus(), THREADS_MAX);
	return mode == 'o' ? overlap() : search();
}
