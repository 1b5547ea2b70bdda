// Decimal digits of a double, rounded as the system rounds: half away from zero, worked on
// the shortest decimal text that reads back as the double (so 1.005 is "1.005" and rounds
// to 1.01, where the binary value alone would round down). Behind every number text
// (number_text.h), the picture formatter and the number fields of forms; nothing here
// reads the locale.
#pragma once

#include <string>

namespace kaveld::platform {

struct NumberDigits {
  bool negative = false;  // below zero and not all zeros once rounded
  std::string whole;      // at least one digit ("0" below one)
  std::string fraction;   // exactly the decimals asked for
};

// The shortest decimal text of a finite, non-negative magnitude, split at the point.
void split_shortest(double magnitude, std::string& whole, std::string& fraction);

// Adds one in the last place of a string of decimal digits; true when it carries out.
bool add_one(std::string& digits);

// n rounded to `decimals` (>= 0) places; false when n is not finite.
bool round_digits(double n, int decimals, NumberDigits& out);

}  // namespace kaveld::platform
