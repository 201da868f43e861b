// Plays clips generated at test time in a real X window (xvfb-run), with
// sound written by SDL's disk driver to a file the tests read back.
#include <gtest/gtest.h>
#include <dlfcn.h>
#include <spawn.h>
#include <unistd.h>
#include <sys/wait.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <chrono>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "platform/qt/qtsync.h"
#include "platform/core/thread.h"
#include "player/explayer.h"

namespace mevane {
namespace {

const QString kMediaDir = QStringLiteral(MEVANE_TEST_MEDIA_DIR);

QString Media(const char* name) { return QDir(kMediaDir).filePath(name); }

// Runs ffmpeg with an argument vector. Called before any thread exists, so
// the sanitizers' fork rules hold.
bool Ffmpeg(const QStringList& args) {
  std::vector<QByteArray> storage{"ffmpeg", "-hide_banner", "-loglevel", "error", "-y"};
  for (const QString& a : args) storage.push_back(a.toLocal8Bit());
  std::vector<char*> argv;
  for (QByteArray& a : storage) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, "ffmpeg", nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Makes a clip once; test processes that run side by side each write their
// own temporary file and rename it into place.
bool Generate(const char* name, QStringList args) {
  const QString path = Media(name);
  if (QFile::exists(path)) return true;
  const QString tmp = QDir(kMediaDir).filePath(QString("tmp%1-%2").arg(getpid()).arg(name));
  args << tmp;
  if (!Ffmpeg(args)) return false;
  return std::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(path).constData()) == 0;
}

bool WriteText(const char* name, const QByteArray& text) {
  QFile f(Media(name));
  return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}

// Transport streams played one after another (the picture size changes
// where one ends and the next begins).
bool Concatenate(std::initializer_list<const char*> parts, const char* name) {
  QByteArray all;
  for (const char* part : parts) {
    QFile f(Media(part));
    if (!f.open(QIODevice::ReadOnly)) return false;
    all += f.readAll();
  }
  return WriteText(name, all);
}

// Pumps the event loop until pred holds or timeoutMs passes.
bool WaitUntil(const std::function<bool()>& pred, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!pred()) {
    if (std::chrono::steady_clock::now() > end) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 5);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

void Pump(int ms) {
  WaitUntil([] { return false; }, ms);
}

std::vector<float> ReadSamples(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QByteArray data = f.readAll();
  std::vector<float> samples(static_cast<size_t>(data.size()) / sizeof(float));
  std::memcpy(samples.data(), data.constData(), samples.size() * sizeof(float));
  return samples;
}

// Frequency of a mono sine from its sign changes over the non-silent part.
double Frequency(const std::vector<float>& samples, int rate) {
  size_t first = 0, last = 0, crossings = 0;
  bool started = false;
  float previous = 0;
  for (size_t i = 0; i < samples.size(); ++i) {
    const float s = samples[i];
    if (std::fabs(s) < 1e-6f) continue;
    if (!started) {
      started = true;
      first = i;
    } else if ((s > 0) != (previous > 0)) {
      ++crossings;
      last = i;
    }
    previous = s;
  }
  if (crossings < 2 || last <= first) return 0;
  return (crossings / 2.0) / (static_cast<double>(last - first) / rate);
}

class PlaybackEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) return;
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("SDL_AUDIODRIVER", "disk");
    // SDL loads the GL driver at every start and unloads it at the end,
    // leaving what the driver still points at from its globals as "leaks" in
    // an unknown module. Kept resident, those stay reachable.
    for (const char* driver : {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "/usr/lib/dri/swrast_dri.so"})
      if (dlopen(driver, RTLD_NOW | RTLD_NODELETE)) break;
    QDir().mkpath(kMediaDir);
    const QString d = "duration=2";
    const QString pattern = "testsrc2=size=320x240:rate=25:";
    const QString sine = "sine=sample_rate=44100:frequency=";
    ok = Generate("av.mp4", {"-f", "lavfi", "-i", pattern + d, "-f", "lavfi", "-i", sine + "440:" + d, "-c:v",
                             "libx264", "-g", "25", "-pix_fmt", "yuv420p", "-c:a", "aac"}) &&
         Generate("twotracks.mkv", {"-f", "lavfi", "-i", pattern + d, "-f", "lavfi", "-i", sine + "440:" + d, "-f",
                                    "lavfi", "-i", sine + "1500:" + d, "-map", "0:v", "-map", "1:a", "-map", "2:a",
                                    "-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "pcm_f32le"}) &&
         Generate("audio.wav", {"-f", "lavfi", "-i", sine + "440:duration=1", "-c:a", "pcm_s16le"}) &&
         Generate("video.mp4", {"-f", "lavfi", "-i", pattern + "duration=1", "-c:v", "libx264", "-pix_fmt", "yuv420p"}) &&
         Generate("shortaudio.mp4", {"-f", "lavfi", "-i", pattern + d, "-f", "lavfi", "-i", sine + "440:duration=0.7",
                                     "-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac"}) &&
         Generate("small.ts", {"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25:duration=0.6", "-c:v", "libx264",
                               "-pix_fmt", "yuv420p"}) &&
         Generate("large.ts", {"-f", "lavfi", "-i", "testsrc2=size=640x360:rate=25:duration=0.6", "-c:v", "libx264",
                               "-pix_fmt", "yuv420p", "-output_ts_offset", "0.6"}) &&
         Concatenate({"small.ts", "large.ts", "small.ts"}, "sizechange.ts") &&
         WriteText("remote.m3u8", "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\nhttp://127.0.0.1:9/a.ts\n"
                                  "#EXT-X-ENDLIST\n") &&
         Generate("red.mp4", {"-f", "lavfi", "-i", "color=c=red:size=320x180:rate=25:duration=1", "-c:v", "libx264",
                              "-pix_fmt", "yuv420p"});
    static int argc = 1;
    static char name[] = "player_playback_tests";
    static char* argv[] = {name, nullptr};
    app = std::make_unique<QApplication>(argc, argv);
    InstallQtSynchronizeHook();
  }
  void TearDown() override {
    TThread::SetWakeMainThread({});
    app.reset();
  }
  static inline std::unique_ptr<QApplication> app;
  static inline bool ok = false;
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new PlaybackEnvironment);

class PlaybackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!PlaybackEnvironment::app) GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    ASSERT_TRUE(PlaybackEnvironment::ok) << "could not generate the test clips";
    capture = QDir(kMediaDir).filePath(
        QString("%1.raw").arg(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    QFile::remove(capture);
    qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(capture));
    player = std::make_unique<TEXPlayerControl>();
    player->resize(320, 240);
    player->show();
    Pump(50);
    player->OnEof = [this](QObject*, bool& handled) {
      ++eofs;
      handled = keepOpenAtEof;
    };
  }
  void TearDown() override { player.reset(); }

  bool PlayToEnd(const char* clip, int audioStream = -1, int timeoutMs = 8000) {
    player->SetUrl(Media(clip));
    if (!player->Play(audioStream)) {
      ADD_FAILURE() << player->LastErrorString().toStdString();
      return false;
    }
    return WaitUntil([&] { return eofs > 0; }, timeoutMs);
  }

  QString capture;
  std::unique_ptr<TEXPlayerControl> player;
  int eofs = 0;
  bool keepOpenAtEof = false;
};

TEST_F(PlaybackTest, PlaysTheChosenAudioTrack) {
  ASSERT_TRUE(PlayToEnd("twotracks.mkv", 1));
  EXPECT_FALSE(player->Playing());
  const std::vector<float> samples = ReadSamples(capture);
  ASSERT_GT(samples.size(), 44100u) << "at least a second of sound";
  EXPECT_NEAR(Frequency(samples, 44100), 1500, 30);
}

TEST_F(PlaybackTest, BestAudioTrackByDefaultAndTheWholeTail) {
  ASSERT_TRUE(PlayToEnd("audio.wav"));
  const std::vector<float> samples = ReadSamples(capture);
  EXPECT_NEAR(Frequency(samples, 44100), 440, 10);
  size_t sound = 0;
  for (float s : samples) sound += std::fabs(s) > 1e-6f;
  // One second of sine, all of it played, the last frames too.
  EXPECT_GT(sound, 44100u * 98 / 100);
}

TEST_F(PlaybackTest, MutedPlaybackIsSilentAndStillEnds) {
  player->SetMute(true);
  ASSERT_TRUE(PlayToEnd("av.mp4"));
  const std::vector<float> samples = ReadSamples(capture);
  ASSERT_FALSE(samples.empty());
  for (float s : samples) ASSERT_EQ(s, 0.0f);
}

TEST_F(PlaybackTest, EndOfFileFiresOnceAndAHandledEndKeepsThePlaybackOpen) {
  keepOpenAtEof = true;
  ASSERT_TRUE(PlayToEnd("av.mp4"));
  Pump(500);
  EXPECT_EQ(eofs, 1);
  EXPECT_TRUE(player->Playing());
  player->Stop();
  EXPECT_FALSE(player->Playing());
}

TEST_F(PlaybackTest, VideoOnlyOpensNoAudioDeviceAndEndsByTheWallClock) {
  player->SetUrl(Media("video.mp4"));
  ASSERT_TRUE(player->Play(-1)) << player->LastErrorString().toStdString();
  EXPECT_FALSE(player->AudioAvailable());
  EXPECT_EQ(SDL_GetAudioStatus(), SDL_AUDIO_STOPPED);
  EXPECT_TRUE(WaitUntil([&] { return eofs > 0; }, 5000));
  EXPECT_FALSE(QFile::exists(capture));
}

TEST_F(PlaybackTest, SeekShowsTheFirstFrameAfterTheTarget) {
  player->SetUrl(Media("av.mp4"));
  ASSERT_TRUE(player->Play(-1));
  ASSERT_TRUE(WaitUntil([&] { return player->Position() >= 0; }, 3000));
  player->Seek(1000);
  int64_t first = -1;
  ASSERT_TRUE(WaitUntil(
      [&] {
        first = player->Position();
        return first >= 0;
      },
      3000));
  EXPECT_GE(first, 1000);
  EXPECT_LE(first, 1080) << "within two frames of the target";
  EXPECT_TRUE(WaitUntil([&] { return eofs > 0; }, 5000));
}

// No frame after the target arrives: the seek still ends, and so does the file.
TEST_F(PlaybackTest, SeekToTheEndEndsThePlayback) {
  player->SetUrl(Media("av.mp4"));
  ASSERT_TRUE(player->Play(-1));
  ASSERT_TRUE(WaitUntil([&] { return player->Position() >= 0; }, 3000));
  player->Seek(player->Duration());
  EXPECT_TRUE(WaitUntil([&] { return eofs > 0; }, 5000));
  EXPECT_EQ(eofs, 1);
}

// A seek the reader had no time to act on before Stop leaves nothing behind:
// the next playback starts at the beginning.
TEST_F(PlaybackTest, SeekRightBeforeStopDoesNotReachTheNextPlayback) {
  player->SetUrl(Media("av.mp4"));
  ASSERT_TRUE(player->Play(-1));
  ASSERT_TRUE(WaitUntil([&] { return player->Position() >= 0; }, 3000));
  player->Seek(1500);
  player->Stop();
  ASSERT_TRUE(player->Play(-1)) << player->LastErrorString().toStdString();
  int64_t first = -1;
  ASSERT_TRUE(WaitUntil(
      [&] {
        first = player->Position();
        return first >= 0;
      },
      3000));
  EXPECT_LT(first, 500);
}

TEST_F(PlaybackTest, PlayWhilePlayingAndStopTwice) {
  int progress = 0;
  player->OnProgress = [&](QObject*) { ++progress; };
  player->SetUrl(Media("av.mp4"));
  ASSERT_TRUE(player->Play(-1));
  EXPECT_FALSE(player->Play(-1));
  EXPECT_EQ(player->LastErrorString(), "The player already started.");
  EXPECT_TRUE(player->Playing());
  player->Stop();
  player->Stop();
  EXPECT_EQ(progress, 2);
  EXPECT_FALSE(player->Playing());
  EXPECT_EQ(player->Duration(), -1);
  EXPECT_EQ(player->Position(), -1);
}

TEST_F(PlaybackTest, BadInputKeepsTheErrorText) {
  player->SetUrl(Media("missing.mp4"));
  EXPECT_FALSE(player->Play(-1));
  EXPECT_TRUE(player->LastErrorString().startsWith("avformat_open_input: "));
  EXPECT_FALSE(player->Playing());
}

// The sound ends long before the picture: the picture goes on by the wall
// clock to its last frame, and the end is reported.
TEST_F(PlaybackTest, PictureOutlastsTheSound) {
  player->SetUrl(Media("shortaudio.mp4"));
  ASSERT_TRUE(player->Play(-1));
  int64_t last = -1;
  ASSERT_TRUE(WaitUntil(
      [&] {
        last = std::max(last, player->Position());
        return eofs > 0;
      },
      6000));
  EXPECT_GE(last, 1800);
}

// Each frame is scaled with its own size: a stream that changes its picture
// size in the middle plays to the end (AddressSanitizer guards the scaler).
TEST_F(PlaybackTest, PictureSizeChangesMidStream) {
  ASSERT_TRUE(PlayToEnd("sizechange.ts"));
  EXPECT_FALSE(player->Playing());
}

// Only the local file itself is opened: a playlist naming a network address
// does not make the preview go there.
TEST_F(PlaybackTest, PlaylistCannotReachTheNetwork) {
  player->SetUrl(Media("remote.m3u8"));
  EXPECT_FALSE(player->Play(-1));
  EXPECT_TRUE(player->LastErrorString().startsWith("avformat_"));
}

// A control too thin for any picture: frames are still consumed and the
// playback ends.
TEST_F(PlaybackTest, NoRoomForThePictureStillEnds) {
  player->resize(1, 200);
  Pump(50);
  ASSERT_TRUE(PlayToEnd("video.mp4"));
}

// A hidden control gets no paint events: its frames are still consumed, so
// the sound goes on and the playback ends.
TEST_F(PlaybackTest, HiddenControlStillPlaysToTheEnd) {
  player->SetUrl(Media("av.mp4"));
  ASSERT_TRUE(player->Play(-1));
  ASSERT_TRUE(WaitUntil([&] { return player->Position() >= 0; }, 3000));
  player->hide();
  EXPECT_TRUE(WaitUntil([&] { return eofs > 0; }, 5000));
  const std::vector<float> samples = ReadSamples(capture);
  size_t sound = 0;
  for (float s : samples) sound += std::fabs(s) > 1e-6f;
  EXPECT_GT(sound, 44100u * 19 / 10) << "two seconds of sound";
}

// The end of the sound is announced by a queued call; the main thread does
// not run it until the control is gone, or until a new playback has begun.
class QueuedEndTest : public PlaybackTest {
 protected:
  // Plays audio.wav to its end without letting queued calls run.
  void PlayPastTheEndUnpumped() {
    player->SetUrl(Media("audio.wav"));
    ASSERT_TRUE(player->Play(-1));
    std::this_thread::sleep_for(std::chrono::milliseconds(1800));
  }
};

TEST_F(QueuedEndTest, PendingEndOfFileOfAFreedControlDoesNothing) {
  PlayPastTheEndUnpumped();
  player.reset();
  Pump(200);  // AddressSanitizer reports a call into the freed control
  EXPECT_EQ(eofs, 0);
}

// A seek starts a new run to the end: the notice of the run before is stale.
TEST_F(QueuedEndTest, StaleEndOfFileDoesNotEndTheRunAfterASeek) {
  PlayPastTheEndUnpumped();
  player->Seek(0);
  Pump(300);
  EXPECT_EQ(eofs, 0);
  EXPECT_TRUE(player->Playing());
  EXPECT_TRUE(WaitUntil([&] { return eofs > 0; }, 3000)) << "the new run ends by itself";
  EXPECT_EQ(eofs, 1);
}

// A red 16:9 picture in a square control: bars of the draw colour above and
// below, the picture between.
TEST_F(PlaybackTest, LetterboxAndPictureReadBackFromTheRenderer) {
  player->resize(200, 200);
  Pump(50);
  player->SetUrl(Media("red.mp4"));
  ASSERT_TRUE(player->Play(-1));
  ASSERT_TRUE(WaitUntil([&] { return player->Position() >= 0; }, 3000));
  player->Pause();
  player->PaintImage();
  SDL_Renderer* r = player->Renderer();
  ASSERT_NE(r, nullptr);
  auto pixel = [&](int x, int y) {
    Uint32 value = 0;
    const SDL_Rect at{x, y, 1, 1};
    EXPECT_EQ(SDL_RenderReadPixels(r, &at, SDL_PIXELFORMAT_ARGB8888, &value, 4), 0) << SDL_GetError();
    return std::array<int, 3>{int(value >> 16 & 255), int(value >> 8 & 255), int(value & 255)};
  };
  EXPECT_EQ(pixel(100, 10), (std::array<int, 3>{26, 33, 44}));   // 200 x 112 at y = 44
  EXPECT_EQ(pixel(100, 190), (std::array<int, 3>{26, 33, 44}));
  const auto centre = pixel(100, 100);
  EXPECT_GT(centre[0], 200);
  EXPECT_LT(centre[1], 60);
  EXPECT_LT(centre[2], 60);
  const auto top = pixel(100, 47);
  EXPECT_GT(top[0], 200) << "the picture starts at y = 44";
}

}  // namespace
}  // namespace mevane
