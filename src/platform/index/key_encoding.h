// Index keys as stored in a compound index: the bytes that sort (by unsigned byte
// comparison) in the order of the values they come from.
//
//   character  the text, blank-padded (or cut) to the tag's key length
//   numeric    8 bytes: the IEEE double big-endian, the sign bit flipped for positives and
//              all 64 bits flipped for negatives (minus zero is stored as zero)
//   date       as numeric, over the Julian day number (the empty date is day 0)
//   date-time  as numeric, over the Julian day number plus the time as a fraction of the
//              day (the empty date-time is 0)
//   logical    one byte, 'T' or 'F'
//   integer    4 bytes: a 32-bit integer big-endian with the sign bit flipped (the keys
//              of integer fields in tables of the later format; read, never written)
//
// Nullable keys (read, never written) carry one more byte in front: 0x80 for a value,
// 0x00 for the null value, which sorts first.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/value.h"

namespace kaveld::platform {

enum class KeyType : std::uint8_t { character, numeric, date, logical, integer, datetime };

// The key type of a value, or false for a value that cannot be a key (memo, nil).
// Numbers give numeric keys: integer keys come only from integer fields.
bool key_type_of(ValueType type, KeyType& out);
// The stored length of keys of the type (character keys: the tag's length).
int key_length_of(KeyType type, int character_length);

// Encodes `value` as a key of `type` and `length` into `out` (resized to length). A value
// whose type does not fit the key type encodes as the empty value of the key type.
void encode_key(const Value& value, KeyType type, int length, std::string& out);
// The value a stored key stands for (character keys keep their padding).
Value decode_key(std::string_view key, KeyType type);

// The same for nullable keys: `length` and `key` include the marker byte; a nil value
// is the null key, and the null key decodes as nil.
void encode_nullable_key(const Value& value, KeyType type, int length, std::string& out);
Value decode_nullable_key(std::string_view key, KeyType type);

}  // namespace kaveld::platform
