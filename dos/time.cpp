// randlist's DOS layer: the calendar clock, from the DOS date and time,
// read as UTC.
#include <cstdint>
#include <ctime>

#include "calendar.h"

namespace {

// int 21h AH=2Ah, "get system date": CX year (1980 to 2099, 2107 on some
// versions), DH month, DL day. Packed as year << 16 | month << 8 | day.
std::uint32_t dos_date()
{
	unsigned ax = 0x2A00, cx, dx;
	asm volatile("int $0x21" : "+a"(ax), "=c"(cx), "=d"(dx) : : "cc");
	return (cx & 0xFFFF) << 16 | (dx & 0xFFFF);
}

// int 21h AH=2Ch, "get system time": CH hour, CL minute, DH second, DL
// hundredths. Packed as hour << 16 | minute << 8 | second.
std::uint32_t dos_time()
{
	unsigned ax = 0x2C00, cx, dx;
	asm volatile("int $0x21" : "+a"(ax), "=c"(cx), "=d"(dx) : : "cc");
	return (cx & 0xFFFF) << 8 | (dx >> 8 & 0xFF);
}

}

time_t time(time_t *t)
{
	// A time read between two equal dates belongs to that date, even if
	// midnight passed just before or after it.
	std::uint32_t date, clock;
	do {
		date = dos_date();
		clock = dos_time();
	} while (dos_date() != date);

	std::int32_t days = calendar_days(static_cast<std::int32_t>(date >> 16),
		static_cast<int>(date >> 8 & 0xFF), static_cast<int>(date & 0xFF));
	// Unsigned, so that seconds past 2038 wrap instead of overflowing;
	// the low 16 bits stay right either way.
	std::uint32_t secs = static_cast<std::uint32_t>(days) * SECONDS_PER_DAY +
		(clock >> 16) * 3600 + (clock >> 8 & 0xFF) * 60 + (clock & 0xFF);
	time_t now = static_cast<time_t>(secs);
	if (t != nullptr)
		*t = now;
	return now;
}
