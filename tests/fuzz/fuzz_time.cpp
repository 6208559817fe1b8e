// Reading times: an accepted time lies within the years 0000 to 9999 UTC
// and formats back to the second it names, in UTC and in local time (in
// a zone whose first offset has seconds, and whose year 9999 ends in
// 10000); digits alone are that many seconds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "timestamp.h"

namespace {

constexpr std::int64_t TIME_MIN = -62167219200; // 0000-01-01T00:00:00Z
constexpr std::int64_t TIME_MAX = 253402300799; // 9999-12-31T23:59:59Z

void require(bool ok)
{
	if (!ok)
		std::abort();
}

}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
	setenv("TZ", "Europe/Berlin", 1);
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
	std::string s(reinterpret_cast<const char *>(data), size);
	s = s.substr(0, s.find('\0'));
	std::int64_t t;
	bool accepted = timestamp_parse(s.c_str(), &t);
	if (accepted) {
		require(t >= TIME_MIN && t <= TIME_MAX);
		char text[TIMESTAMP_SIZE];
		timestamp_format(t, text);
		std::int64_t back;
		require(timestamp_parse(text, &back) && back == t);
		timestamp_format_local(t, text);
		require(timestamp_parse(text, &back) && back == t);
	}
	if (!s.empty() && s.size() <= 15 && s.find_first_not_of("0123456789") == std::string::npos) {
		std::int64_t v = std::stoll(s);
		require(accepted == (v <= TIME_MAX) && (!accepted || t == v));
	}
	return 0;
}
