// Damaged media played under the sanitizers: valid clips generated at test
// time, bytes flipped by a seeded generator, each mutant played for a moment
// and stopped. Nothing may abort, and no mutant may hold the player past a
// bound. A mutant that brings the process down stays in the media folder
// under the name printed last, to be played again by hand.
//
// MEVANE_MUTATION_SEED picks another seed; MEVANE_MUTANTS the count per clip.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>

#include "player/explayer.h"
#include "tests/player/playertestmedia.h"

namespace mevane {
namespace {

using playertest::Media;

// A mutant that has not been stopped this long after its start hangs.
constexpr auto kHangBound = std::chrono::seconds(15);
constexpr int kPlayMs = 200;

struct TClip {
  const char* name;
  QStringList args;
};

const TClip kClips[] = {
    {"mut-h264.ts",
     {"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25:duration=1", "-f", "lavfi", "-i",
      "sine=sample_rate=22050:frequency=440:duration=1", "-c:v", "libx264", "-g", "10", "-pix_fmt", "yuv420p", "-c:a",
      "aac"}},
    {"mut-mjpeg.avi",
     {"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25:duration=1", "-f", "lavfi", "-i",
      "sine=sample_rate=22050:frequency=440:duration=1", "-c:v", "mjpeg", "-pix_fmt", "yuvj420p", "-c:a",
      "pcm_s16le"}},
    {"mut-mpeg4.mkv",
     {"-f", "lavfi", "-i", "testsrc2=size=176x144:rate=25:duration=1", "-f", "lavfi", "-i",
      "sine=sample_rate=44100:frequency=440:duration=1", "-c:v", "mpeg4", "-c:a", "libmp3lame"}},
};

int EnvInt(const char* name, int fallback) {
  const char* value = std::getenv(name);
  return value && *value ? std::atoi(value) : fallback;
}

// Flips a few bytes, sometimes a short run; the first bytes (where the
// container is recognised) are hit as often as the rest.
QByteArray Mutate(QByteArray data, std::mt19937& random) {
  if (data.isEmpty()) return data;
  std::uniform_int_distribution<int> count(1, 24);
  std::uniform_int_distribution<int> byte(0, 255);
  const int n = count(random);
  for (int i = 0; i < n; ++i) {
    const qsizetype limit = (random() % 3 == 0) ? std::min<qsizetype>(data.size(), 1024) : data.size();
    const qsizetype at = static_cast<qsizetype>(random() % static_cast<unsigned>(limit));
    const qsizetype run = (random() % 8 == 0) ? 1 + random() % 16 : 1;
    for (qsizetype k = at; k < std::min(data.size(), at + run); ++k)
      data[k] = static_cast<char>(random() % 4 == 0 ? byte(random) : data[k] ^ (1 << (random() % 8)));
  }
  return data;
}

// Ends the process, naming the mutant, when one step takes too long.
class Watchdog {
 public:
  Watchdog() : thread_([this] { Run(); }) {}
  ~Watchdog() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }
  void Arm(const std::string& name) {
    std::lock_guard lock(mutex_);
    name_ = name;
    deadline_ = std::chrono::steady_clock::now() + kHangBound;
    armed_ = true;
    changed_.notify_all();
  }
  void Disarm() {
    std::lock_guard lock(mutex_);
    armed_ = false;
  }

 private:
  void Run() {
    std::unique_lock lock(mutex_);
    while (!done_) {
      if (armed_ && std::chrono::steady_clock::now() > deadline_) {
        std::fprintf(stderr, "mutant %s held the player past %lld s\n", name_.c_str(),
                     static_cast<long long>(kHangBound.count()));
        std::fflush(stderr);
        std::_Exit(3);
      }
      changed_.wait_for(lock, std::chrono::milliseconds(100));
    }
  }
  std::mutex mutex_;
  std::condition_variable changed_;
  bool done_ = false;
  bool armed_ = false;
  std::string name_;
  std::chrono::steady_clock::time_point deadline_;
  std::thread thread_;
};

class MutationEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (!playertest::PrepareDisplay("dummy")) return;
    ok = true;
    for (const TClip& clip : kClips) ok = ok && playertest::Generate(clip.name, clip.args);
    app = playertest::StartApplication("player_mutation_tests");
  }
  void TearDown() override { playertest::StopApplication(app); }
  static inline std::unique_ptr<QApplication> app;
  static inline bool ok = false;
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new MutationEnvironment);

TEST(PlayerMutationTest, DamagedClipsNeitherAbortNorHang) {
  if (!MutationEnvironment::app) GTEST_SKIP() << "needs an X display (run under xvfb-run)";
  ASSERT_TRUE(MutationEnvironment::ok) << "could not generate the test clips";
  const unsigned seed = static_cast<unsigned>(EnvInt("MEVANE_MUTATION_SEED", 20261229));
  const int mutants = std::max(1, EnvInt("MEVANE_MUTANTS", 12));
  std::mt19937 random(seed);
  std::fprintf(stderr, "seed %u, %d mutants per clip\n", seed, mutants);

  TEXPlayerControl player;
  player.resize(160, 120);
  player.show();
  playertest::Pump(50);
  Watchdog watchdog;
  int played = 0;
  for (const TClip& clip : kClips) {
    const QByteArray original = playertest::ReadFile(clip.name);
    ASSERT_FALSE(original.isEmpty()) << clip.name;
    for (int i = 0; i < mutants; ++i) {
      const QString name = QString("mutant-%1-%2-%3").arg(seed).arg(i).arg(clip.name);
      ASSERT_TRUE(playertest::WriteFile(name, Mutate(original, random)));
      std::fprintf(stderr, "playing %s\n", qPrintable(Media(name)));
      watchdog.Arm(name.toStdString());
      player.SetUrl(Media(name));
      if (player.Play(-1)) {
        ++played;
        playertest::WaitUntil([&] { return !player.Playing(); }, kPlayMs);
        // A seek into the damage, too.
        if (player.Playing() && player.Duration() > 0) player.Seek(player.Duration() / 2);
        playertest::WaitUntil([&] { return !player.Playing(); }, kPlayMs / 2);
        player.Stop();
      } else {
        EXPECT_FALSE(player.LastErrorString().isEmpty()) << "a failed playback says why: " << name.toStdString();
      }
      watchdog.Disarm();
      QFile::remove(Media(name));
    }
  }
  std::fprintf(stderr, "%d of %d mutants played\n", played, mutants * static_cast<int>(std::size(kClips)));
}

}  // namespace
}  // namespace mevane
