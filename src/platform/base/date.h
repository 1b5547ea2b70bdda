// Calendar arithmetic on Julian day numbers (the representation of dates everywhere:
// DBF 'T' fields store them, index date keys are built from them). Day 0 is the empty date.
#pragma once

#include <cstdint>

#include "platform/base/check.h"

namespace kaveld::platform {

struct CivilDate {
  int year = 0;
  int month = 0;  // 1..12
  int day = 0;    // 1..31
};

constexpr bool is_leap_year(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

inline constexpr unsigned char month_lengths[13] = {0,  31, 28, 31, 30, 31, 30,
                                                    31, 31, 30, 31, 30, 31};

// The days of a month (1..12), February's of a leap year.
constexpr int month_length(int month, bool leap) {
  KAVELD_ASSERT(month >= 1 && month <= 12, "callers check the month first");
  return month_lengths[month] + (month == 2 && leap ? 1 : 0);
}

// The Julian day number of a proleptic Gregorian date the caller knows to exist, by
// Fliegel and Van Flandern's integer form: the one formula for day numbers. Inline for
// the table reader, which checks the digits of every date field its own way first.
constexpr std::int32_t day_number(int year, int month, int day) {
  KAVELD_ASSERT(day >= 1 && day <= month_length(month, is_leap_year(year)),
                "the caller checked that the date exists");
  const int a = (14 - month) / 12;
  const int y = year + 4800 - a;
  const int m = month + 12 * a - 3;
  return day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045;
}

// The Julian day number of a proleptic Gregorian date; 0 when the date does not exist.
std::int32_t julian_day(int year, int month, int day);
// The date of a Julian day number; all zero for 0 (the empty date).
CivilDate civil_date(std::int32_t jdn);
bool valid_date(int year, int month, int day);
// 1 = Sunday .. 7 = Saturday; 0 for the empty date.
int day_of_week(std::int32_t jdn);
// Today's day number by the system clock, in local time; 0 when the clock cannot be read.
std::int32_t local_today();

}  // namespace kaveld::platform
