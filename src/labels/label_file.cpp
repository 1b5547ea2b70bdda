/*
 * Turns label files into layouts and back. A read loads the bytes with read_all and hands them to
 * parse_lbl, which checks size and dimensions before it touches the caller's layout. A write reads
 * the existing file first, lays the dimensions and lines over its bytes in overlay_lbl and passes
 * the result to replace; a new file takes the same last step with the bytes of new_lbl. Problems
 * with reading, checking and replacing come back as a LabelFileResult. The remaining functions
 * check typed names and find files in a folder without regard to letter case.
 */
#include "labels/label_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/base/file_replacement.h"

namespace kaveld::labels {

namespace {

namespace fs = std::filesystem;

// A save's temporary file: hidden, beside the label file.
const platform::TemporaryNaming save_naming{".kaveld-lbl-", ".tmp"};

// A label file is small: anything far larger is not one, and is not read whole.
constexpr std::size_t largest_file = 64 * 1024;

LabelFileResult failed(const std::string& shown, const std::string& problem) {
  return {platform::Status::failure(shown, problem)};
}

LabelFileResult missing_file(const std::string& shown) {
  LabelFileResult result{platform::Status::failure(shown, "no such label file")};
  result.missing = true;
  return result;
}

// The whole file, read through a descriptor opened for reading only; false with the
// problem when it cannot be read.
bool read_all(const fs::path& file, std::string& bytes, std::string& problem, bool& missing) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // Only ENOENT counts as missing; a file that is there but may not be opened is an ordinary
    // failure.
    missing = errno == ENOENT;
    problem = std::strerror(errno);
    return false;
  }
  bytes.clear();
  char buffer[8192];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      problem = std::strerror(errno);
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
    // Checked after each chunk, so a huge file costs at most 8 KB beyond the limit; exactly 65536
    // bytes still pass.
    if (bytes.size() > largest_file) {
      problem = "too large to be a label file";
      ::close(fd);
      return false;
    }
  }
  ::close(fd);
  return true;
}

// Sets the first byte of each pair, at 61, 63 ... 71, to the number itself: 35 becomes one byte of
// value 35, not two digits. The second bytes are left alone, and the caller must supply at least
// 72 bytes.
void put_dimensions(std::string& bytes, const Dimensions& dims) {
  const int values[] = {dims.height,     dims.width,      dims.margin,
                        dims.lines_betw, dims.space_betw, dims.across};
  std::size_t at = dimensions_offset;
  for (const int v : values) {
    bytes[at] = static_cast<char>(static_cast<unsigned char>(v));
    at += 2;
  }
}

LabelFileResult replace(const fs::path& file, const std::string& bytes) {
  try {
    platform::FileReplacement out(
        file, [](const std::string&) { return save_naming; }, false);
    out.write(bytes);
    out.commit();
  } catch (const platform::ReplaceError& e) {
    return failed(e.file(), e.problem());
  }
  return {};
}

// Looks at the link itself, so a symbolic link whose target is gone still counts as a file and
// mklabel does not replace it.
bool file_exists(const fs::path& file) {
  std::error_code ignored;
  return fs::exists(fs::symlink_status(file, ignored));
}

}  // namespace

LabelFileResult parse_lbl(std::string_view bytes, const std::string& shown, LabelLayout& layout) {
  // size_needed(1) is 73 + 60 = 133 bytes, which also covers the last dimension at offset 71, so
  // the loop below stays inside the bytes.
  if (bytes.size() < size_needed(1))
    return failed(shown, "not a label file (" + std::to_string(bytes.size()) + " bytes)");
  Dimensions dims;
  int* const fields[] = {&dims.height,     &dims.width,      &dims.margin,
                         &dims.lines_betw, &dims.space_betw, &dims.across};
  std::size_t at = dimensions_offset;
  for (int* f : fields) {
    *f = static_cast<unsigned char>(bytes[at]);
    at += 2;
  }
  // This must come before the height is used: the height sets the size needed and the end of the
  // line loop, and LabelLayout::line does not check its index.
  if (const std::string problem = dimensions_problem(dims); !problem.empty())
    return failed(shown, "not a label file: " + problem);
  if (bytes.size() < size_needed(dims.height))
    return failed(shown, "too short for its " + std::to_string(dims.height) + " lines (" +
                             std::to_string(bytes.size()) + " bytes, " +
                             std::to_string(size_needed(dims.height)) + " needed)");
  LabelLayout read;
  read.dims = dims;
  for (int k = 1; k <= dims.height; ++k) {
    std::string line(bytes.substr(line_offset(k), line_length));
    // Bytes no program wrote (a zero where a blank belongs) read as blanks.
    std::replace(line.begin(), line.end(), '\0', ' ');
    read.line(k) = std::move(line);
  }
  layout = std::move(read);
  return {};
}

LabelFileResult read_lbl(const fs::path& file, LabelLayout& layout) {
  const std::string shown = file.string();
  std::string bytes, problem;
  bool missing = false;
  if (!read_all(file, bytes, problem, missing))
    return missing ? missing_file(shown) : failed(shown, problem);
  return parse_lbl(bytes, shown, layout);
}

std::string overlay_lbl(std::string old, const LabelLayout& layout) {
  const Dimensions& dims = layout.dims;
  const std::size_t needed = std::max(size_needed(dims.height), dimensions_offset + 12);
  // The bytes only grow. Five lines need 373 bytes, so a file of 1034 keeps its length and its
  // tail; 17 lines need 1093, so the same file is extended.
  if (old.size() < needed) old.resize(needed, ' ');
  put_dimensions(old, dims);
  for (int k = 1; k <= dims.height; ++k) {
    // Cut or padded to exactly 60 characters, so that replacing 60 bytes does not shift the lines
    // behind it.
    std::string line = layout.line(k).substr(0, line_length);
    line.resize(line_length, ' ');
    old.replace(line_offset(k), line_length, line);
  }
  return old;
}

LabelFileResult write_lbl(const fs::path& file, const LabelLayout& layout) {
  const std::string shown = file.string();
  if (const std::string problem = dimensions_problem(layout.dims); !problem.empty())
    return failed(shown, "cannot hold " + problem);
  std::string old, problem;
  bool missing = false;
  if (!read_all(file, old, problem, missing))
    return missing ? missing_file(shown) : failed(shown, problem);
  return replace(file, overlay_lbl(std::move(old), layout));
}

std::string new_lbl(const Dimensions& dims) {
  std::string bytes(new_file_size, ' ');
  // The second byte of each pair must be 0, and the fill has just made it a blank.
  for (std::size_t at = dimensions_offset; at < dimensions_offset + 12; at += 2) bytes[at + 1] = 0;
  put_dimensions(bytes, dims);
  return bytes;
}

LabelFileResult mklabel(const fs::path& file, const LabelLayout& layout) {
  // Ok here says that a file of that name is there, not that it holds these dimensions.
  if (file_exists(file)) return {};
  return replace(file, new_lbl(layout.dims));
}

std::vector<std::string> label_files(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  // A folder that cannot be read, or a step that fails, ends the loop with the names found so far.
  // The entry's own check has a separate error code, so one bad entry does not end the listing.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    std::string ext = it->path().extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    std::error_code ignored;
    if (ext == ".lbl" && it->is_regular_file(ignored))
      names.push_back(it->path().filename().string());
  }
  // Directory order is unspecified; the sort is by byte, so "B.lbl" comes before "a.lbl".
  std::sort(names.begin(), names.end());
  return names;
}

bool plain_file_name(std::string_view name) {
  return !name.empty() && name.find_first_of("/\\") == std::string_view::npos &&
         name.find("..") == std::string_view::npos;
}

// An exact match wins. Otherwise the first match in directory order is taken, so with "A.LBL" and
// "a.lbl" present, "A.lbl" may give either.
std::string existing_spelling(const std::string& name) {
  if (file_exists(name)) return name;
  const auto upper = [](std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
    return s;
  };
  const std::string wanted = upper(name);
  std::error_code error;
  for (fs::directory_iterator it(".", error), end; !error && it != end; it.increment(error)) {
    const std::string found = it->path().filename().string();
    if (upper(found) == wanted) return found;
  }
  return name;
}

}  // namespace kaveld::labels
