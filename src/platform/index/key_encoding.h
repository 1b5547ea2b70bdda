// Index keys as stored in a compound index: the bytes that sort (by unsigned byte
// comparison) in the order of the values they come from.
//
//   character  the text, blank-padded (or cut) to the tag's key length
//   numeric    an 8-byte IEEE double, big-endian, sign bit flipped for positives and all
//              bits flipped for negatives
//   date       as numeric, over the Julian day number (the empty date is day 0)
//   logical    one byte, 'T' or 'F'
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/value.h"

namespace kaveld::platform {

enum class KeyType : std::uint8_t { character, numeric, date, logical };

// The key type of a value, or false for a value that cannot be a key (memo, nil).
bool key_type_of(ValueType type, KeyType& out);
// The stored length of keys of the type (character keys: the tag's length).
int key_length_of(KeyType type, int character_length);

// Encodes `value` as a key of `type` and `length` into `out` (resized to length).
void encode_key(const Value& value, KeyType type, int length, std::string& out);
// The value a stored key stands for (character keys keep their padding).
Value decode_key(std::string_view key, KeyType type);

}  // namespace kaveld::platform
