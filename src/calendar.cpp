#include "calendar.h"

// Both directions count in eras of 400 years (146,097 days), the period
// of the calendar, with each year starting on 1 March so that the leap
// day is the last day of its year.
namespace {
constexpr std::int32_t ERA_DAYS = 146097;
constexpr std::int32_t EPOCH_SHIFT = 719468; // 0000-03-01 to 1970-01-01
}

std::int32_t calendar_days(std::int32_t year, int month, int day)
{
	year -= month <= 2;
	std::int32_t era = (year >= 0 ? year : year - 399) / 400;
	std::int32_t yoe = year - era * 400;
	std::int32_t doy = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
	std::int32_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
	return era * ERA_DAYS + doe - EPOCH_SHIFT;
}

void calendar_date(std::int32_t days, std::int32_t *year, int *month, int *day)
{
	days += EPOCH_SHIFT;
	std::int32_t era = (days >= 0 ? days : days - (ERA_DAYS - 1)) / ERA_DAYS;
	std::int32_t doe = days - era * ERA_DAYS;
	std::int32_t yoe = (doe - doe / 1460 + doe / 36524 - doe / (ERA_DAYS - 1)) / 365;
	std::int32_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
	int mp = static_cast<int>((5 * doy + 2) / 153);
	*day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
	*month = mp < 10 ? mp + 3 : mp - 9;
	*year = yoe + era * 400 + (*month <= 2);
}

int calendar_month_length(std::int32_t year, int month)
{
	if (month == 2) {
		bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
		return leap ? 29 : 28;
	}
	return month == 4 || month == 6 || month == 9 || month == 11 ? 30 : 31;
}
