#include "platform/base/value.h"

namespace kaveld::platform {

char type_letter(ValueType type) {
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

}  // namespace kaveld::platform
