// Dates of the proleptic Gregorian calendar as day numbers, day 0 being
// 1970-01-01. Plain 32-bit arithmetic, no library calls: the day numbers
// of years -5,000,000 to 5,000,000 fit.
#ifndef CALENDAR_H
#define CALENDAR_H

#include <cstdint>

constexpr std::int32_t SECONDS_PER_DAY = 86400;

// The day number of year-month-day; month is 1 to 12, day 1 to 31.
std::int32_t calendar_days(std::int32_t year, int month, int day);

// The date of a day number.
void calendar_date(std::int32_t days, std::int32_t *year, int *month, int *day);

// Days in a month of a year: 28 to 31.
int calendar_month_length(std::int32_t year, int month);

#endif
