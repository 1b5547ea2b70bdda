/*
 * Converts between dates and day numbers, checking first: a nonexistent date gives 0, and numbers
 * below 1 give empty results.
 */
#include "platform/base/date.h"

#include <ctime>

namespace kaveld::platform {

bool valid_date(int year, int month, int day) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
  // The month must be checked first, as it indexes a table.
  return day <= month_length(month, is_leap_year(year));
}

std::int32_t julian_day(int year, int month, int day) {
  return valid_date(year, month, day) ? day_number(year, month, day) : 0;
}

CivilDate civil_date(std::int32_t jdn) {
  if (jdn <= 0) return {};
  long a = jdn + 32044;
  long b = (4 * a + 3) / 146097;
  long c = a - 146097 * b / 4;
  long d = (4 * c + 3) / 1461;
  long e = c - 1461 * d / 4;
  // Months count from March as 0, so the leap day ends the year. For 2451545, m is 10 and e 306: 1
  // January 2000.
  long m = (5 * e + 2) / 153;
  CivilDate out;
  out.day = static_cast<int>(e - (153 * m + 2) / 5 + 1);
  out.month = static_cast<int>(m + 3 - 12 * (m / 10));
  out.year = static_cast<int>(100 * b + d - 4800 + m / 10);
  return out;
}

int day_of_week(std::int32_t jdn) {
  if (jdn <= 0) return 0;
  return static_cast<int>((jdn + 1) % 7) + 1;
}

std::int32_t local_today() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local) == nullptr) return 0;
  return julian_day(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

}  // namespace kaveld::platform
