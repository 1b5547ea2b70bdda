// startup_bench KAVELD [DEMO_DIR] [RUNS]: the time from starting the program to a drawn main
// menu. Runs `kaveld --keys menu.keys --dump menu.txt --dir COPY` in a fresh copy of the demo
// folder RUNS times (50 unless given): the key script is empty, so the program starts,
// reads the configuration, draws the main menu, finds the script used up when the menu
// waits for its first key, dumps the screen and ends (status 3). Each run's wall time is
// the whole life of the process. Prints the median and the slowest run and whether the
// median meets the goal of under 30 ms; the first run's dump must show the main menu.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr double goal_ms = 30;

// Runs the program once; its exit status, or -1 when it could not be run.
int run_once(const std::string& program, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 4) {
    std::fprintf(stderr, "usage: startup_bench KAVELD [DEMO_DIR] [RUNS]\n");
    return 2;
  }
  const std::string program = fs::absolute(argv[1]).string();
  const fs::path demo = argc > 2 ? fs::path(argv[2]) : fs::path(KAVELD_DEMO_DIR);
  const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 50;

  char scratch_name[] = "/tmp/kaveld-startup.XXXXXX";
  if (!::mkdtemp(scratch_name)) {
    std::perror("startup_bench: mkdtemp");
    return 1;
  }
  const fs::path scratch = scratch_name;
  const fs::path copy = scratch / "demo";
  fs::copy(demo, copy, fs::copy_options::recursive);
  const fs::path keys = scratch / "menu.keys";
  std::ofstream(keys) << "# nothing typed: the script is used up at the main menu\n";
  const fs::path dump = scratch / "menu.txt";
  const std::vector<std::string> args = {"--keys",      keys.string(), "--dump",
                                         dump.string(), "--dir",       copy.string()};

  std::vector<double> ms;
  for (int k = 0; k < runs; ++k) {
    const auto start = std::chrono::steady_clock::now();
    const int status = run_once(program, args);
    const auto end = std::chrono::steady_clock::now();
    if (status != 3) {
      std::fprintf(stderr, "startup_bench: %s ended with status %d, not 3\n", program.c_str(),
                   status);
      fs::remove_all(scratch);
      return 1;
    }
    if (k == 0) {
      std::ostringstream text;
      text << std::ifstream(dump).rdbuf();
      if (text.str().find("[  M a i n   M e n u  ]") == std::string::npos) {
        std::fprintf(stderr, "startup_bench: the screen dumped is not the main menu\n");
        fs::remove_all(scratch);
        return 1;
      }
    }
    ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
  }
  fs::remove_all(scratch);

  std::vector<double> sorted = ms;
  std::sort(sorted.begin(), sorted.end());
  const std::size_t n = sorted.size();
  const double median = n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
  std::printf("startup_bench: %d runs of kaveld from start to a drawn main menu (demo folder)\n",
              runs);
  std::printf("median %.2f ms, fastest %.2f ms, slowest %.2f ms\n", median, sorted.front(),
              sorted.back());
  std::printf("goal: the median under %.0f ms: %s\n", goal_ms, median < goal_ms ? "met" : "MISSED");
  return 0;
}
