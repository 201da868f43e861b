// Plays clips generated at test time in a real X window (xvfb-run), with
// sound written by SDL's disk driver to a file the tests read back.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "player/explayer.h"
#include "tests/player/playertestmedia.h"

namespace mevane {
namespace {

using playertest::kMediaDir;
using playertest::Pump;
using playertest::WaitUntil;

QString Media(const char* name) { return playertest::Media(QString::fromLatin1(name)); }
bool Generate(const char* name, const QStringList& args) {
  return playertest::Generate(QString::fromLatin1(name), args);
}
bool WriteText(const char* name, const QByteArray& text) {
  return playertest::WriteFile(QString::fromLatin1(name), text);
}

// Transport streams played one after another (the picture size changes
// where one ends and the next begins).
bool Concatenate(std::initializer_list<const char*> parts, const char* name) {
  QByteArray all;
  for (const char* part : parts) {
    const QByteArray data = playertest::ReadFile(QString::fromLatin1(part));
    if (data.isEmpty()) return false;
    all += data;
  }
  return WriteText(name, all);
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

// Samples of [from, to) that are not silence.
size_t Audible(const std::vector<float>& samples, size_t from = 0, size_t to = SIZE_MAX) {
  size_t sound = 0;
  for (size_t i = from; i < std::min(to, samples.size()); ++i) sound += std::fabs(samples[i]) > 1e-6f;
  return sound;
}

// Sets an environment variable for a scope and puts back what it was.
class TScopedEnv {
 public:
  TScopedEnv(const char* name, const QByteArray& value)
      : FName(name), FWasSet(qEnvironmentVariableIsSet(name)), FOld(qgetenv(name)) {
    qputenv(name, value);
  }
  ~TScopedEnv() {
    if (FWasSet)
      qputenv(FName, FOld);
    else
      qunsetenv(FName);
  }
  TScopedEnv(const TScopedEnv&) = delete;
  TScopedEnv& operator=(const TScopedEnv&) = delete;

 private:
  const char* FName;
  bool FWasSet;
  QByteArray FOld;
};

// Raw pictures in an AVI whose codec tags say MJPG: probing finds no JPEG
// data and leaves the picture format unknown.
bool MakeLyingCodecTags() {
  if (QFile::exists(Media("mjpgtag.avi"))) return true;
  if (!Generate("raw.avi", {"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25:duration=0.5", "-c:v", "rawvideo",
                            "-pix_fmt", "yuv420p"}))
    return false;
  QByteArray data = playertest::ReadFile("raw.avi");
  QByteArray header = data.left(256);
  header.replace("I420", "MJPG");
  data.replace(0, header.size(), header);
  return WriteText("mjpgtag.avi", data);
}

class PlaybackEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (!playertest::PrepareDisplay("disk")) return;
    const QString d = "duration=2";
    const QString pattern = "testsrc2=size=320x240:rate=25:";
    const QString sine = "sine=sample_rate=44100:frequency=";
    ok = Generate("av.mp4", {"-f", "lavfi", "-i", pattern + d, "-f", "lavfi", "-i", sine + "440:" + d, "-c:v",
                             "libx264", "-g", "25", "-pix_fmt", "yuv420p", "-c:a", "aac"}) &&
         Generate("twotracks.mkv",
                  {"-f",   "lavfi", "-i",   pattern + d,        "-f",       "lavfi",   "-i",   sine + "440:" + d,
                   "-f",   "lavfi", "-i",   sine + "1500:" + d, "-map",     "0:v",     "-map", "1:a",
                   "-map", "2:a",   "-c:v", "libx264",          "-pix_fmt", "yuv420p", "-c:a", "pcm_f32le"}) &&
         Generate("audio.wav", {"-f", "lavfi", "-i", sine + "440:duration=1", "-c:a", "pcm_s16le"}) &&
         Generate("video.mp4",
                  {"-f", "lavfi", "-i", pattern + "duration=1", "-c:v", "libx264", "-pix_fmt", "yuv420p"}) &&
         Generate("shortaudio.mp4", {"-f", "lavfi", "-i", pattern + d, "-f", "lavfi", "-i", sine + "440:duration=0.7",
                                     "-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac"}) &&
         Generate("small.ts", {"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25:duration=0.6", "-c:v", "libx264",
                               "-pix_fmt", "yuv420p"}) &&
         Generate("large.ts", {"-f", "lavfi", "-i", "testsrc2=size=640x360:rate=25:duration=0.6", "-c:v", "libx264",
                               "-pix_fmt", "yuv420p", "-output_ts_offset", "0.6"}) &&
         Concatenate({"small.ts", "large.ts", "small.ts"}, "sizechange.ts") &&
         WriteText("remote.m3u8",
                   "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\nhttp://127.0.0.1:9/a.ts\n"
                   "#EXT-X-ENDLIST\n") &&
         MakeLyingCodecTags() &&
         Generate("red.mp4", {"-f", "lavfi", "-i", "color=c=red:size=320x180:rate=25:duration=1", "-c:v", "libx264",
                              "-pix_fmt", "yuv420p"}) &&
         Generate("red444.mp4", {"-f", "lavfi", "-i", "color=c=red:size=320x180:rate=25:duration=1", "-c:v", "libx264",
                                 "-pix_fmt", "yuv444p"}) &&
         Generate("rednv12.nut", {"-f", "lavfi", "-i", "color=c=red:size=320x180:rate=25:duration=1", "-c:v",
                                  "rawvideo", "-pix_fmt", "nv12"});
    app = playertest::StartApplication("player_playback_tests");
  }
  void TearDown() override { playertest::StopApplication(app); }
  static inline std::unique_ptr<QApplication> app;
  static inline bool ok = false;
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new PlaybackEnvironment);

class PlaybackTest : public ::testing::Test {
 protected:
  // Seeks to 1 s: the first frame shown is within two frames after it, and
  // the playback still reaches the end.
  // The position of the first frame shown, -1 when none is within 3 s.
  int64_t FirstShownPosition() {
    int64_t first = -1;
    WaitUntil(
        [&] {
          first = player->Position();
          return first >= 0;
        },
        3000);
    return first;
  }
  void SeekShowsTheTargetAndEnds() {
    player->Seek(1000);
    const int64_t first = FirstShownPosition();
    ASSERT_GE(first, 0) << "a frame shown";
    EXPECT_GE(first, 1000);
    EXPECT_LE(first, 1080) << "within two frames of the target";
    EXPECT_TRUE(WaitUntil([&] { return eofs > 0; }, 5000));
  }
  void SetUp() override {
    if (!PlaybackEnvironment::app) GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    ASSERT_TRUE(PlaybackEnvironment::ok) << "could not generate the test clips";
    capture = QDir(kMediaDir).filePath(
        QString("%1.raw").arg(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    QFile::remove(capture);
    qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(capture));
    MakePlayer();
  }
  void TearDown() override { player.reset(); }

  // A new control; the old one goes first, so that SDL starts again and
  // reads its environment anew.
  void MakePlayer() {
    player.reset();
    player = std::make_unique<TEXPlayerControl>();
    player->resize(320, 240);
    player->show();
    Pump(50);
    player->OnEof = [this](QObject*, bool& handled) {
      ++eofs;
      handled = keepOpenAtEof;
    };
  }

  // The renderer's pixel at (x, y) as red, green and blue.
  static std::array<int, 3> ReadBack(SDL_Renderer* r, int x, int y) {
    Uint32 value = 0;
    const SDL_Rect at{x, y, 1, 1};
    EXPECT_EQ(SDL_RenderReadPixels(r, &at, SDL_PIXELFORMAT_ARGB8888, &value, 4), 0) << SDL_GetError();
    return std::array<int, 3>{int(value >> 16 & 255), int(value >> 8 & 255), int(value & 255)};
  }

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
  SeekShowsTheTargetAndEnds();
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
  const int64_t first = FirstShownPosition();
  ASSERT_GE(first, 0) << "a frame shown";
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

// The preview's road: a pause holds the picture and silences the sound, a
// seek while paused shows the target and stays paused and silent, and
// resuming plays on to the end with sound.
TEST_F(PlaybackTest, PauseSeekWhilePausedAndResume) {
  constexpr size_t kBytesPerSecond = 44100 * sizeof(float);  // one channel
  // Sound already on its way when the device pauses: SDL's buffer, the one
  // being filled and what the disk driver's file has not flushed yet.
  constexpr qint64 kInFlight = 24 * 1024;
  const auto soundWritten = [&] { return QFileInfo(capture).size(); };
  player->SetUrl(Media("av.mp4"));
  ASSERT_TRUE(player->Play(-1));
  ASSERT_TRUE(WaitUntil([&] { return player->Position() >= 400; }, 3000));

  player->Pause();
  const int64_t held = player->Position();
  const qint64 atPause = soundWritten();
  Pump(600);
  EXPECT_TRUE(player->Pausing());
  EXPECT_EQ(player->Position(), held) << "the paused picture stays";

  player->Seek(1500);
  const int64_t landed = FirstShownPosition();
  EXPECT_GE(landed, 1500);
  EXPECT_LE(landed, 1580) << "within two frames of the target";
  Pump(500);
  EXPECT_TRUE(player->Pausing());
  EXPECT_EQ(player->Position(), landed) << "the seek stays paused";
  const qint64 atResume = soundWritten();
  ASSERT_GT(atResume - atPause, qint64(kBytesPerSecond) / 2) << "the device went on writing while paused";

  player->Resume();
  int64_t last = landed;
  ASSERT_TRUE(WaitUntil(
      [&] {
        last = std::max(last, player->Position());
        return eofs > 0;
      },
      5000));
  EXPECT_EQ(eofs, 1);
  EXPECT_GE(last, 1900) << "played on to the end";
  const std::vector<float> samples = ReadSamples(capture);
  const size_t pausedFrom = static_cast<size_t>(atPause + kInFlight) / sizeof(float);
  const size_t resumedAt = static_cast<size_t>(atResume) / sizeof(float);
  EXPECT_EQ(Audible(samples, pausedFrom, resumedAt), 0u) << "silent while paused";
  EXPECT_GT(Audible(samples, resumedAt), 44100u * 4 / 10) << "the last half second sounds after resuming";
}

// Without a sound device (one that cannot be opened, or no sound system at
// all) a clip with sound plays its pictures by the wall clock and keeps the
// reason.
TEST_F(PlaybackTest, WithoutASoundDeviceThePicturePlaysSilently) {
  struct Case {
    const char* name;
    const char* driver;
    const char* file;
  };
  const Case cases[] = {{"the device cannot be opened", "disk", "/nonexistent-folder/sound.raw"},
                        {"no sound system", "no-such-driver", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TScopedEnv driver("SDL_AUDIODRIVER", c.driver);
    const TScopedEnv file("SDL_DISKAUDIOFILE", c.file);
    MakePlayer();
    eofs = 0;
    player->SetUrl(Media("av.mp4"));
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(player->Play(-1)) << player->LastErrorString().toStdString();
    EXPECT_TRUE(player->LastErrorString().startsWith("SDL_OpenAudio: ")) << player->LastErrorString().toStdString();
    EXPECT_FALSE(player->AudioAvailable());
    ASSERT_TRUE(WaitUntil([&] { return eofs > 0; }, 8000));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1800)) << "paced by the clock";
    EXPECT_GT(player->ShownFrames(), 0);
    EXPECT_EQ(player->ShownFrames() + player->DroppedFrames(), 50) << "2 s at 25 frames a second";
  }
  // A clip with nothing but sound has nothing to play.
  const TScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
  MakePlayer();
  player->SetUrl(Media("audio.wav"));
  EXPECT_FALSE(player->Play(-1));
  EXPECT_TRUE(player->LastErrorString().startsWith("SDL_OpenAudio: "));
  EXPECT_FALSE(player->Playing());
}

// Trying hardware decoders on a machine without their drivers prints
// nothing, and what is written after it reaches the standard error again.
TEST_F(PlaybackTest, HardwareProbeIsQuiet) {
  player->SetUrl(Media("video.mp4"));
  ::testing::internal::CaptureStderr();
  const bool played = player->Play(-1);
  std::fputs("after the probe\n", stderr);
  const std::string printed = ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(played) << player->LastErrorString().toStdString();
  EXPECT_EQ(printed, "after the probe\n");
}

// The idle control, and one playing a clip without pictures, show the
// picture delivered beside the program centred on the draw colour.
TEST_F(PlaybackTest, BackgroundPictureWhenThereIsNoVideo) {
  const QImage picture(QDir(QCoreApplication::applicationDirPath()).filePath("background.png"));
  ASSERT_FALSE(picture.isNull()) << "background.png beside the program";
  const QColor drawColour(26, 33, 44);
  // The picture's pixel laid over the draw colour.
  const auto expected = [&](int x, int y) {
    const QColor c = picture.pixelColor(x, y);
    const double a = c.alphaF();
    const auto mix = [a](int top, int below) { return static_cast<int>(std::lround(top * a + below * (1 - a))); };
    return std::array<int, 3>{mix(c.red(), drawColour.red()), mix(c.green(), drawColour.green()),
                              mix(c.blue(), drawColour.blue())};
  };
  const auto near = [](const std::array<int, 3>& a, const std::array<int, 3>& b) {
    for (int i = 0; i < 3; ++i)
      if (std::abs(a[i] - b[i]) > 2) return false;
    return true;
  };
  const int width = picture.width() + 120, height = picture.height() + 100;
  player->resize(width, height);
  Pump(50);
  for (const char* clip : {"", "audio.wav"}) {
    SCOPED_TRACE(*clip ? clip : "idle");
    if (*clip) {
      player->SetUrl(Media(clip));
      ASSERT_TRUE(player->Play(-1)) << player->LastErrorString().toStdString();
      ASSERT_TRUE(WaitUntil([&] { return player->Position() >= 0; }, 3000));
    }
    player->PaintBackground();
    SDL_Renderer* r = player->Renderer();
    ASSERT_NE(r, nullptr);
    const int left = (width - picture.width()) / 2, top = (height - picture.height()) / 2;
    // The logo's middle, its edge, the line beside it and a clear corner.
    for (const auto& [x, y] : {std::pair{picture.width() / 2, picture.height() / 2}, {picture.width() / 2 - 30, 72},
                               {40, picture.height() / 2}, {3, 3}}) {
      const auto shown = ReadBack(r, left + x, top + y);
      EXPECT_TRUE(near(shown, expected(x, y))) << "(" << x << ", " << y << "): " << shown[0] << " " << shown[1] << " "
                                                << shown[2];
    }
    EXPECT_EQ(ReadBack(r, 5, 5), (std::array<int, 3>{26, 33, 44})) << "the draw colour around it";
    player->Stop();
  }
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

// Probing leaves the stream without a picture format: the playback fails
// with its text and shows nothing, instead of aborting inside the scaler.
TEST_F(PlaybackTest, StreamWithoutAPictureFormatFailsWithItsText) {
  player->SetUrl(Media("mjpgtag.avi"));
  EXPECT_FALSE(player->Play(-1));
  EXPECT_EQ(player->LastErrorString(), kNoUsablePicture);
  EXPECT_FALSE(player->Playing());
}

// Opens the FIFOs for writing after a while, so that a reader blocked on one
// comes free and the test can report the wait instead of hanging.
class FifoReleaser {
 public:
  explicit FifoReleaser(const QStringList& paths) : thread_([this] { Run(); }) {
    for (const QString& path : paths) paths_.push_back(QFile::encodeName(path));
    started_ = true;
  }
  ~FifoReleaser() {
    done_ = true;
    thread_.join();
  }

 private:
  void Run() {
    const auto start = std::chrono::steady_clock::now();
    while (!done_) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      if (!started_ || std::chrono::steady_clock::now() - start < std::chrono::seconds(3)) continue;
      for (const QByteArray& path : paths_) {
        const int fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
      }
    }
  }
  std::vector<QByteArray> paths_;
  std::atomic<bool> started_{false};
  std::atomic<bool> done_{false};
  std::thread thread_;
};

// Opening a FIFO waits for a writer, for good: only regular files are opened,
// the named one and any a playlist names.
TEST_F(PlaybackTest, OnlyRegularFilesAreOpened) {
  const QString fifo = Media("fifo.avi");
  QFile::remove(fifo);
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  ASSERT_TRUE(WriteText("fifo.m3u8", "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\nfifo.ts\n#EXT-X-ENDLIST\n"));
  const QString segment = Media("fifo.ts");
  QFile::remove(segment);
  ASSERT_EQ(::mkfifo(QFile::encodeName(segment).constData(), 0600), 0);
  for (const QString& url : {fifo, segment, Media("fifo.m3u8"), kMediaDir}) {
    SCOPED_TRACE(url.toStdString());
    const FifoReleaser releaser({fifo, segment});
    const auto start = std::chrono::steady_clock::now();
    player->SetUrl(url);
    EXPECT_FALSE(player->Play(-1));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << "blocked in the open";
    EXPECT_TRUE(player->LastErrorString().startsWith("avformat_")) << player->LastErrorString().toStdString();
  }
  QFile::remove(fifo);
  QFile::remove(segment);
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

// A control freed while its reader still times the decoder through the
// control's virtual methods: nothing of the control may go before the reader
// has stopped (ThreadSanitizer watches). The main thread takes no frame
// meanwhile, so nothing orders the reader's calls before the destruction.
TEST_F(PlaybackTest, ControlFreedWhilePlaying) {
  player->SetUrl(Media("video.mp4"));
  ASSERT_TRUE(player->Play(-1));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the reader decodes its first frames
  player.reset();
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

// Every frame of the file is shown or passed over once, whichever decoder
// the playback ends up with; the sound plays whole.
class DecodeThreadsTest : public PlaybackTest {
 protected:
  // One thread turns out too slow once the decoder has had a number of
  // packets (the question comes once a video packet while it is open).
  class TOneThreadTooSlow : public TEXPlayerControl {
   public:
    explicit TOneThreadTooSlow(int afterPackets) : FAfterPackets(afterPackets) {}

   protected:
    double MaxSingleThreadDecodeLoad() const override { return ++FAsked > FAfterPackets ? 0 : 1e9; }

   private:
    const int FAfterPackets;
    mutable std::atomic<int> FAsked{0};
  };

  void UseControlThatNeedsThreads(int afterPackets) {
    player = std::make_unique<TOneThreadTooSlow>(afterPackets);
    player->resize(320, 240);
    player->show();
    Pump(50);
    player->OnEof = [this](QObject*, bool&) {
      ++eofs;
      threadsAtEnd = player->VideoDecodeThreads();
    };
  }

  void ExpectEveryFrameOnceAndAllTheSound() {
    ASSERT_TRUE(PlayToEnd("av.mp4"));
    EXPECT_EQ(eofs, 1);
    EXPECT_EQ(player->ShownFrames() + player->DroppedFrames(), 50) << "2 s at 25 frames a second";
    const std::vector<float> samples = ReadSamples(capture);
    size_t sound = 0;
    for (float s : samples) sound += std::fabs(s) > 1e-6f;
    EXPECT_GT(sound, 44100u * 19 / 10) << "two seconds of sound";
  }

  int threadsAtEnd = -1;
};

TEST_F(DecodeThreadsTest, LightStreamKeepsOneThread) {
  player->OnEof = [this](QObject*, bool&) {
    ++eofs;
    threadsAtEnd = player->VideoDecodeThreads();
  };
  ExpectEveryFrameOnceAndAllTheSound();
  EXPECT_EQ(threadsAtEnd, 1);
}

// At once, and when frames of the first decoder are already held back.
TEST_F(DecodeThreadsTest, DecoderTooSlowForOneThreadIsReplaced) {
  for (const int afterPackets : {0, 4}) {
    SCOPED_TRACE(afterPackets);
    UseControlThatNeedsThreads(afterPackets);
    eofs = 0;
    ExpectEveryFrameOnceAndAllTheSound();
    if (std::thread::hardware_concurrency() > 1) {
      EXPECT_GT(threadsAtEnd, 1);
    }
  }
}

// A seek the moment playback starts, likely before the decoder is judged.
TEST_F(DecodeThreadsTest, SeekRightAfterPlayShowsTheTarget) {
  player->SetUrl(Media("av.mp4"));
  ASSERT_TRUE(player->Play(-1));
  SeekShowsTheTargetAndEnds();
}

// A red 16:9 picture in a square control: bars of the draw colour above and
// below, the picture between; uploaded as decoded (4:2:0 planar or
// interleaved) or converted first (4:4:4), the renderer scales it into the
// same place.
class LetterboxTest : public PlaybackTest, public ::testing::WithParamInterface<const char*> {
 protected:
  // Plays the clip in a Width x Height control and pauses on its first frame.
  void ShowFirstFrame(int Width, int Height) {
    player->resize(Width, Height);
    Pump(50);
    player->SetUrl(Media(GetParam()));
    ASSERT_TRUE(player->Play(-1));
    ASSERT_GE(FirstShownPosition(), 0) << "a frame shown";
    player->Pause();
  }
};

INSTANTIATE_TEST_SUITE_P(Formats, LetterboxTest, ::testing::Values("red.mp4", "red444.mp4", "rednv12.nut"));

TEST_P(LetterboxTest, PictureAndBarsReadBackFromTheRenderer) {
  ASSERT_NO_FATAL_FAILURE(ShowFirstFrame(200, 200));
  player->PaintImage();
  SDL_Renderer* r = player->Renderer();
  ASSERT_NE(r, nullptr);
  auto pixel = [r](int x, int y) { return ReadBack(r, x, y); };
  EXPECT_EQ(pixel(100, 10), (std::array<int, 3>{26, 33, 44}));  // 200 x 112 at y = 44
  EXPECT_EQ(pixel(100, 190), (std::array<int, 3>{26, 33, 44}));
  const auto centre = pixel(100, 100);
  EXPECT_GT(centre[0], 200);
  EXPECT_LT(centre[1], 60);
  EXPECT_LT(centre[2], 60);
  const auto top = pixel(100, 47);
  EXPECT_GT(top[0], 200) << "the picture starts at y = 44";
}

// A picture that fills the control leaves nothing of an earlier frame at its
// edges, and bars come back in the draw colour once it no longer fills it.
TEST_P(LetterboxTest, FillingPictureAndBarsAfterResizing) {
  ASSERT_NO_FATAL_FAILURE(ShowFirstFrame(320, 180));
  SDL_Renderer* r = player->Renderer();
  ASSERT_NE(r, nullptr);
  auto pixel = [r](int x, int y) { return ReadBack(r, x, y); };
  const auto red = [](const std::array<int, 3>& c) { return c[0] > 200 && c[1] < 60 && c[2] < 60; };
  const std::array<int, 3> bar{26, 33, 44};
  const auto expectFilled = [&](const char* when) {
    for (const auto& [x, y] : {std::pair{0, 0}, {319, 0}, {0, 179}, {319, 179}, {160, 1}, {160, 178}})
      EXPECT_TRUE(red(pixel(x, y))) << when << ": (" << x << ", " << y << ")";
  };
  player->PaintImage();
  expectFilled("first paint");
  player->resize(200, 200);
  Pump(50);
  player->PaintImage();
  EXPECT_EQ(pixel(100, 10), bar);
  EXPECT_EQ(pixel(0, 199), bar);
  EXPECT_TRUE(red(pixel(100, 100)));
  player->resize(320, 180);
  Pump(50);
  player->PaintImage();
  expectFilled("after the bars");
}

}  // namespace
}  // namespace mevane
