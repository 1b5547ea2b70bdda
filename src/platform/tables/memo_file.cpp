/*
 * Reads and appends memo texts in three block layouts on top of a TableFile. The constructor
 * settles the block size, on which all later offsets rest. read turns a block number into a byte
 * offset, then either scans for an end mark (dBASE III) or takes a stored length (the other two).
 * append builds the whole memo in memory, writes it after the file's last block and then updates
 * the header. Both share size_, a remembered file size that read refreshes only when a request
 * reaches past it and append refreshes every time.
 */
#include "platform/tables/memo_file.h"

#include <algorithm>
#include <cstring>

#include "platform/base/bytes.h"
#include "platform/base/file_error.h"

namespace kaveld::platform {

namespace {

constexpr std::uint32_t header_bytes = 512;
constexpr std::uint32_t dbase3_block = 512;
constexpr std::uint32_t foxpro_default_block = 64;
constexpr unsigned char dbase4_mark[4] = {0xFF, 0xFF, 0x08, 0x00};
constexpr unsigned char memo_end = 0x1A;
constexpr std::uint32_t foxpro_text_type = 1;

std::string block_text(std::uint32_t block) {
  return "memo block " + std::to_string(block);
}

// Rounds up: 513 bytes in blocks of 512 give (513 + 511) / 512 = 2, and 0 bytes give 0. The block
// size must not be 0, which the constructor ensures.
std::uint64_t blocks_for(std::uint64_t bytes, std::uint32_t block_size) {
  return (bytes + block_size - 1) / block_size;
}

}  // namespace

MemoFile::MemoFile(std::unique_ptr<TableFile> file, MemoKind kind)
    : file_(std::move(file)), kind_(kind) {
  size_ = file_->size();
  // 22 bytes reach the furthest field used, the dBASE IV block size at offset 20. Each kind asks
  // only for the bytes its own fields need.
  unsigned char head[22] = {};
  std::size_t got = file_->read_at(0, head, sizeof head);
  switch (kind_) {
    case MemoKind::dbase3:
      if (got < 4) throw TableError(path(), "memo file is shorter than its header");
      block_size_ = dbase3_block;
      break;
    case MemoKind::dbase4:
      if (got < 22) throw TableError(path(), "memo file is shorter than its header");
      block_size_ = bytes::get_le16(head + 20);
      if (block_size_ == 0) block_size_ = dbase3_block;
      // A smaller block could not hold the 8 bytes of mark and length that start a memo.
      if (block_size_ < 8)
        throw TableError(path(), "memo file names an impossible block size of " +
                                     std::to_string(block_size_) + " bytes");
      break;
    case MemoKind::foxpro:
      if (got < 8) throw TableError(path(), "memo file is shorter than its header");
      block_size_ = bytes::get_be16(head + 6);
      if (block_size_ == 0)
        throw TableError(path(), "memo file names an impossible block size of 0 bytes");
      break;
  }
}

// For FoxPro the 512-byte header is rounded up to whole blocks: blocks of 64 give 8, blocks of
// 1024 give 1.
std::uint32_t MemoFile::first_block() const {
  if (kind_ == MemoKind::foxpro) return (header_bytes + block_size_ - 1) / block_size_;
  return 1;
}

// Asks the file again only when `needed` lies past the remembered size. A file that shrank goes
// unnoticed here, so read and read_counted also check how many bytes they got.
std::uint64_t MemoFile::current_size(std::uint64_t needed) {
  // Another process may have added memos since this one looked.
  if (needed > size_) size_ = file_->size();
  return size_;
}

void MemoFile::read(std::uint32_t block, std::string& out) {
  out.clear();
  if (block == 0) return;
  if (block < first_block())
    throw TableError(path(), block_text(block) + " lies inside the memo file's header");
  // Widened before multiplying, as block 8388608 of 512 bytes starts at 4 GiB, which 32 bits
  // cannot hold.
  const std::uint64_t at = std::uint64_t{block} * block_size_;
  if (kind_ == MemoKind::dbase3) {
    if (at >= current_size(at + 1))
      throw TableError(path(), block_text(block) + " is past the end of the memo file");
    read_dbase3(at, out);
    return;
  }
  unsigned char head[8];
  if (at + 8 > current_size(at + 8) || file_->read_at(at, head, 8) != 8)
    throw TableError(path(), block_text(block) + " is past the end of the memo file");
  std::uint64_t length;
  if (kind_ == MemoKind::dbase4) {
    if (std::memcmp(head, dbase4_mark, 4) != 0)
      throw TableError(path(), block_text(block) + " does not start a memo");
    length = bytes::get_le32(head + 4);
    // The stored length counts its own 8 bytes, so 13 means 5 bytes of text and 8 an empty memo.
    // Anything less would wrap round in the subtraction below.
    if (length < 8)
      throw TableError(path(), block_text(block) + " gives an impossible memo length of " +
                                   std::to_string(length));
    length -= 8;
  } else {
    // Here the length counts the text alone, so nothing is taken off.
    length = bytes::get_be32(head + 4);
  }
  read_counted(at + 8, length, block, out);
}

// This layout stores no length, so the text is gathered in chunks, across block borders, until the
// first end mark or the end of the file.
void MemoFile::read_dbase3(std::uint64_t at, std::string& out) {
  char chunk[4096];
  for (;;) {
    std::size_t got = file_->read_at(at, chunk, sizeof chunk);
    if (got == 0) return;
    const void* end = std::memchr(chunk, memo_end, got);
    if (end) {
      out.append(chunk, static_cast<const char*>(end) - chunk);
      return;
    }
    out.append(chunk, got);
    at += got;
  }
}

void MemoFile::read_counted(std::uint64_t at, std::uint64_t length, std::uint32_t block,
                            std::string& out) {
  // Checked before the resize, so a damaged length cannot ask for gigabytes of memory the file has
  // no bytes for.
  if (at + length > current_size(at + length))
    throw TableError(path(), "the memo at " + block_text(block) + " (" + std::to_string(length) +
                                 " bytes) runs past the end of the memo file");
  out.resize(length);
  if (file_->read_at(at, out.data(), length) != length)
    throw TableError(path(),
                     "the memo at " + block_text(block) + " runs past the end of the memo file");
}

std::uint32_t MemoFile::append(std::string_view text) {
  // The new memo goes after everything the file holds, whatever its header says: a "next
  // free" below that would overwrite memos, one above it would leave a hole.
  const bool big_endian = kind_ == MemoKind::foxpro;
  size_ = file_->size();
  // A file of 1000 bytes with blocks of 512 gives block 2, past the partly filled block 1.
  std::uint64_t next = std::max<std::uint64_t>(first_block(), blocks_for(size_, block_size_));

  std::string data;
  switch (kind_) {
    case MemoKind::dbase3:
      data.assign(text);
      data.append(2, static_cast<char>(memo_end));
      break;
    case MemoKind::dbase4: {
      data.assign(reinterpret_cast<const char*>(dbase4_mark), 4);
      unsigned char length[4];
      // Counts the 8 bytes before the text, which read takes off again.
      bytes::put_le32(length, static_cast<std::uint32_t>(text.size() + 8));
      data.append(reinterpret_cast<char*>(length), 4);
      data.append(text);
      break;
    }
    case MemoKind::foxpro: {
      unsigned char head8[8];
      bytes::put_be32(head8, foxpro_text_type);
      bytes::put_be32(head8 + 4, static_cast<std::uint32_t>(text.size()));
      data.assign(reinterpret_cast<char*>(head8), 8);
      data.append(text);
      break;
    }
  }
  const std::uint64_t used = blocks_for(data.size(), block_size_);
  // Block numbers are stored in 32 bits. Refusing here, before the first write, leaves the file as
  // it was.
  if (next + used > 0xFFFFFFFFu) throw TableError(path(), "memo file is full");
  // Padding to whole blocks keeps the next memo on a block border: 100 bytes of FoxPro text make
  // 108 with the head, so two blocks of 64, or 128 bytes.
  data.resize(used * block_size_, '\0');
  file_->write_at(next * block_size_, data.data(), data.size());

  unsigned char new_next[4];
  if (big_endian)
    bytes::put_be32(new_next, static_cast<std::uint32_t>(next + used));
  else
    bytes::put_le32(new_next, static_cast<std::uint32_t>(next + used));
  // Written after the memo, so the header does not count blocks whose write threw. Only these four
  // bytes change; the rest of the header stays.
  file_->write_at(0, new_next, 4);
  size_ = std::max(size_, (next + used) * block_size_);
  return static_cast<std::uint32_t>(next);
}

std::string MemoFile::empty_file(MemoKind kind) {
  std::string bytes(header_bytes, '\0');
  auto* p = reinterpret_cast<unsigned char*>(bytes.data());
  switch (kind) {
    case MemoKind::dbase3:
      bytes::put_le32(p, 1);
      p[16] = 0x03;
      break;
    case MemoKind::dbase4:
      bytes::put_le32(p, 1);
      bytes::put_le16(p + 20, dbase3_block);
      break;
    case MemoKind::foxpro:
      // 512 / 64 = 8, the same block that first_block gives for this size.
      bytes::put_be32(p, header_bytes / foxpro_default_block);
      bytes::put_be16(p + 6, foxpro_default_block);
      break;
  }
  return bytes;
}

}  // namespace kaveld::platform
