#include "app/mediainfo.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <clocale>

#include "app/mediaprobe.h"
#include "platform/core/exceptions.h"

#include "testutil.h"

using namespace mevane;

TEST(MediaInfoNumbers, IntegerRuleKeepsTheLeadingWholeNumber) {
  const struct {
    const char* text;
    std::int64_t value;
  } cases[] = {
      {"5040.000", 5040}, {"128000 / 64000", 128000},         {" 42 ", 42}, {"", 7}, {"4 2", 7}, {"abc", 7}, {"-3", -3},
      {"1.5/2", 1},       {"9223372036854775807", INT64_MAX},
  };
  for (const auto& c : cases) EXPECT_EQ(StrToInt64Default(c.text, 7), c.value) << c.text;
}

TEST(MediaInfoNumbers, DecimalRuleUsesAPointWhateverTheLocale) {
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  const std::string saved = previous ? previous : "C";
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  const QLocale savedLocale;
  QLocale::setDefault(QLocale(QLocale::German));
  const struct {
    const char* text;
    double value;
  } cases[] = {{"29.970", 29.97}, {"25.000 / 30.000", 25.0}, {"", 1.5}, {"x", 1.5}, {"29,970", 1.5}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(StrToFloatDefault(c.text, 1.5), c.value) << c.text;
  QLocale::setDefault(savedLocale);
  std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(MediaInfoNumbers, TextBeforeGivesEmptyWithoutTheDelimiter) {
  EXPECT_EQ(TextBefore(".", "12.5"), "12");
  EXPECT_EQ(TextBefore(".", "125"), "");
}

TEST(TMediaInfoDll, ReadsTheFieldsOfAClipWithTwoAudioStreamsAndATitle) {
  ASSERT_TRUE(TMediaInfoDll::LibraryLoaded());
  QTemporaryDir dir;
  const QString clip = dir.path() + "/two tracks ü.mkv";
  // Video, the sine as first audio stream and a second stereo 48 kHz stream.
  ASSERT_TRUE(
      test::MakeClip(clip, 2, {"-f",      "lavfi", "-i",        "sine=frequency=880:duration=2:sample_rate=48000",
                               "-map",    "0:v",   "-map",      "1:a",
                               "-map",    "2:a",   "-c:v",      "mpeg4",
                               "-c:a:0",  "mp2",   "-c:a:1",    "pcm_s16le",
                               "-ac:a:1", "2",     "-metadata", "title=Test Title"}));
  const TMediaInfoDll info(clip);
  EXPECT_FALSE(info.VideoCodec().isEmpty());
  EXPECT_FALSE(info.GetAudioCodec(0).isEmpty());
  EXPECT_FALSE(info.GetAudioCodec(1).isEmpty());
  EXPECT_NE(info.GetAudioCodec(0), info.GetAudioCodec(1));
  EXPECT_TRUE(info.GetAudioCodec(2).isEmpty());
  EXPECT_EQ(info.AudioCount(), 2);
  EXPECT_EQ(info.VideoStreamsCount(), 1);
  EXPECT_NEAR(info.GetLength(), 2000, 200);
  EXPECT_EQ(info.Width(), 160);
  EXPECT_EQ(info.Height(), 120);
  EXPECT_DOUBLE_EQ(info.FrameRate(), 10.0);
  EXPECT_EQ(info.GetAudioSampleRate(1), 48000);
  EXPECT_EQ(info.GetAudioChannels(1), 2);
  EXPECT_EQ(info.Title(), "Test Title");
  EXPECT_EQ(info.CompleteName(), clip);
  EXPECT_EQ(info.FileSize(), QFileInfo(clip).size());
}

TEST(TMediaInfoDll, TitleFallsBackToTheVideoStreamsTitle) {
  QTemporaryDir dir;
  const QString clip = dir.path() + "/titled.mkv";
  ASSERT_TRUE(test::MakeClip(clip, 1, {"-c:v", "mpeg4", "-metadata:s:v:0", "title=Stream Title"}));
  EXPECT_EQ(TMediaInfoDll(clip).Title(), "Stream Title");
}

TEST(TMediaInfoDll, UnreadableFileGivesEmptyValuesAndASizeError) {
  QTemporaryDir dir;
  const QString junk = test::Touch(dir.path() + "/empty.avi");
  const TMediaInfoDll info(junk);
  EXPECT_TRUE(info.VideoCodec().isEmpty());
  EXPECT_EQ(info.GetLength(), 0);
  const TMediaInfoDll missing(dir.path() + "/missing.avi");
  EXPECT_TRUE(missing.GetAudioCodec(0).isEmpty());
  EXPECT_THROW(missing.FileSize(), EConvertError);
}

// A machine without any locale set runs in "C", whose character type has no
// UTF-8: a non-ASCII name must still open, whatever ran before.
TEST(TMediaInfoDll, NonAsciiNameOpensWithoutAUtf8Locale) {
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  std::setlocale(LC_ALL, "C");
  QTemporaryDir dir;
  const QString clip = dir.path() + "/clip \u00fc\u4e2d.mkv";
  ASSERT_TRUE(test::MakeClip(clip, 1, {"-c:v", "mpeg4"}));
  // A new helper starts under this locale, as on such a machine.
  TMediaProbe::Shared().Stop();
  EXPECT_FALSE(TMediaInfoDll(clip).VideoCodec().isEmpty());
  std::setlocale(LC_ALL, saved.c_str());
}

// The library spends tens of seconds on the damaged clip (far more under the
// sanitizers): the probe gives it up after its time limit, the clip reads
// like an unreadable file, and the next clip is read as usual.
TEST(TMediaInfoDll, ADamagedClipIsGivenUpAfterTheTimeLimit) {
  QTemporaryDir dir;
  const QString damaged = dir.path() + "/damaged.mov";
  ASSERT_TRUE(test::MakeDamagedClip(damaged));
  const QString good = dir.path() + "/good.mkv";
  ASSERT_TRUE(test::MakeClip(good, 1, {"-c:v", "mpeg4"}));
  ASSERT_TRUE(TMediaInfoDll::LibraryLoaded());  // the helper runs: only the probe is timed

  QElapsedTimer timer;
  timer.start();
  {
    const TMediaInfoDll info(damaged);
    EXPECT_TRUE(info.VideoCodec().isEmpty());
    EXPECT_EQ(info.GetLength(), 0);
  }
  EXPECT_LT(timer.elapsed(), TMediaProbe::TimeLimitMs + 5000);
  const TMediaInfoDll next(good);
  EXPECT_FALSE(next.VideoCodec().isEmpty());
  EXPECT_NEAR(next.GetLength(), 1000, 200);
}

// The texts of a row come with the opening, in one exchange with the helper.
// A helper that stops answering midway, or answers out of form, is given up
// at once, without waiting for the time limit: what it answered before
// stands, the rest reads as empty.
TEST(TMediaInfoDll, RowTextsReadAtOnceStopWhereTheHelperFails) {
  const struct {
    const char* what;
    const char* replies;  // printf's form
    const char* afterwards;
    const char* codec;
  } cases[] = {
      {"ends after the first text", R"(\001\000\000\0001\004\000\000\000MPEG)", "exit 0", "MPEG"},
      {"answers the opening out of form", R"(\001\000\000\000x\004\000\000\000MPEG)", "exec sleep 60", ""},
      {"announces a text beyond the cap", R"(\001\000\000\0001\377\377\377\377MPEG)", "exec sleep 60", ""},
  };
  QTemporaryDir dir;
  const QString helper = dir.path() + "/fake-probe";
  for (const auto& c : cases) {
    QFile script(helper);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Ready; one read takes in the opening and its queries; the replies.
    script.write(QByteArray("#!/bin/sh\nprintf '\\001\\000\\000\\0001'\n"
                            "dd bs=65536 count=1 of=/dev/null 2>/dev/null\nprintf '") +
                 c.replies + "'\n" + c.afterwards + "\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    TMediaProbe::Shared().Stop();
    TMediaProbe::SetProgram(helper);
    ASSERT_TRUE(TMediaInfoDll::LibraryLoaded()) << c.what;

    QElapsedTimer timer;
    timer.start();
    {
      const TMediaInfoDll info(dir.path() + "/clip.avi", TMediaInfoDll::CodecsAndLength());
      EXPECT_EQ(info.VideoCodec(), c.codec) << c.what;
      EXPECT_EQ(info.GetAudioCodec(0), "") << c.what;
      EXPECT_EQ(info.GetLength(), 0) << c.what;
      EXPECT_EQ(info.Width(), 0) << c.what;
    }
    EXPECT_LT(timer.elapsed(), TMediaProbe::TimeLimitMs) << c.what;
  }
  TMediaProbe::Shared().Stop();
  TMediaProbe::SetProgram(MEVANE_PROBE);
}
