// randlist-find: which clock second made a code, the list of any second,
// and which lists share codes with it.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "diag.h"
#include "find.h"
#include "list.h"
#include "output.h"
#include "overlap.h"
#include "platform.h"
#include "read.h"
#include "report.h"
#include "timestamp.h"

#ifndef RANDLIST_VERSION
#error "RANDLIST_VERSION, the project's version, comes from the build"
#endif

const char diag_program[] = "randlist-find";

namespace {

// As grep has it: 1 when nothing was found, 2 for misuse, bad input or a
// failed write. A list that could not be written is 1, as randlist's is.
constexpr int EXIT_NONE = 1;
constexpr int EXIT_TROUBLE = 2;
constexpr int EXIT_LIST_WRITE = 1;
constexpr int THREADS_MAX = 1024;

// What a command line asks for; each is a line of the usage.
enum mode { MODE_SEARCH, MODE_LIST, MODE_OVERLAP, MODE_INFO, MODE_COUNT };
constexpr unsigned in(mode m)
{
	return 1u << m;
}

// What follows a mode's options in the usage.
constexpr const char *MODE_OPERANDS[MODE_COUNT] = {" [code ...]", "", "", ""};

struct option_spec {
	char letter;
	const char *arg; // its argument's name in the usage, or null for a flag
	unsigned modes;  // where it has a meaning
	bool selects;    // whether it selects its one mode
	bool repeats;    // whether it may be given more than once
};

// Every option, in the usage's order; a mode's selecting options come
// after its others.
constexpr option_spec OPTIONS[] = {
	{'j', "threads", in(MODE_SEARCH), false, false},
	{'b', "time", in(MODE_SEARCH) | in(MODE_OVERLAP), false, false},
	{'f', "file", in(MODE_SEARCH), false, true},
	{'l', "time", in(MODE_LIST), true, false},
	{'o', "time", in(MODE_OVERLAP), true, false},
	{'h', nullptr, in(MODE_INFO), true, true},
	{'V', nullptr, in(MODE_INFO), true, true},
};
constexpr int OPTION_COUNT = sizeof OPTIONS / sizeof *OPTIONS;

// What the command line gave: the sources in the order given (codes, and
// files where file is set), the options seen, and their values.
std::vector<read_source> sources;
bool given[OPTION_COUNT];
const option_spec *selected; // the option that chose the mode, if any
mode chosen = MODE_SEARCH;
std::int64_t report_base, mode_time;
int threads;

char list[LIST_SIZE];
overlap overlaps[OVERLAP_MAX];

std::string flag(const option_spec &o)
{
	return std::string("-") + o.letter;
}

std::string usage()
{
	std::string text;
	for (int m = 0; m < MODE_COUNT; m++) {
		text += m == 0 ? "usage: " : "       ";
		text += diag_program;
		const char *between = " ";
		for (const option_spec &o : OPTIONS) {
			if (!(o.modes & in(static_cast<mode>(m))))
				continue;
			std::string form = flag(o) + (o.arg ? std::string(" ") + o.arg : "");
			if (o.selects) {
				text += between + form;
				between = " | ";
			} else {
				text += " [" + form + "]" + (o.repeats ? "..." : "");
			}
		}
		text += MODE_OPERANDS[m];
		text += '\n';
	}
	return text;
}

[[noreturn]] void usage_error(const std::string &why)
{
	diag("%s", why.c_str());
	std::fputs(usage().c_str(), stderr);
	std::exit(EXIT_TROUBLE);
}

// For -h and -V: the text on standard output, checked like any output.
[[noreturn]] void say(const std::string &text)
{
	output_put(text.data(), text.size());
	std::exit(output_close() ? 0 : EXIT_TROUBLE);
}

std::int64_t parse_time(const char *arg)
{
	std::int64_t t;
	if (!timestamp_parse(arg, &t)) {
		diag("invalid time '%s': expected Unix seconds, @seconds, or a date and time such as "
			"2026-12-23T07:00:00Z or 2026-12-23 08:00:00+01:00, within the years 0000 to 9999 UTC",
			arg);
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
		diag("invalid thread count '%s': expected 1 to %d", arg, THREADS_MAX);
		std::exit(EXIT_TROUBLE);
	}
	return static_cast<int>(n);
}

void option(const option_spec &o, const char *arg)
{
	auto i = &o - OPTIONS;
	if (given[i] && !o.repeats)
		usage_error(flag(o) + " given twice");
	given[i] = true;
	if (o.selects) {
		if (selected != nullptr && selected != &o) {
			const option_spec *a = std::min(selected, &o), *b = std::max(selected, &o);
			usage_error(flag(*a) + " and " + flag(*b) + " cannot be combined");
		}
		selected = &o;
		for (int m = 0; m < MODE_COUNT; m++)
			if (o.modes == in(static_cast<mode>(m)))
				chosen = static_cast<mode>(m);
	}
	switch (o.letter) {
	case 'b':
		report_base = parse_time(arg);
		break;
	case 'f':
		sources.push_back({arg, true});
		break;
	case 'h':
		say(usage());
	case 'j':
		threads = parse_threads(arg);
		break;
	case 'l':
	case 'o':
		mode_time = parse_time(arg);
		break;
	case 'V':
		say(std::string(diag_program) + " " RANDLIST_VERSION "\n");
	}
}

const option_spec *find_option(char letter)
{
	for (const option_spec &o : OPTIONS)
		if (o.letter == letter)
			return &o;
	return nullptr;
}

bool was_given(char letter)
{
	return given[find_option(letter) - OPTIONS];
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
		} else if (std::strcmp(a, "--help") == 0 || std::strcmp(a, "--version") == 0) {
			option(*find_option(a[2] == 'h' ? 'h' : 'V'), nullptr);
		} else if (a[1] == '-') {
			usage_error(std::string("unknown option '") + a + "'");
		} else {
			// Flags may share an argument; an option's argument is the rest
			// of it, or the next.
			for (const char *p = a + 1; *p != '\0'; p++) {
				const option_spec *o = find_option(*p);
				if (o == nullptr)
					usage_error(std::string("unknown option '-") + *p + "'");
				if (o->arg == nullptr) {
					option(*o, nullptr);
					continue;
				}
				const char *arg = p[1] != '\0' ? p + 1 : i + 1 < argc ? argv[++i] : nullptr;
				if (arg == nullptr)
					usage_error(flag(*o) + " needs an argument");
				option(*o, arg);
				break;
			}
		}
	}
}

// Every argument is checked before any work starts.
void check_args()
{
	if (chosen == MODE_SEARCH)
		return;
	if (!sources.empty())
		usage_error(flag(*selected) + " takes no codes");
	for (int i = 0; i < OPTION_COUNT; i++)
		if (given[i] && !(OPTIONS[i].modes & in(chosen)))
			usage_error(flag(OPTIONS[i]) + " has no meaning with " + flag(*selected));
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
	read_result input = read_codes(sources, {threads});
	report_problems(input.problems);
	bool ok = input.problems.empty();
	if (input.meant == 0 && ok) {
		diag("no codes given");
		return EXIT_TROUBLE;
	}

	std::size_t read = input.keys.size();
	find_keys keys = find_unique(&input.keys, threads);
	std::vector<find_place> places;
	if (!keys.keys.empty())
		find_choose(keys.keys.size())->search(keys.keys, threads, &places);
	report_places(places, report_base, threads);
	ok &= output_close();
	bool missing = report_missing(keys, read, places, threads);
	return !ok ? EXIT_TROUBLE : missing ? EXIT_NONE : 0;
}

int write_list()
{
	list_make(list, static_cast<std::uint16_t>(mode_time));
	output_whole(list, sizeof list);
	return output_close() ? 0 : EXIT_LIST_WRITE;
}

int overlap_lists()
{
	int n = overlap_find(static_cast<std::uint16_t>(mode_time), overlaps);
	report_overlaps(overlaps, n, report_base);
	if (!output_close())
		return EXIT_TROUBLE;
	return n > 0 ? 0 : EXIT_NONE;
}

int run(int argc, char **argv)
{
	list_init();
	parse_args(argc, argv);
	check_args();
	if (chosen == MODE_LIST)
		return write_list();
	if (!was_given('b'))
		report_base = std::time(nullptr);
	if (!was_given('j'))
		threads = std::min(platform_cpus(), THREADS_MAX);
	return chosen == MODE_OVERLAP ? overlap_lists() : search();
}

}

// Whatever ends the work early is one line, and standard error's buffer
// reaches its reader on the way out.
int main(int argc, char **argv)
{
	try {
		return run(argc, argv);
	} catch (const std::bad_alloc &) {
		diag("%s", std::strerror(ENOMEM));
	} catch (const std::exception &e) {
		diag("%s", e.what());
	}
	return EXIT_TROUBLE;
}
