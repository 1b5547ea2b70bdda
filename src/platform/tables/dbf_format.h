// The .DBF table layout: constants shared by the reader (dbf_table.cpp), the writer
// (create_table.cpp) and the memo files. All integers are little-endian.
//
// Table header, 32 bytes:
//   OFFSET SIZE MEANING
//   0      1    version byte (an enumeration, see below)
//   1      3    last update: year, month, day (year byte: >= 100 is 1900+, < 80 is 2000+)
//   4      4    record count, deleted records included
//   8      2    header length = offset of record 1
//   10     2    record length, deletion flag included
//   12     16   reserved (dBASE IV transaction and encryption flags, multi-user area)
//   28     1    table flags: 0x01 structural index, 0x02 memo (Visual FoxPro), 0x04 database
//   29     1    code page mark
//   30     2    reserved
// Field descriptors, 32 bytes each from offset 32, ended by 0x0D (a table passed through
// a line-ending conversion has 0x0A there; accepted with a warning):
//   0      11   name, NUL-padded; anything after the first NUL is ignored (some writers
//               fill all 11 bytes and leave the NUL out)
//   11     1    type letter
//   12     4    displacement in the record (FoxPro only; dBASE III keeps garbage there)
//   16     1    width
//   17     1    decimals; for C fields the high byte of the width
//   18     1    Visual FoxPro field flags (0x01 hidden system field)
// Visual FoxPro tables keep 263 more bytes (the database backlink) before the records.
// Records: a deletion flag (' ' live, '*' deleted) and the fields, packed; then 0x1A.
//
// Distrusted on reading: the displacement (offsets are summed from the widths), the date
// (informative only), the record count (never more records than the file holds), the
// header length (must hold the descriptors and lie inside the file).
#pragma once

#include <cstddef>
#include <cstdint>

namespace kaveld::platform::dbf {

constexpr int header_size = 32;
constexpr int descriptor_size = 32;
constexpr int backlink_size = 263;
constexpr int max_name_length = 10;  // as this program writes them
constexpr std::size_t name_bytes = 11;

constexpr int off_version = 0;
constexpr int off_update = 1;
constexpr int off_count = 4;
constexpr int off_header_length = 8;
constexpr int off_record_length = 10;
constexpr int off_flags = 28;
constexpr int off_code_page = 29;

constexpr int fd_name = 0;
constexpr int fd_type = 11;
constexpr int fd_displacement = 12;
constexpr int fd_width = 16;
constexpr int fd_decimals = 17;
constexpr int fd_flags = 18;

constexpr unsigned char terminator = 0x0D;
constexpr unsigned char converted_terminator = 0x0A;
constexpr unsigned char end_of_file = 0x1A;
constexpr unsigned char live_flag = ' ';
constexpr unsigned char deleted_flag = '*';

constexpr std::uint8_t flag_structural_index = 0x01;

constexpr std::uint8_t version_dbase3 = 0x03;
constexpr std::uint8_t version_dbase4 = 0x04;
constexpr std::uint8_t version_dbase5 = 0x05;
constexpr std::uint8_t version_dbase3_memo = 0x83;
constexpr std::uint8_t version_dbase4_memo = 0x8B;
constexpr std::uint8_t version_dbase7 = 0x8C;
constexpr std::uint8_t version_foxpro_memo = 0xF5;
constexpr std::uint8_t version_foxbase = 0xFB;
constexpr std::uint8_t version_vfp = 0x30;
constexpr std::uint8_t version_vfp_autoinc = 0x31;
constexpr std::uint8_t version_vfp_varchar = 0x32;

inline bool is_visual_foxpro(std::uint8_t version) {
  return version == version_vfp || version == version_vfp_autoinc || version == version_vfp_varchar;
}

}  // namespace kaveld::platform::dbf
