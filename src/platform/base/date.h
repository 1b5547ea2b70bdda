// Calendar arithmetic on Julian day numbers (the representation of dates everywhere:
// DBF 'T' fields store them, index date keys are built from them). Day 0 is the empty date.
#pragma once

#include <cstdint>

namespace kaveld::platform {

struct CivilDate {
  int year = 0;
  int month = 0;  // 1..12
  int day = 0;    // 1..31
};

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
