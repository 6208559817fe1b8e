// randlist-find: which clock second made a code, the list of any second,
// and which lists share codes with it.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <exception>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "args.h"
#include "batch.h"
#include "code.h"
#include "diag.h"
#include "find.h"
#include "finder.h"
#include "list.h"
#include "memory.h"
#include "output.h"
#include "overlap.h"
#include "platform.h"
#include "report.h"
#include "shape.h"
#include "window.h"
#include "zone.h"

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

args given;

char list[LIST_SIZE];
overlap overlaps[OVERLAP_MAX];

[[noreturn]] void usage_error(const std::string &why)
{
	diag("%s", why.c_str());
	std::fputs(args_usage().c_str(), stderr);
	std::exit(EXIT_TROUBLE);
}

// For -h and -V: the text on standard output, checked like any output.
[[noreturn]] void say(const std::string &text)
{
	output_put(text.data(), text.size());
	std::exit(output_close() ? 0 : EXIT_TROUBLE);
}

timestamp_window window()
{
	return {given.has_start, given.start, given.base, given.local, given.local || given.zoned};
}

// The sources with each file's wildcards expanded here, on every
// platform, as -r's are: a name that is a file as it stands taken as it
// is. The names live as long as the run.
std::vector<read_source> expanded(const std::vector<read_source> &sources)
{
	static std::deque<std::string> names;
	std::vector<read_source> out;
	for (const read_source &s : sources) {
		std::vector<std::string> found = s.file ? platform_match(s.arg) : std::vector<std::string>{s.arg};
		if (found.size() == 1 && found[0] == s.arg) {
			out.push_back(s);
			continue;
		}
		if (found.empty())
			out.push_back(s);
		for (std::string &name : found) {
			names.push_back(std::move(name));
			out.push_back({names.back().c_str(), true, false});
		}
	}
	return out;
}

// A line for each pattern whose folder holds files that it matches but
// for case, which are not read: GUTSCH~1.TXT is no *.txt.
void but_case(const std::vector<const char *> &patterns)
{
	for (const char *pattern : patterns) {
		std::vector<std::string> files = platform_match_but_case(pattern);
		if (files.empty())
			continue;
		std::string names;
		for (const std::string &f : files)
			names += (names.empty() ? "" : ", ") + f;
		diag("%s: %s but for case, not read: %s", pattern, files.size() == 1 ? "1 file matches" :
			(std::to_string(files.size()) + " files match").c_str(), names.c_str());
	}
}

// Operands that name files and are no codes, as a shell gives an
// unquoted pattern: more than one is a usage error before anything is
// read, one is the reader's hint.
void operands_that_are_files(const std::vector<read_source> &sources)
{
	std::size_t files = 0;
	std::string folder;
	bool one_folder = true;
	for (const read_source &s : sources) {
		std::int64_t t;
		std::size_t n = std::strlen(s.arg);
		const char *arg = s.arg;
		shape_trim(&arg, &n);
		if (s.file || shape_key(arg, n) != CODE_NONE || !platform_file_time(s.arg, &t))
			continue;
		std::string name = s.arg;
		std::size_t slash = name.find_last_of("/\\");
		std::string here = slash != std::string::npos ? name.substr(0, slash + 1) : "";
		one_folder &= files == 0 || here == folder;
		folder = here;
		files++;
	}
	if (files > 1)
		usage_error(std::to_string(files) + " operands are files: give each with -f, or quote the pattern: -f '" +
			(one_folder ? folder : "") + "*'");
}

// The way that RANDLIST_METHOD names, for the benchmark and the tests,
// or null for the quicker one.
const find_method *forced_way()
{
	const char *name = std::getenv("RANDLIST_METHOD");
	if (name == nullptr || *name == '\0')
		return nullptr;
	const find_method *m = find_named(name);
	if (m == nullptr) {
		diag("RANDLIST_METHOD: no way of searching named '%s' on this machine", name);
		std::exit(EXIT_TROUBLE);
	}
	return m;
}

// Each line answered as it is read, its messages with it, until the end
// of the input.
finder_outcome search_lines(finder_request &request)
{
	const char *path = request.sources[0].arg;
	bool is_stdin = std::strcmp(path, "-") == 0;
	std::FILE *f = is_stdin ? stdin : platform_open(path);
	if (f == nullptr) {
		diag("%s: %s", path, std::strerror(errno));
		return {true, false, false, {}};
	}
	// One code a line is solved quickest on the caller's thread alone.
	request.threads = 1;
	finder_lines lines;
	finder_lines_start(request, &lines);
	std::string line;
	bool open = true;
	for (int c = 0; open;) {
		line.clear();
		while ((c = std::getc(f)) != EOF && c != '\n')
			line += static_cast<char>(c);
		if (c == EOF && line.empty())
			break;
		open = finder_line(&lines, line);
		output_flush();
		std::fflush(stderr);
	}
	if (std::ferror(f)) {
		diag("%s: %s", path, std::strerror(errno));
		lines.outcome.trouble = true;
	}
	if (!is_stdin)
		std::fclose(f);
	return finder_lines_end(&lines);
}

int search()
{
	operands_that_are_files(given.sources);
	std::vector<const char *> patterns = given.batches;
	for (const std::vector<read_source> *files : {&given.earlier, &given.sources})
		for (const read_source &f : *files)
			if (f.file)
				patterns.push_back(f.arg);
	but_case(patterns);
	const find_method *forced = forced_way();
	batch_set batches;
	std::string why;
	std::string copies;
	if (!batch_read(given.batches, given.local, &batches, &why, &copies)) {
		diag("%s", why.c_str());
		return EXIT_TROUBLE;
	}
	if (!copies.empty())
		diag("%s", copies.c_str());
	// Once, not on every line of their codes.
	std::size_t guessed = batch_guessed(batches);
	if (guessed == 1)
		diag("1 batch's file time does not give its list: its second is the window's latest; give -a/-b or FILE@TIME");
	else if (guessed > 1)
		diag("%s batches' file times do not give their lists: their seconds are the window's latest; give -a/-b or "
			"FILE@TIME", std::to_string(guessed).c_str());
	std::vector<read_source> sources = expanded(given.sources);
	if (sources.empty()) {
		// As a filter does, but a prompt that waits for typing helps no one
		// (but a line at a time, as typed).
		if (platform_stdin_is_terminal() && !given.lines)
			usage_error("no codes given");
		sources.push_back({"-", true, false});
	}
	// Redeemed before, so read first.
	std::vector<read_source> earlier = expanded(given.earlier);
	sources.insert(sources.begin(), earlier.begin(), earlier.end());
	// Many lines of diagnostics may come; each is still one whole line.
	static char errbuf[1 << 16];
	std::setvbuf(stderr, errbuf, _IOFBF, sizeof errbuf);
	platform_binary_stdin();
	if (!given.format->streams)
		platform_binary_stdout();
	memory_keep();
	// For measuring what the slips cost alone.
	const char *slips = std::getenv("RANDLIST_SLIPS");
	bool no_slips = slips != nullptr && std::strcmp(slips, "0") == 0;
	finder_request request{sources, earlier.size(), nullptr, given.column, given.separator, &batches, window(),
		given.threads, given.format, forced, no_slips, output_put, diag_put};
	finder_outcome outcome = given.lines ? search_lines(request) : finder_run(request);
	bool ok = output_close() && !outcome.trouble;
	return !ok ? EXIT_TROUBLE : outcome.missing ? EXIT_NONE : 0;
}

int write_list()
{
	// A local clock's reading at that instant gives the seed.
	std::int64_t reading = given.mode_time + (given.local ? zone_offset(given.mode_time) : 0);
	list_make(list, static_cast<std::uint16_t>(reading));
	output_whole(list, sizeof list);
	return output_close() ? 0 : EXIT_LIST_WRITE;
}

int overlap_lists()
{
	bool csv = !given.format->streams;
	if (csv)
		platform_binary_stdout();
	report_style style = given.format == finder_format_named("json") ? REPORT_JSON : csv ? REPORT_CSV : REPORT_TEXT;
	int n = overlap_find(static_cast<std::uint16_t>(given.mode_time), overlaps);
	// An overlap with no second in the window is none.
	window_seconds when = window_keep_overlaps(overlaps, &n, window());
	report_overlaps(overlaps, n, when, style, output_put);
	if (!output_close())
		return EXIT_TROUBLE;
	if (n == 0)
		diag("%s: no other list shares codes", given.mode_arg);
	return n > 0 ? 0 : EXIT_NONE;
}

int run(int argc, char **argv)
{
	output_start();
	platform_args(&argc, &argv);
	std::string why;
	switch (args_parse(argc, argv, &given, &why)) {
	case ARGS_OK:
		break;
	case ARGS_HELP:
		say(args_usage());
	case ARGS_VERSION:
		say(std::string(diag_program) + " " RANDLIST_VERSION "\n");
	case ARGS_USAGE:
		usage_error(why);
	case ARGS_INVALID:
		diag("%s", why.c_str());
		return EXIT_TROUBLE;
	}
	if (given.mode == MODE_LIST)
		return write_list();
	if (!given.has_base)
		given.base = std::time(nullptr);
	if (given.has_start && given.start > given.base)
		usage_error(given.has_base ? "-a is later than -b" : "-a is later than now");
	if (!given.has_threads)
		given.threads = std::min(platform_cpus(), ARGS_THREADS_MAX);
	return given.mode == MODE_OVERLAP ? overlap_lists() : search();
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
