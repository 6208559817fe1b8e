#include "zone.h"

#include <ctime>

#ifdef _WIN32
#include <windows.h>
#elif defined(__EMSCRIPTEN__)
#include <emscripten.h>

// The browser's zone: Date knows its rules for every year, in seconds
// (Berlin's +00:53:28 of 1890 too), where the page's C library, whose
// time_t is 32 bits, knows none past 2038 or before 1901.
EM_JS(int, zone_offset_browser, (double t), {
  return Math.round(-new Date(t * 1000).getTimezoneOffset() * 60);
});
#endif

namespace {

constexpr std::int64_t DAY = 86400;

#ifdef _WIN32
// Seconds from 1601-01-01, where FILETIME counts, to 1970-01-01.
constexpr std::int64_t FILETIME_EPOCH = 11644473600;
constexpr std::int64_t TICKS = 10000000; // FILETIME's per second

FILETIME filetime_of(std::int64_t t)
{
	auto ticks = static_cast<std::uint64_t>((t + FILETIME_EPOCH) * TICKS);
	return {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

std::int64_t seconds_of(const FILETIME &f)
{
	auto ticks = static_cast<std::int64_t>(static_cast<std::uint64_t>(f.dwHighDateTime) << 32 | f.dwLowDateTime);
	return ticks / TICKS - FILETIME_EPOCH;
}
#endif

}

int zone_offset(std::int64_t t)
{
#ifdef _WIN32
	// The system's zone through Win32, not the C runtime's reading of TZ,
	// by the rules of t's year: Windows keeps a zone's rules for the years
	// they changed, the first year's before them and the last's after.
	// Before 1601, where FILETIME begins, standard time.
	static DYNAMIC_TIME_ZONE_INFORMATION zone;
	static const bool known = GetDynamicTimeZoneInformation(&zone) != TIME_ZONE_ID_INVALID;
	FILETIME utc = filetime_of(t), local;
	SYSTEMTIME u, l;
	TIME_ZONE_INFORMATION year;
	if (!known)
		return 0;
	if (t < -FILETIME_EPOCH || !FileTimeToSystemTime(&utc, &u))
		return static_cast<int>(-(zone.Bias + zone.StandardBias) * 60);
	if (!GetTimeZoneInformationForYear(u.wYear, &zone, &year) ||
	    !SystemTimeToTzSpecificLocalTime(&year, &u, &l) || !SystemTimeToFileTime(&l, &local))
		return static_cast<int>(-(zone.Bias + zone.StandardBias) * 60);
	return static_cast<int>(seconds_of(local) - t);
#elif defined(__EMSCRIPTEN__)
	return zone_offset_browser(static_cast<double>(t));
#else
	// TZ as it is now: localtime_r need not look.
	tzset();
	auto tt = static_cast<std::time_t>(t);
	std::tm tm;
	if (localtime_r(&tt, &tm) == nullptr)
		return 0;
	return static_cast<int>(tm.tm_gmtoff);
#endif
}

int zone_instants(std::int64_t wall, std::int64_t out[2])
{
	// A clock change moves the offset for at least a day: the offsets a
	// day either side are the only ones wall can have been read with.
	int offsets[2] = {zone_offset(wall - DAY), zone_offset(wall + DAY)};
	int n = 0;
	for (int o : offsets) {
		std::int64_t t = wall - o;
		if (zone_offset(t) == o && (n == 0 || out[0] != t))
			out[n++] = t;
	}
	if (n == 2 && out[1] < out[0]) {
		std::int64_t t = out[0];
		out[0] = out[1];
		out[1] = t;
	}
	return n;
}
