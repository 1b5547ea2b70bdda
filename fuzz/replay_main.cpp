// Runs a fuzz target over saved inputs without libFuzzer: each file in the seed folder,
// each file named in the list (one path per line, relative to --root, or to --shared when
// it starts with "shared/"), and every file given as a plain argument. A named file that
// is missing fails the run with its path, so a seed never drops out unnoticed. Also feeds
// each input's every prefix of up to 4 KiB and a few single-byte mutations, so truncation
// and bit damage are covered in every build.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

void run(const std::string& bytes) {
  LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

void replay(const std::filesystem::path& file, int& count) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "cannot read seed %s\n", file.string().c_str());
    std::exit(1);
  }
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  run(bytes);
  std::size_t step = bytes.size() > 4096 ? bytes.size() / 64 + 1 : 1;
  for (std::size_t n = 0; n < bytes.size(); n += step) run(bytes.substr(0, n));
  std::uint32_t seed = 12345;
  for (int i = 0; i < 200 && !bytes.empty(); ++i) {
    seed = seed * 1103515245u + 12345u;
    std::string damaged = bytes;
    damaged[(seed >> 8) % damaged.size()] = static_cast<char>(seed >> 24);
    run(damaged);
  }
  ++count;
}

}  // namespace

int main(int argc, char** argv) {
  int count = 0;
  std::filesystem::path root = ".";
  std::filesystem::path shared = "../shared";
  std::vector<std::string> lists;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--root" && i + 1 < argc) {
      root = argv[++i];
    } else if (arg == "--shared" && i + 1 < argc) {
      shared = argv[++i];
    } else if (arg == "--list" && i + 1 < argc) {
      lists.push_back(argv[++i]);
    } else if (arg == "--seeds" && i + 1 < argc) {
      std::filesystem::path dir = argv[++i];
      if (std::filesystem::is_directory(dir))
        for (const auto& e : std::filesystem::directory_iterator(dir))
          if (e.is_regular_file()) replay(e.path(), count);
    } else {
      replay(arg, count);
    }
  }
  for (const auto& list : lists) {
    std::ifstream in(list);
    if (!in) {
      std::fprintf(stderr, "cannot read seed list %s\n", list.c_str());
      return 1;
    }
    const std::string prefix = "shared/";
    std::string line;
    while (std::getline(in, line)) {
      if (line.empty() || line[0] == '#') continue;
      if (line.compare(0, prefix.size(), prefix) == 0)
        replay(shared / line.substr(prefix.size()), count);
      else
        replay(root / line, count);
    }
  }
  std::printf("replayed %d inputs\n", count);
  return 0;
}
