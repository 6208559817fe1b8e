// The command line: whatever it holds, the parser returns; what it
// accepts fits its mode, and words that are no options are codes, in
// order.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "args.h"
#include "diag.h"

const char diag_program[] = "randlist-find";

namespace {

void require(bool ok)
{
	if (!ok)
		std::abort();
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
	// Words split at NUL bytes, as the system hands them over.
	std::vector<std::string> words;
	std::string text(reinterpret_cast<const char *>(data), size);
	for (std::size_t at = 0; at <= text.size() && words.size() < 32;) {
		std::size_t end = text.find('\0', at);
		end = end == std::string::npos ? text.size() : end;
		words.push_back(text.substr(at, end - at));
		at = end + 1;
	}
	std::vector<char *> argv;
	static char name[] = "randlist-find";
	argv.push_back(name);
	for (std::string &w : words)
		argv.push_back(&w[0]);
	argv.push_back(nullptr);
	args a;
	std::string why;
	args_status status = args_parse(static_cast<int>(words.size() + 1), argv.data(), &a, &why);
	if (status == ARGS_USAGE || status == ARGS_INVALID)
		require(!why.empty());
	if (status == ARGS_OK) {
		require(a.mode != MODE_INFO && (a.mode == MODE_SEARCH || a.sources.empty()));
		require(!a.has_threads || (a.threads >= 1 && a.threads <= ARGS_THREADS_MAX));
		// Each source is a word, or the rest of one after -f, in order.
		std::size_t last = 0;
		for (const read_source &s : a.sources) {
			std::size_t i = last + 1;
			while (i <= words.size() && !(s.arg >= argv[i] && s.arg <= argv[i] + words[i - 1].size()))
				i++;
			require(i <= words.size());
			last = i;
		}
	}
	bool plain = true;
	for (const std::string &w : words)
		plain &= w.empty() || w[0] != '-' || w == "-";
	if (plain) {
		require(status == ARGS_OK && a.mode == MODE_SEARCH && a.sources.size() == words.size());
		for (std::size_t i = 0; i < words.size(); i++)
			require(a.sources[i].arg == argv[i + 1] && a.sources[i].file == (words[i] == "-"));
	}
	return 0;
}
