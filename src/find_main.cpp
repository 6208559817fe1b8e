// randlist-find: which clock second made a code, the list of any second,
// and which lists share codes with it.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "find.h"
#include "list.h"
#include "output.h"
#include "timestamp.h"

namespace {

constexpr char PROG[] = "randlist-find";
// As grep has it: 1 when nothing was found, 2 for misuse or a failed write.
constexpr int EXIT_NONE = 1;
constexpr int EXIT_TROUBLE = 2;

char codes[FIND_MAX_CODES][LINE_LENGTH];
bool code_found[FIND_MAX_CODES];
char list[LIST_SIZE];
find_overlap overlaps[FIND_MAX_OVERLAPS];

// The second that reported seconds are the latest at or before.
std::int64_t report_base;

[[noreturn]] void usage()
{
	std::fputs("usage: randlist-find [-b time] code ...\n"
		   "       randlist-find -l time\n"
		   "       randlist-find [-b time] -o time\n", stderr);
	std::exit(EXIT_TROUBLE);
}

std::int64_t parse_time(const char *arg)
{
	std::int64_t t;
	if (!timestamp_parse(arg, &t)) {
		std::fprintf(stderr, "%s: invalid time '%s': expected Unix seconds or "
			"YYYY-MM-DDTHH:MM:SSZ, years 0000 to 9999\n", PROG, arg);
		std::exit(EXIT_TROUBLE);
	}
	return t;
}

void parse_code(const char *arg, char *code)
{
	bool ok = std::strlen(arg) == LINE_LENGTH;
	for (int i = 0; ok && i < LINE_LENGTH; i++) {
		char c = arg[i];
		if (c >= 'a' && c <= 'z')
			c = static_cast<char>(c - 'a' + 'A');
		ok = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z');
		code[i] = c;
	}
	if (!ok) {
		std::fprintf(stderr, "%s: invalid code '%s': expected %d digits or capital letters\n",
			PROG, arg, LINE_LENGTH);
		std::exit(EXIT_TROUBLE);
	}
}

// The latest second at or before the report base that gives seed.
const char *latest(std::uint16_t seed, char *buf)
{
	timestamp_format(timestamp_latest(report_base, seed), buf);
	return buf;
}

void print_found(int code, std::uint16_t seed, int entry)
{
	char when[TIMESTAMP_SIZE];
	code_found[code] = true;
	output_check(std::printf("%.*s %d %d %s\n", LINE_LENGTH, codes[code], static_cast<int>(seed),
		entry, latest(seed, when)) < 0);
}

int search(int count, char **args)
{
	if (count > FIND_MAX_CODES) {
		std::fprintf(stderr, "%s: %d codes: at most %d a call\n", PROG, count, FIND_MAX_CODES);
		return EXIT_TROUBLE;
	}
	for (int i = 0; i < count; i++)
		parse_code(args[i], codes[i]);
	find_codes(codes, count, print_found);
	if (!output_close(PROG))
		return EXIT_TROUBLE;
	int status = 0;
	for (int i = 0; i < count; i++)
		if (!code_found[i]) {
			std::fprintf(stderr, "%s: %.*s: not found\n", PROG, LINE_LENGTH, codes[i]);
			status = EXIT_NONE;
		}
	return status;
}

int write_list(std::int64_t t)
{
	list_make(list, static_cast<std::uint16_t>(t));
	output_whole(list, sizeof list);
	return output_close(PROG) ? 0 : 1;
}

int overlap(std::int64_t t)
{
	int n = find_overlaps(static_cast<std::uint16_t>(t), overlaps);
	for (int i = 0; i < n; i++) {
		char when[TIMESTAMP_SIZE];
		int k = overlaps[i].offset;
		output_check(std::printf("%d %s %d %d\n", static_cast<int>(overlaps[i].seed),
			latest(overlaps[i].seed, when), LINE_COUNT - std::abs(k), k) < 0);
	}
	if (!output_close(PROG))
		return EXIT_TROUBLE;
	return n > 0 ? 0 : EXIT_NONE;
}

}

int main(int argc, char **argv)
{
	list_init();
	bool has_base = false;
	int modes = 0;
	char mode = 0;
	const char *mode_arg = nullptr;
	int c;
	while ((c = getopt(argc, argv, "b:l:o:")) != -1) {
		switch (c) {
		case 'b':
			report_base = parse_time(optarg);
			has_base = true;
			break;
		case 'l':
		case 'o':
			mode = static_cast<char>(c);
			mode_arg = optarg;
			modes++;
			break;
		default:
			usage();
		}
	}
	argc -= optind;
	argv += optind;
	if (argc > 0)
		modes++;
	if (modes != 1 || (mode == 'l' && has_base))
		usage();
	std::int64_t t = mode_arg != nullptr ? parse_time(mode_arg) : 0;
	if (mode == 'l')
		return write_list(t);
	if (!has_base)
		report_base = std::time(nullptr);
	if (mode == 'o')
		return overlap(t);
	return search(argc, argv);
}
