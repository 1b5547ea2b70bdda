/*
 * Maps each value type to its one-letter code and its name in messages through two parallel
 * switches, which a new type must extend together.
 */
#include "platform/base/value.h"

namespace kaveld::platform {

char type_letter(ValueType type) {
  // No default label, so a compiler that warns about unhandled enumerators can point out a type
  // added later.
  switch (type) {
    case ValueType::character:
      return 'C';
    case ValueType::number:
      return 'N';
    case ValueType::date:
      return 'D';
    case ValueType::datetime:
      return 'T';
    case ValueType::logical:
      return 'L';
    case ValueType::memo:
      return 'M';
    case ValueType::nil:
      break;
  }
  return 'U';
}

const char* type_name(ValueType type) {
  switch (type) {
    case ValueType::character:
      return "character";
    case ValueType::number:
      return "number";
    case ValueType::date:
      return "date";
    case ValueType::datetime:
      return "date-time";
    case ValueType::logical:
      return "logical";
    case ValueType::memo:
      return "memo";
    case ValueType::nil:
      break;
  }
  return "nil";
}

}  // namespace kaveld::platform
