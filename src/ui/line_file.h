// The text file behind the viewer, read in small blocks at any position: a line forwards
// from its start, and the start of the line before any position, so that the viewer can
// move through a file of any size holding only the lines it shows.
//
// Lines: a line ends at a carriage return (13) and the byte after the carriage return
// (normally a line feed) is skipped, whatever it is; the next line starts after it. The
// last line is the one that has no carriage return: the bytes after the last line end, or
// nothing when the file ends with a line end (an empty last line). The first line starts
// at 0, every other one two bytes after a carriage return that ends a line.
//
// Moving back is the exact inverse of reading on, so moving up shows the lines that moving
// down showed, whatever bytes the file holds (line feeds without a carriage return belong
// to the text of their line; so does a carriage return that is the skipped byte after a
// line end). In a run of carriage returns the first ends a line, the next is skipped, and
// so on; telling which one a run's last is needs the run's start, so moving back over a
// long run reads it once.
//
// Read errors are not reported: a read that gives nothing is the end of the file.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kaveld::ui {

class LineFile {
 public:
  // The most bytes of a line's text kept; a longer line is shown up to there.
  static constexpr std::size_t text_limit = 65535;

  LineFile() = default;
  LineFile(const LineFile&) = delete;
  LineFile& operator=(const LineFile&) = delete;
  ~LineFile();

  // Opens the file read-only; false (errno set) when it cannot be opened or is no regular
  // file.
  bool open(const std::filesystem::path& path);
  void close();
  bool is_open() const { return fd_ >= 0; }

  // The file's size now.
  std::int64_t size() const;

  struct Line {
    // The bytes of the line up to its carriage return, cut before the first byte of
    // value 0 (reading stops there as the table layer's text read does) and at
    // text_limit bytes.
    std::string text;
    std::int64_t next = 0;  // where the next line starts (the end of the file after the last)
    bool last = false;      // no carriage return ended it: the read reached the end of the file
  };
  // The line starting at `start` (a line's start, or the end of the file or beyond it,
  // where the line is empty and the last).
  Line read_line(std::int64_t start);

  // The start of the last line that starts before `pos` (0 when none does). For the start
  // of a line that is the line before it; for the end of the file the last line holding
  // text (a file ending with a line end ends in an empty line, which starts at the end).
  // `pos_starts_line` says that `pos` is a line's start, which lets a move back through a
  // run of carriage returns go a line at a time without reading the run.
  std::int64_t line_start_before(std::int64_t pos, bool pos_starts_line);

 private:
  static constexpr std::int64_t block_size = 16384;
  struct Block {
    std::int64_t start = -1;
    std::vector<char> bytes;  // fewer than block_size at the end of the file
  };
  // The block holding `pos` (empty at or past the end of the file).
  const Block& block_at(std::int64_t pos);
  // The byte at `pos`, or -1 outside the file.
  int byte_at(std::int64_t pos);
  // The last carriage return at or before `pos`, or -1.
  std::int64_t last_cr_at_or_before(std::int64_t pos);
  // The first of the run of carriage returns that ends at `cr`.
  std::int64_t cr_run_start(std::int64_t cr);

  int fd_ = -1;
  std::array<Block, 2> blocks_;
  std::size_t next_victim_ = 0;
};

}  // namespace kaveld::ui
