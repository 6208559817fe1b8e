#include "args.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "diag.h"
#include "timestamp.h"

namespace {

// One bit for each mode, so that a set of modes fits in an unsigned: in(MODE_SEARCH) is 1,
// in(MODE_LIST) is 2 and in(MODE_OVERLAP) is 4, which makes the modes of -L 7.
constexpr unsigned in(args_mode m)
{
	return 1u << m;
}

// What follows a mode's options in the usage.
constexpr const char *MODE_OPERANDS[MODE_COUNT] = {" [code ...]", "", "", ""};

// A row gives an option its syntax, its checks and its place in the usage; what it does with its
// value is a case in option, so a new letter needs both.
struct option_spec {
	char letter;
	const char *arg; // its argument's name in the usage, or null for a flag
	// A set of in() bits. Where selects is true it must hold exactly one bit, because option finds
	// the mode by comparing the whole mask.
	unsigned modes;  // where it has a meaning
	bool selects;    // whether it selects its one mode
	bool repeats;    // whether it may be given more than once
};

// Every option, in the usage's order; a mode's selecting options come
// after its others.
constexpr option_spec OPTIONS[] = {
	{'j', "threads", in(MODE_SEARCH), false, false},
	{'L', nullptr, in(MODE_SEARCH) | in(MODE_LIST) | in(MODE_OVERLAP), false, false},
	{'z', nullptr, in(MODE_SEARCH) | in(MODE_OVERLAP), false, false},
	{'a', "time", in(MODE_SEARCH) | in(MODE_OVERLAP), false, false},
	{'b', "time", in(MODE_SEARCH) | in(MODE_OVERLAP), false, false},
	{'c', "column", in(MODE_SEARCH), false, false},
	{'d', "char", in(MODE_SEARCH), false, false},
	{'F', "format", in(MODE_SEARCH) | in(MODE_OVERLAP), false, false},
	{'f', "file", in(MODE_SEARCH), false, true},
	{'r', "batch", in(MODE_SEARCH), false, true},
	{'p', "file", in(MODE_SEARCH), false, true},
	{'u', nullptr, in(MODE_SEARCH), false, false},
	{'l', "time", in(MODE_LIST), true, false},
	{'o', "time", in(MODE_OVERLAP), true, false},
	{'h', nullptr, in(MODE_INFO), true, true},
	{'V', nullptr, in(MODE_INFO), true, true},
};
constexpr int OPTION_COUNT = sizeof OPTIONS / sizeof *OPTIONS;

// A parse under way: the options seen, and the one that chose the mode.
struct parse {
	args *a;
	std::string *why;
	// Indexed as OPTIONS is.
	bool given[OPTION_COUNT];
	// Null while no selecting option has been seen, when the mode is still MODE_SEARCH.
	const option_spec *selected;
};

std::string flag(const option_spec &o)
{
	return std::string("-") + o.letter;
}

const option_spec *find_option(char letter)
{
	for (const option_spec &o : OPTIONS)
		if (o.letter == letter)
			return &o;
	return nullptr;
}

// Hands back the status it was given, so that a caller can record the reason and return in one
// statement.
args_status fail(parse *p, args_status status, const std::string &why)
{
	*p->why = why;
	return status;
}

// The caller's date argument decides whether a date without a time is accepted, and the message
// mentions that form just where it is. -a and -b allow it; -l and -o use the default and do not.
bool parse_time(const char *arg, std::int64_t *t, parse *p, timestamp_date date = TIMESTAMP_NO_DATE)
{
	if (timestamp_parse(arg, t, date))
		return true;
	fail(p, ARGS_INVALID, std::string("invalid time '") + arg + "': expected Unix seconds, @seconds, or a "
		"date and time such as 2026-12-23T07:00:00Z, 2026-12-23 08:00:00+01:00 or 2026-12-23 08:00:00 "
		"(local time)" + (date != TIMESTAMP_NO_DATE ? ", or a date alone such as 2026-12-23 (local) or "
		"2026-12-23Z" : "") + ", within the years 0000 to 9999 UTC; a local time that the clock skips "
		"needs its zone or offset");
	return false;
}

bool parse_threads(const char *arg, int *threads, parse *p)
{
	char *end;
	errno = 0;
	long n = std::strtol(arg, &end, 10);
	// strtol skips leading blanks and takes a sign, so the first character must be a digit: " 4"
	// and "+4" are refused. *end refuses "4x", and errno catches a number too large for long.
	if (*arg >= '0' && *arg <= '9' && *end == '\0' && errno == 0 && n >= 1 && n <= ARGS_THREADS_MAX) {
		*threads = static_cast<int>(n);
		return true;
	}
	fail(p, ARGS_INVALID, std::string("invalid thread count '") + arg + "': expected 1 to " +
		std::to_string(ARGS_THREADS_MAX));
	return false;
}

// The formats' names, as a message lists them: "text, csv or sheet".
std::string args_formats()
{
	std::string names;
	for (int i = 0; i < FINDER_FORMAT_COUNT; i++)
		names += (i == 0 ? "" : i + 1 < FINDER_FORMAT_COUNT ? ", " : " or ") + std::string(finder_formats[i].name);
	return names;
}

// An option given: once, unless it repeats, and a mode's with no other's.
args_status given(parse *p, const option_spec &o)
{
	auto i = &o - OPTIONS;
	if (p->given[i] && !o.repeats)
		return fail(p, ARGS_USAGE, flag(o) + " given twice");
	p->given[i] = true;
	if (!o.selects)
		return ARGS_OK;
	if (p->selected != nullptr && p->selected != &o) {
		const option_spec *x = std::min(p->selected, &o), *y = std::max(p->selected, &o);
		return fail(p, ARGS_USAGE, flag(*x) + " and " + flag(*y) + " cannot be combined");
	}
	p->selected = &o;
	for (int m = 0; m < MODE_COUNT; m++)
		if (o.modes == in(static_cast<args_mode>(m)))
			p->a->mode = static_cast<args_mode>(m);
	return ARGS_OK;
}

args_status option(parse *p, const option_spec &o, const char *arg)
{
	args *a = p->a;
	args_status status = given(p, o);
	if (status != ARGS_OK)
		return status;
	switch (o.letter) {
	case 'a':
		a->has_start = true;
		return parse_time(arg, &a->start, p, TIMESTAMP_DAY_FIRST) ? ARGS_OK : ARGS_INVALID;
	case 'L':
		a->local = true;
		return ARGS_OK;
	case 'z':
		a->zoned = true;
		return ARGS_OK;
	case 'b':
		a->has_base = true;
		return parse_time(arg, &a->base, p, TIMESTAMP_DAY_LAST) ? ARGS_OK : ARGS_INVALID;
	case 'c':
		if (*arg == '\0' || sheet_column_number(arg) == 0)
			return fail(p, ARGS_USAGE, std::string("invalid column '") + arg +
				"': expected a number from 1 or a header's name");
		a->column = arg;
		return ARGS_OK;
	case 'd':
		if (std::strlen(arg) != 1 || arg[0] == '"' || arg[0] == '\n' || arg[0] == '\r')
			return fail(p, ARGS_USAGE, std::string("invalid separator '") + arg + "': expected one character");
		a->separator = arg[0];
		return ARGS_OK;
	case 'F':
		a->format = finder_format_named(arg);
		return a->format != nullptr ? ARGS_OK :
			fail(p, ARGS_USAGE, std::string("invalid format '") + arg + "': expected " + args_formats());
	case 'f':
		a->sources.push_back({arg, true, false});
		return ARGS_OK;
	case 'r':
		a->batches.push_back(arg);
		return ARGS_OK;
	case 'p':
		a->earlier.push_back({arg, true, false});
		return ARGS_OK;
	case 'h':
		return ARGS_HELP;
	case 'j':
		a->has_threads = true;
		return parse_threads(arg, &a->threads, p) ? ARGS_OK : ARGS_INVALID;
	case 'l':
	case 'o':
		a->mode_arg = arg;
		return parse_time(arg, &a->mode_time, p) ? ARGS_OK : ARGS_INVALID;
	case 'u':
		a->lines = true;
		return ARGS_OK;
	case 'V':
		return ARGS_VERSION;
	}
	return ARGS_OK;
}

// A word of options: flags may share it, and an option's argument is the
// rest of it, or the next word.
args_status options_word(parse *p, int argc, char **argv, int *i)
{
	// "-Lj4" sets -L and then gives "4" to -j; "-Lj 4" does the same with the next word, and moves
	// *i past it so that args_parse does not take it for a code.
	for (const char *c = argv[*i] + 1; *c != '\0'; c++) {
		const option_spec *o = find_option(*c);
		if (o == nullptr)
			return fail(p, ARGS_USAGE, std::string("unknown option '-") + *c + "'");
		if (o->arg == nullptr) {
			args_status s = option(p, *o, nullptr);
			if (s != ARGS_OK)
				return s;
			continue;
		}
		// The next word is taken whatever it looks like, so "-a -5" gives "-5" to -a. Null means
		// that the command line ended first.
		const char *arg = c[1] != '\0' ? c + 1 : *i + 1 < argc ? argv[++*i] : nullptr;
		if (arg == nullptr)
			return fail(p, ARGS_USAGE, flag(*o) + " needs an argument");
		// The argument used up the rest of the word, so there are no more flags to read in it.
		return option(p, *o, arg);
	}
	return ARGS_OK;
}

// What goes with what, once every argument is read.
args_status check(parse *p)
{
	args *a = p->a;
	if (a->separator != 0 && a->column == nullptr)
		return fail(p, ARGS_USAGE, "-d has no meaning without -c");
	// The sheet written back is the one read.
	if (a->mode == MODE_SEARCH && a->format->own_bytes &&
		(a->column == nullptr || a->sources.size() > 1 || (a->sources.size() == 1 && !a->sources[0].file)))
		return fail(p, ARGS_USAGE, "-F sheet needs -c and one file, or the standard input");
	// A line's answer is written as it is read: neither a summary of all
	// nor the sheet written back.
	if (a->mode == MODE_SEARCH && a->lines && !a->format->streams && !a->format->overlaps)
		return fail(p, ARGS_USAGE, std::string("-F ") + a->format->name + " has no meaning with -u");
	if (a->mode == MODE_SEARCH && a->lines && (a->sources.size() > 1 ||
		std::any_of(a->sources.begin(), a->sources.end(), [](const read_source &s) { return !s.file; })))
		return fail(p, ARGS_USAGE, "-u reads one file or the standard input, a code a line");
	// A line's earlier reading is the lines before it.
	if (a->mode == MODE_SEARCH && a->lines && !a->earlier.empty())
		return fail(p, ARGS_USAGE, "-p has no meaning with -u");
	if (a->mode == MODE_SEARCH && a->format->batches && a->batches.empty())
		return fail(p, ARGS_USAGE, std::string("-F ") + a->format->name + " needs -r");
	if (a->mode == MODE_SEARCH)
		return ARGS_OK;
	if (!a->sources.empty())
		return fail(p, ARGS_USAGE, flag(*p->selected) + " takes no codes");
	for (int i = 0; i < OPTION_COUNT; i++)
		if (p->given[i] && !(OPTIONS[i].modes & in(a->mode)))
			return fail(p, ARGS_USAGE, flag(OPTIONS[i]) + " has no meaning with " + flag(*p->selected));
	// A summary and a sheet are of codes looked up.
	if (!a->format->overlaps)
		return fail(p, ARGS_USAGE, std::string("-F ") + a->format->name + " has no meaning with " +
			flag(*p->selected));
	return ARGS_OK;
}

}

args_status args_parse(int argc, char **argv, args *a, std::string *why)
{
	*a = args{};
	a->format = &finder_formats[0];
	parse p{a, why, {}, nullptr};
	// Options and operands in any order, the same on every platform,
	// until "--"; "-" is an operand.
	bool options = true;
	for (int i = 1; i < argc; i++) {
		const char *w = argv[i];
		args_status s = ARGS_OK;
#ifdef _WIN32
		// Windows programs' own way of asking for help.
		if (options && std::strcmp(w, "/?") == 0)
			s = option(&p, *find_option('h'), nullptr);
		else
#endif
		if (!options || w[0] != '-' || w[1] == '\0')
			a->sources.push_back({w, std::strcmp(w, "-") == 0, false});
		else if (std::strcmp(w, "--") == 0)
			options = false;
		else if (std::strcmp(w, "--help") == 0 || std::strcmp(w, "--version") == 0)
			s = option(&p, *find_option(w[2] == 'h' ? 'h' : 'V'), nullptr);
		else if (w[1] == '-')
			s = fail(&p, ARGS_USAGE, std::string("unknown option '") + w + "'");
		else
			s = options_word(&p, argc, argv, &i);
		if (s != ARGS_OK)
			return s;
	}
	return check(&p);
}

std::string args_usage()
{
	std::string text;
	for (int m = 0; m < MODE_COUNT; m++) {
		text += m == 0 ? "usage: " : "       ";
		text += diag_program;
		// Goes before the first selecting option, and " | " before those after it, so MODE_INFO's
		// line ends in "-h | -V". This works because a mode's selecting options come last in the
		// table.
		const char *between = " ";
		for (const option_spec &o : OPTIONS) {
			if (!(o.modes & in(static_cast<args_mode>(m))))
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
