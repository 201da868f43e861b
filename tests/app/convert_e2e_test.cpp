// The whole road with the real encoder: list, batch, engine, ffmpeg.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "app/filelistview.h"
#include "app/mainform.h"
#include "app/mediainfo.h"
#include "testutil.h"

using namespace mevane;

namespace {

class ConvertEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    out_ = dir_.path() + "/out put";
    QDir().mkpath(out_);
    for (const char* name : {"first", "with space", "say \"hi\""}) {
      const QString clip = dir_.path() + "/src/" + name + ".avi";
      QDir().mkpath(dir_.path() + "/src");
      ASSERT_TRUE(test::MakeClip(clip, 3, {"-c:v", "mpeg4", "-c:a", "mp3"})) << name;
      clips_ << clip;
    }
    {
      TRegistry reg;
      ASSERT_TRUE(reg.OpenKey(SettingsKey, true));
      reg.WriteString("output", out_.toStdString());
    }
  }
  void TearDown() override { AppConfig = config(); }

  static bool BatchDone(const Tmainform& form) {
    return test::WaitUntil([&] { return !form.BatchRunning(); }, 60000);
  }
  void ExpectOutputs(const QString& extension) {
    for (const QString& clip : clips_) {
      const QString output = out_ + "/" + QFileInfo(clip).completeBaseName() + extension;
      ASSERT_TRUE(QFileInfo(output).isFile()) << output.toStdString();
      EXPECT_NEAR(TMediaInfoDll(output).GetLength(), 3000, 300) << output.toStdString();
    }
  }

  test::CleanSettings clean_;
  test::ScriptedDialogs dialogs_;
  QTemporaryDir dir_;
  QString out_;
  QStringList clips_;
};

}  // namespace

TEST_F(ConvertEndToEnd, ConvertsThreeClipsToMp3AndThenToWav) {
  Tmainform form(QStringList{});
  for (const QString& clip : clips_) form.addfile(clip);
  form.Convert();
  ASSERT_TRUE(BatchDone(form));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(form.ItemStatus(i), "Done!") << i;
  ExpectOutputs(".mp3");

  AppConfig.codec = 1;
  form.Convert();
  ASSERT_TRUE(BatchDone(form));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(form.ItemStatus(i), "Done!") << i;
  ExpectOutputs(".wav");
  EXPECT_TRUE(dialogs_.messages.empty());
}

TEST_F(ConvertEndToEnd, UnattendedRunConvertsTheCommandLineFiles) {
  Tmainform form(QStringList{"/AUTOMATE"} + clips_);
  ASSERT_TRUE(form.BatchRunning());
  ASSERT_TRUE(BatchDone(form));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(form.ItemStatus(i), "Done!") << i;
  ExpectOutputs(".mp3");
}

TEST_F(ConvertEndToEnd, StopLeavesNoTruncatedFile) {
  const QString longClip = dir_.path() + "/src/long.avi";
  ASSERT_TRUE(test::MakeClip(longClip, 300, {"-c:v", "mpeg4", "-c:a", "mp3"}));
  Tmainform form(QStringList{});
  form.addfile(longClip);
  form.Convert();
  // Stop once the encoder has written some of the output.
  const QString output = out_ + "/long.mp3";
  ASSERT_TRUE(test::WaitUntil([&] { return QFileInfo(output).size() > 0 || !form.BatchRunning(); }));
  form.Cancel();
  ASSERT_TRUE(BatchDone(form));
  EXPECT_NE(form.ItemStatus(0), "Done!");
  EXPECT_FALSE(QFile::exists(output));
}

TEST_F(ConvertEndToEnd, UnreadableInputFailsWithTheEncodersReason) {
  const QString junk = test::Touch(dir_.path() + "/src/junk.avi");
  {
    QFile f(junk);
    f.open(QIODevice::WriteOnly);
    f.write("this is no video");
  }
  Tmainform form(QStringList{});
  form.addfile(junk);
  form.addfile(clips_[0]);
  form.Convert();
  ASSERT_TRUE(BatchDone(form));
  EXPECT_EQ(form.ItemStatus(0), "Failed");
  EXPECT_EQ(form.ItemStatus(1), "Ready");
  EXPECT_FALSE(form.Files()->topLevelItem(0)->toolTip(colStatus).isEmpty());
  EXPECT_FALSE(QFile::exists(out_ + "/junk.mp3"));
}

TEST_F(ConvertEndToEnd, HighestBitRateAtLowestSampleRateEndsVisibly) {
  Tmainform form(QStringList{});
  form.addfile(clips_[0]);
  AppConfig.mp3bitrate = 0;  // 320 kbit/s
  AppConfig.mp3srate = 6;    // 8000 Hz
  form.Convert();
  ASSERT_TRUE(BatchDone(form));
  // The encoder either adapts the rate (a full-length file) or refuses, and
  // then the item says so with the encoder's reason; it never hangs.
  const QString output = out_ + "/first.mp3";
  if (form.ItemStatus(0) == "Done!") {
    EXPECT_NEAR(TMediaInfoDll(output).GetLength(), 3000, 300);
  } else {
    EXPECT_EQ(form.ItemStatus(0), "Failed");
    EXPECT_FALSE(form.Files()->topLevelItem(0)->toolTip(colStatus).isEmpty());
    EXPECT_FALSE(QFile::exists(output));
  }
}
