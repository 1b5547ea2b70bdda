/*
 * Connects the definition format to the disk. Saving checks the definition, then builds and writes
 * its text; loading checks the size, reads the bytes and then parses them. Either way a problem
 * found by the format comes back as a status that carries the path.
 */
#include "definitions/definition_file.h"

#include <filesystem>
#include <system_error>

#include "definitions/definition_format.h"
#include "platform/files/files.h"

namespace kaveld::definitions {

namespace {

platform::Status refused(std::string_view path, std::string problem) {
  return platform::Status::failure(std::string(path), std::move(problem));
}

}  // namespace

platform::Status write_definition(std::string_view path, const engine::ReportDefinition& state) {
  // The check comes before the write, so a refused definition leaves an existing file as it is.
  if (const std::string problem = definition_problem(state); !problem.empty())
    return refused(path, "cannot be saved: " + problem);
  if (platform::FileResult r = platform::memowrit(path, definition_content(state)); !r) return r;
  return {};
}

platform::Status read_definition(std::string_view path, engine::ReportDefinition& state) {
  // A file far larger than any definition is refused before it is read into memory.
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(platform::resolve_name(path), error);
  // A failed size query is passed over here, because memoread then reports the unreadable file.
  // The extra byte allows for the end mark 0x1A that load_definition removes.
  if (!error && size > content_limit + 1)
    return refused(path, "not a report definition: it is " + std::to_string(size) +
                             " bytes long, more than a definition can be (" +
                             std::to_string(content_limit) + ")");
  std::string content;
  if (platform::FileResult r = platform::memoread(path, content); !r) return r;
  if (const std::string problem = load_definition(content, state); !problem.empty())
    return refused(path, "not a report definition: " + problem);
  return {};
}

}  // namespace kaveld::definitions
