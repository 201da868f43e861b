// The encoder job's cost: the same clips converted by running the encoder
// directly and through TPipeConvert, one pair per clip, the two sides run
// back to back in alternating order, over several rounds. Each pair must do
// the same work: both succeed and write byte-identical files. Prints the
// min/median/max of the pairs' wall-time ratios, the encoder's CPU on both
// sides, and this process's CPU during the jobs against the encoder's own.
//
// Usage: mevane_convert_bench [clips] [seconds per clip] [rounds] [encoder]

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/spread.h"
#include "engine/cmdline.h"
#include "engine/pipeconvert.h"

using namespace mevane;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Handed to posix_spawnp so that the encoder runs with this process's environment.
extern char** environ;

using mevane::bench::Spread;
using mevane::bench::TSpread;

namespace {

struct Times {
  double wall = 0;      // seconds
  double ownCpu = 0;    // this process, user + system
  double childCpu = 0;  // reaped children, user + system
};

double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

// Measures a piece of work by wall clock and by the CPU of us and our children.
template <typename Work>
Times Measure(Work work) {
  rusage self0, child0, self1, child1;
  // RUSAGE_SELF sums the threads of the process, so CPU spent on a thread other than the caller's
  // counts as ownCpu too.
  getrusage(RUSAGE_SELF, &self0);
  getrusage(RUSAGE_CHILDREN, &child0);
  // The clock is read inside the two rusage pairs, which keeps the cost of those calls out of the
  // wall time.
  const auto start = Clock::now();
  work();
  const auto end = Clock::now();
  getrusage(RUSAGE_SELF, &self1);
  // A child's CPU is added here only once it has been waited for, so work must have reaped its
  // encoder by the time it returns.
  getrusage(RUSAGE_CHILDREN, &child1);
  Times t;
  t.wall = std::chrono::duration<double>(end - start).count();
  // The counters run from the start of the process, hence the difference: 0.30 + 0.10 s after and
  // 0.20 + 0.05 s before give 0.15 s.
  t.ownCpu = Seconds(self1.ru_utime) + Seconds(self1.ru_stime) - Seconds(self0.ru_utime) - Seconds(self0.ru_stime);
  t.childCpu =
      Seconds(child1.ru_utime) + Seconds(child1.ru_stime) - Seconds(child0.ru_utime) - Seconds(child0.ru_stime);
  return t;
}

// Runs the argument vector directly, its output to /dev/null; returns the exit code.
int RunDirect(const std::vector<std::string>& arguments) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // ffmpeg reads key presses from standard input while it runs; an empty input keeps it from
  // taking them from the terminal.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  // The pointers borrow the strings' own buffers, so arguments must stay unchanged until the spawn
  // is done. The list ends with a null pointer, as exec requires.
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) return -1;
  int status = 0;
  // A wait interrupted by a signal returns -1 and is repeated, so the child is reaped before its
  // CPU is read.
  while (waitpid(pid, &status, 0) < 0) {
  }
  // Exit codes lie in 0 to 255, so -1 stands apart for an encoder that did not start or was killed
  // by a signal.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Converts one file through the job, running the main thread's calls meanwhile.
bool RunJob(TPipeConvert& converter, const std::string& encoder, const std::string& input,
            const std::string& profile) {
  bool ended = false;
  bool ok = false;
  // Set before DoConvert so that even a quick end is noticed. The handler refers to this call's
  // locals while converter outlives them; the loop below waits until it has run, and the next call
  // replaces it.
  converter.OnFinished = [&](TObject*, TConvertResult result) {
    ended = true;
    ok = result == cOk;
  };
  converter.DoConvert(input, "out", encoder, profile);
  while (!ended) TThread::CheckSynchronize(50);
  if (!ok) std::fprintf(stderr, "job failed: %s\n", converter.LastErrorText().c_str());
  return ok;
}

bool SameBytes(const std::string& a, const std::string& b) {
  std::error_code error;
  const auto size = fs::file_size(a, error);
  // A missing or empty file counts as different, so two sides that both wrote nothing do not pass.
  // Comparing sizes first spares reading files that cannot match.
  if (error || size == 0 || fs::file_size(b, error) != size || error) return false;
  std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
  return std::equal(std::istreambuf_iterator<char>(fa), std::istreambuf_iterator<char>(),
                    std::istreambuf_iterator<char>(fb), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
  // atoi turns text that is not a number into 0, which the check below answers with the usage
  // line.
  const int clips = argc > 1 ? std::atoi(argv[1]) : 10;
  const int seconds = argc > 2 ? std::atoi(argv[2]) : 10;
  const int rounds = argc > 3 ? std::atoi(argv[3]) : 5;
  const std::string encoder = argc > 4 ? argv[4] : "ffmpeg";
  if (clips < 1 || seconds < 1 || rounds < 1) {
    std::fprintf(stderr, "usage: %s [clips] [seconds per clip] [rounds] [encoder]\n", argv[0]);
    return 2;
  }

  // The process id keeps runs at the same time out of each other's folder.
  const fs::path dir = fs::temp_directory_path() / ("mevane-bench-" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::vector<std::string> inputs;
  for (int i = 0; i < clips; ++i) {
    // The space in the name carries over to the output paths, so the job's command line works only
    // with proper quoting.
    const std::string clip = (dir / ("clip " + std::to_string(i) + ".avi")).string();
    const std::string length = std::to_string(seconds);
    // The tone rises by 50 Hz per clip, 300 for the first and 450 for the fourth, so the clips
    // differ in their sound.
    const int code = RunDirect({encoder, "-y", "-f", "lavfi", "-i", "testsrc=duration=" + length + ":size=320x240:rate=25",
                                "-f", "lavfi", "-i", "sine=frequency=" + std::to_string(300 + 50 * i) + ":duration=" + length,
                                "-shortest", "-c:v", "mpeg4", "-c:a", "mp3", clip});
    if (code != 0) {
      std::fprintf(stderr, "could not generate %s\n", clip.c_str());
      return 1;
    }
    inputs.push_back(clip);
  }

  const struct {
    const char* name;
    // The direct side passes these entries one by one, but the job side joins them with plain
    // spaces, so an entry must not contain a space or a quote.
    std::vector<std::string> arguments;
    const char* extension;
  } formats[] = {
      {"MP3", {"-acodec", "libmp3lame", "-ab", "128k", "-ac", "2", "-ar", "44100"}, ".mp3"},
      {"WAV", {"-vn", "-ac", "2", "-ar", "44100"}, ".wav"},
  };

  std::printf("%d clips of %d s, %d rounds, encoder %s; one pair per clip and round, alternating order\n", clips,
              seconds, rounds, encoder.c_str());
  bool allSame = true;
  for (const auto& format : formats) {
    std::vector<double> wallRatios, encoderCpuRatios, ownCpuShares;
    double directWall = 0, jobWall = 0, directCpu = 0, jobCpu = 0;
    int failed = 0, differing = 0, met = 0;
    // One converter serves all pairs of a format; RunJob returns only after its job has ended, so
    // jobs do not overlap.
    TPipeConvert converter;
    for (int round = 0; round < rounds; ++round) {
      for (std::size_t i = 0; i < inputs.size(); ++i) {
        const std::string& input = inputs[i];
        const std::string directOutput = input + ".direct" + format.extension;
        const std::string jobOutput = input + ".job" + format.extension;
        // Without this, a side that wrote nothing could be compared by its file from an earlier
        // round. It happens outside the measured time.
        fs::remove(directOutput);
        fs::remove(jobOutput);
        int directCode = -1;
        bool jobOk = false;
        const auto direct = [&] {
          // The order matches the job's: options after the input, output last. The list is built
          // before Measure starts.
          std::vector<std::string> arguments = {encoder, "-y", "-i", input};
          arguments.insert(arguments.end(), format.arguments.begin(), format.arguments.end());
          arguments.push_back(directOutput);
          return Measure([&] { directCode = RunDirect(arguments); });
        };
        const auto job = [&] {
          std::string profile;
          for (const std::string& a : format.arguments) profile += a + " ";
          // For WAV the profile reads "-vn -ac 2 -ar 44100 " and then the quoted output; the
          // trailing space separates the two.
          return Measure([&] { jobOk = RunJob(converter, encoder, input, profile + QuoteArgument(jobOutput)); });
        };
        // Back to back, in alternating order, so that a change of the
        // machine's load and a warm cache fall on both sides alike.
        Times d, j;
        // Clip 0 starts with the direct side in round 0 and with the job in round 1; clip 1 does
        // the reverse.
        if ((i + static_cast<std::size_t>(round)) % 2 == 0) {
          d = direct();
          j = job();
        } else {
          j = job();
          d = direct();
        }
        // A failed pair adds no ratio, since its time does not stand for a whole conversion, but
        // it still makes the exit status 1.
        if (directCode != 0 || !jobOk) {
          ++failed;
          continue;
        }
        if (!SameBytes(directOutput, jobOutput)) {
          ++differing;
          continue;
        }
        const double ratio = j.wall / d.wall;
        // A fraction here, turned into percent for printing: 0.02 s of ours against 4 s of the
        // encoder is 0.005, shown as 0.5.
        const double ownShare = j.childCpu > 0 ? j.ownCpu / j.childCpu : 0;
        wallRatios.push_back(ratio);
        encoderCpuRatios.push_back(d.childCpu > 0 ? j.childCpu / d.childCpu : 0);
        ownCpuShares.push_back(ownShare * 100);
        directWall += d.wall;
        jobWall += j.wall;
        directCpu += d.childCpu;
        // Our own CPU is added on the job side only, so the totals set the job's full cost against
        // the encoder alone.
        jobCpu += j.childCpu + j.ownCpu;
        // Both targets must hold in the same pair: 2.02 s against 2.00 s is a ratio of 1.01 and
        // counts if the share is also below 0.01.
        met += ratio <= 1.02 && ownShare < 0.01;
      }
    }
    // Only identical pairs left a ratio, so 10 clips over 5 rounds with one failure and one
    // difference give 48.
    const int pairs = static_cast<int>(wallRatios.size());
    const TSpread wall = Spread(wallRatios), cpu = Spread(encoderCpuRatios), own = Spread(ownCpuShares);
    std::printf("%s: %d pairs with byte-identical output (%d failed, %d differed)\n", format.name, pairs, failed,
                differing);
    std::printf("  wall ratio job/direct      min %.4f  median %.4f  max %.4f   (totals %.2f s / %.2f s)\n", wall.min,
                wall.median, wall.max, jobWall, directWall);
    std::printf("  encoder CPU job/direct     min %.4f  median %.4f  max %.4f   (total CPU with ours %.2f s / %.2f s)\n",
                cpu.min, cpu.median, cpu.max, jobCpu, directCpu);
    std::printf("  our CPU, %% of the encoder's min %.3f  median %.3f  max %.3f\n", own.min, own.median, own.max);
    std::printf("  targets (wall within 2 %%, our CPU under 1 %%) met in %d of %d pairs\n", met, pairs);
    // Missed timing targets do not change the exit status; a failed or differing pair in either
    // format does.
    allSame = allSame && failed == 0 && differing == 0 && pairs > 0;
  }
  fs::remove_all(dir);
  return allSame ? 0 : 1;
}
