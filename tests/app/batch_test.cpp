/*
 * Calls the helpers around a conversion job directly and compares their results with literal
 * texts: the encoder's arguments, the output path, a changed extension and the one line that
 * explains a failure. Most tests walk a table of cases and print the failing row's input or name.
 * No encoder runs and the tests create none of the paths they name. The argument and path tests
 * start from the same default configuration and then override the fields a row is about, so a
 * changed default can break them too.
 */
#include "app/batch.h"

#include <gtest/gtest.h>

#include "engine/cmdline.h"

using namespace mevane;

namespace {

// Fields a test does not set keep the values of DefaultConfig, so a row's expected text may rest
// on them. In the tables below codec 0 gives .mp3 and codec 1 gives .wav.
config Settings(int codec) {
  config c = DefaultConfig("/prog/", "/music");
  c.codec = codec;
  return c;
}

}  // namespace

// The columns are indexes, not values: rate 1 becomes 44100, mode 1 becomes two channels, and
// bitrate 5 becomes 128k while 13 becomes 32k. For codec 1 the bitrate column is not applied to
// the settings, and no -ab appears.
TEST(EncoderProfile, FollowsTheFormatAndItsOptions) {
  const struct {
    int codec, srate, mode, bitrate;
    const char* expected;
  } cases[] = {
      {0, 1, 1, 5, "-acodec libmp3lame -ab 128k -ac 2 -ar 44100 \"/o/a.mp3\""},  // the defaults
      {0, 0, 0, 0, "-acodec libmp3lame -ab 320k -ac 1 -ar 48000 \"/o/a.mp3\""},
      {0, 6, 1, 13, "-acodec libmp3lame -ab 32k -ac 2 -ar 8000 \"/o/a.mp3\""},
      {1, 1, 1, 0, "-vn -ac 2 -ar 44100 \"/o/a.mp3\""},
      {1, 0, 0, 13, "-vn -ac 1 -ar 48000 \"/o/a.mp3\""},
      {1, 6, 1, 0, "-vn -ac 2 -ar 8000 \"/o/a.mp3\""},
  };
  for (const auto& c : cases) {
    config s = Settings(c.codec);
    if (c.codec == 0) {
      s.mp3srate = c.srate, s.mp3mode = c.mode, s.mp3bitrate = c.bitrate;
      s.wavsrate = 3, s.wavmode = 0;  // must not leak into the MP3 arguments
    } else {
      s.wavsrate = c.srate, s.wavmode = c.mode;
      // The reverse check for WAV. Rate index 3 occurs in no row, so it is easy to tell from the
      // row's own.
      s.mp3srate = 3, s.mp3mode = 0;
    }
    EXPECT_EQ(EncoderProfile(s, "/o/a.mp3"), c.expected) << c.codec << " " << c.srate << " " << c.mode;
  }
}

TEST(EncoderProfile, AnyOutputNameIsExactlyOneArgument) {
  for (const char* name : {"/o/with space.mp3", "/o/quote\" inside.mp3", "/o/back\\slash\\\".wav",
                           "/o/-dash $HOME `x`.mp3", "/o/ümlaut 日本.wav"}) {
    // Splitting must undo the quoting. The six arguments are -vn, -ac and its value, -ar and its
    // value, and the file name; a name cut at a space or a quote would raise that count.
    const std::vector<std::string> args = SplitCommandLine(EncoderProfile(Settings(1), QString::fromUtf8(name)));
    ASSERT_EQ(args.size(), 6u) << name;
    EXPECT_EQ(args.back(), name);
  }
}

// The folder comes back as it was configured, trailing separator included, while the path gets a
// single separator. With samefolder the configured output is ignored, even one like /missing. A
// dot in a folder name such as /v.d starts no extension.
TEST(OutputPathFor, PlacesTheFileAndChangesTheExtension) {
  const struct {
    bool samefolder;
    int codec;
    const char* output;
    const char* source;
    const char* path;
    const char* folder;
  } cases[] = {
      {false, 0, "/music", "/v/clip.avi", "/music/clip.mp3", "/music"},
      {false, 1, "/music/", "/v/clip.avi", "/music/clip.wav", "/music/"},  // trailing separator
      {false, 0, "/music", "/v/noext", "/music/noext.mp3", "/music"},
      {false, 0, "/music", "/v/two.dots.mkv", "/music/two.dots.mp3", "/music"},
      {false, 0, "/music", "/v.d/noext", "/music/noext.mp3", "/music"},
      {false, 1, "/mu sic", "/v/Ärger ünd 日本.mov", "/mu sic/Ärger ünd 日本.wav", "/mu sic"},
      {true, 0, "/missing", "/v/clip.avi", "/v/clip.mp3", "/v"},
      {true, 1, "/music", "/v.d/noext", "/v.d/noext.wav", "/v.d"},
      {true, 0, "/music", "/v/song.mp3", "/v/song.mp3", "/v"},  // the source itself: the batch refuses it
  };
  for (const auto& c : cases) {
    config s = Settings(c.codec);
    s.samefolder = c.samefolder;
    s.output = QString::fromUtf8(c.output);
    const TOutputTarget target = OutputPathFor(s, QString::fromUtf8(c.source));
    EXPECT_EQ(target.path, QString::fromUtf8(c.path)) << c.source;
    EXPECT_EQ(target.folder, QString::fromUtf8(c.folder)) << c.source;
  }
}

// The text from the last dot of the file name is replaced, so a.b.c keeps its a.b. A closing dot
// counts as an empty extension, which is why "z." does not become "z..wav".
TEST(ChangeFileExt, ReplacesOrAppends) {
  EXPECT_EQ(ChangeFileExt("a.b.c", ".mp3"), "a.b.mp3");
  EXPECT_EQ(ChangeFileExt("/x.y/z", ".wav"), "/x.y/z.wav");
  EXPECT_EQ(ChangeFileExt("z.", ".wav"), "z.wav");
}

TEST(EncoderFailureLine, TakesTheEncodersOwnLastMessageWithTheTargetsName) {
  const QString banner =
      "ffmpeg version 5.1.6-0+deb12u1 Copyright (c) 2000-2024 the FFmpeg developers\n"
      "  built with gcc 12 (Debian 12.2.0-14)\n"
      "  libavutil      57. 28.100 / 57. 28.100\n"
      "  libswresample   4.  7.100 /  4.  7.100\n";
  // The hidden file the encoder writes. A user never chose this name, so the expected lines carry
  // the target's name instead.
  const QString job = "/music/.mevane-AbC123.mp3";
  const struct {
    const char* what;
    QString log;
    QString line;
  } cases[] = {
      {"an input that is no media file",
       banner + "[avi @ 0x55a88a8ef740] Format avi detected only with low score of 1, misdetection possible!\n"
                "/v/bad.avi: Invalid data found when processing input\n",
       "/v/bad.avi: Invalid data found when processing input"},
      {"the job's file named",
       banner + "Input #0, mov, from '/v/a.mp4':\n  Duration: 00:00:01.00\n" + job + ": Permission denied\n",
       "/music/clip.mp3: Permission denied"},
      {"an output without streams",
       banner + "Output #0, mp3, to '" + job +
           "':\n  Metadata:\n    encoder : Lavf59\n"
           "Output file #0 does not contain any stream\n",
       "Output file #0 does not contain any stream"},
      {"a write error before the closing words",
       banner + "Error writing trailer of " + job + ": No space left on device\r" +
           "video:0kB audio:17kB subtitle:0kB other streams:0kB global headers:0kB muxing overhead: 3.3%\n"
           "Conversion failed!\n",
       "Error writing trailer of /music/clip.mp3: No space left on device"},
      {"only the bare name", "Could not write header for output file #0 (.mevane-AbC123.mp3)\n",
       "Could not write header for output file #0 (clip.mp3)"},
      {"nothing but the banner", banner, "libswresample   4.  7.100 /  4.  7.100"},
      {"a message of our own", "Cannot start the encoder: No such file or directory",
       "Cannot start the encoder: No such file or directory"},
      {"nothing at all", "", ""},
  };
  // The closing "Conversion failed!" and the size statistics are passed over for the message
  // before them, and a carriage return ends a line just as a newline does.
  for (const auto& c : cases) EXPECT_EQ(EncoderFailureLine(c.log, {job}, "/music/clip.mp3"), c.line) << c.what;
  // The encoder may have been given the file through another folder's name.
  EXPECT_EQ(EncoderFailureLine("/tmp/link/.mevane-AbC123.mp3: I/O error\n", {"/tmp/link/.mevane-AbC123.mp3", job},
                               "/music/clip.mp3"),
            "/music/clip.mp3: I/O error");
}
