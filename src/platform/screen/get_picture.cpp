#include "platform/screen/get_picture.h"

#include "platform/base/text.h"

namespace kaveld::platform {

GetPicture GetPicture::parse(std::string_view picture) {
  GetPicture out;
  if (picture.empty() || picture[0] != '@') {
    out.mask.assign(picture);
    return out;
  }
  std::size_t blank = picture.find(' ');
  std::string_view functions =
      picture.substr(1, blank == std::string_view::npos ? std::string_view::npos : blank - 1);
  if (blank != std::string_view::npos) out.mask.assign(picture.substr(blank + 1));
  for (std::size_t i = 0; i < functions.size(); ++i) {
    switch (platform::upper(functions[i])) {
      case '!':
        out.upper = true;
        break;
      case 'A':
        out.letters_only = true;
        break;
      case 'K':
        out.clear_first = true;
        break;
      case 'R':
        out.literals_out = true;
        break;
      case 'S': {
        int n = 0;
        while (i + 1 < functions.size() && is_digit(functions[i + 1]) && n < 10000)
          n = n * 10 + (functions[++i] - '0');
        out.scroll = n;
        break;
      }
      default:
        break;
    }
  }
  return out;
}

bool editable_position(char mask, FieldKind kind) {
  switch (kind) {
    case FieldKind::number:
    case FieldKind::date:
      return mask == '9' || mask == '#';
    case FieldKind::logical:
      return true;
    case FieldKind::text:
      break;
  }
  switch (platform::upper(mask)) {
    case '9':
    case '#':
    case 'A':
    case 'N':
    case 'X':
    case '!':
    case 'L':
    case 'Y':
      return true;
    default:
      return false;
  }
}

char accept_typed(char mask, char typed, FieldKind kind, bool upper, bool letters_only) {
  const char up = platform::upper(typed);
  if (kind == FieldKind::logical) {
    if (platform::upper(mask) == 'Y') return up == 'Y' || up == 'N' ? up : 0;
    return up == 'T' || up == 'F' || up == 'Y' || up == 'N' ? up : 0;
  }
  if (kind == FieldKind::number) {
    if (is_digit(typed) || typed == '-' || typed == '+') return typed;
    return mask == '#' && typed == ' ' ? typed : 0;
  }
  if (kind == FieldKind::date) return is_digit(typed) ? typed : 0;
  if (letters_only && !is_letter(typed)) return 0;
  const char out = upper ? up : typed;
  switch (platform::upper(mask)) {
    case '9':
      return is_digit(typed) ? typed : 0;
    case '#':
      return is_digit(typed) || typed == ' ' || typed == '-' || typed == '+' ? typed : 0;
    case 'A':
      return is_letter(typed) ? out : 0;
    case 'N':
      return is_letter(typed) || is_digit(typed) ? out : 0;
    case '!':
      return up;
    case 'L':
      return up == 'T' || up == 'F' || up == 'Y' || up == 'N' ? up : 0;
    case 'Y':
      return up == 'Y' || up == 'N' ? up : 0;
    default:
      return out;
  }
}

}  // namespace kaveld::platform
