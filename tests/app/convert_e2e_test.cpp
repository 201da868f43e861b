// The whole road with the real encoder: list, batch, engine, ffmpeg.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>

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
  const QString written = form.Batch().JobFile();
  ASSERT_FALSE(written.isEmpty());
  ASSERT_TRUE(test::WaitUntil([&] { return QFileInfo(written).size() > 0 || !form.BatchRunning(); }));
  form.Cancel();
  ASSERT_TRUE(BatchDone(form));
  EXPECT_NE(form.ItemStatus(0), "Done!");
  EXPECT_FALSE(QFile::exists(output));
  EXPECT_FALSE(QFile::exists(written));
}

// The disk fills up part-way through a job that may replace an existing
// file: the job fails and the file is still there, untouched.
TEST_F(ConvertEndToEnd, AJobFailingOnAFullDiskKeepsTheFileItWouldReplace) {
  const QString longClip = dir_.path() + "/src/long.avi";
  ASSERT_TRUE(test::MakeClip(longClip, 150, {"-c:v", "mpeg4", "-c:a", "mp3"}));
  const QString existing = out_ + "/long.mp3";
  {
    QFile f(existing);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("the old song");
  }
  Tmainform form(QStringList{});
  AppConfig.askoverwrite = false;
  form.addfile(longClip);
  // A file-size limit inherited by the encoder stands in for a small disk:
  // its first write past 256 KiB ends it (with SIGXFSZ, whose default
  // action it gets back).
  struct SizeLimit {
    rlimit previous{};
    void (*previousHandler)(int) = SIG_DFL;
    SizeLimit() {
      ::getrlimit(RLIMIT_FSIZE, &previous);
      previousHandler = ::signal(SIGXFSZ, SIG_IGN);
      const rlimit small{256 * 1024, previous.rlim_max};
      ::setrlimit(RLIMIT_FSIZE, &small);
    }
    ~SizeLimit() {
      ::setrlimit(RLIMIT_FSIZE, &previous);
      ::signal(SIGXFSZ, previousHandler);
    }
  };
  {
    const SizeLimit limit;
    form.Convert();
    ASSERT_TRUE(BatchDone(form));
  }
  EXPECT_EQ(form.ItemStatus(0), "Failed");
  QFile f(existing);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), "the old song");
  EXPECT_EQ(QDir(out_).entryList(QDir::Files | QDir::Hidden), QStringList{"long.mp3"});
}

// The disk fills up as the encoder writes its last data: it says so and
// exits with 0 all the same. The item fails and the file stays.
TEST_F(ConvertEndToEnd, AWriteFailureBehindExitCode0KeepsTheFileItWouldReplace) {
  const QString existing = out_ + "/first.mp3";
  {
    QFile f(existing);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("the old song");
  }
  // The encoder found on PATH writes at most 16 KiB, and a longer write
  // fails ("File too large") instead of ending it with a signal.
  const QString bin = dir_.path() + "/bin";
  QDir().mkpath(bin);
  {
    QFile wrapper(bin + "/ffmpeg");
    ASSERT_TRUE(wrapper.open(QIODevice::WriteOnly));
    wrapper.write("#!/bin/sh\ntrap '' XFSZ\nexec prlimit --fsize=16384 " +
                  QFile::encodeName(QStandardPaths::findExecutable("ffmpeg")) + " \"$@\"\n");
    wrapper.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  const QByteArray path = qgetenv("PATH");
  struct RestorePath {
    QByteArray path;
    ~RestorePath() { qputenv("PATH", path); }
  } restore{path};
  qputenv("PATH", QFile::encodeName(bin) + ":" + path);
  ASSERT_EQ(EncoderPath(), bin + "/ffmpeg");

  Tmainform form(QStringList{});
  AppConfig.askoverwrite = false;
  form.addfile(clips_[0]);
  form.Convert();
  ASSERT_TRUE(BatchDone(form));
  EXPECT_EQ(form.ItemStatus(0), "Failed");
  EXPECT_TRUE(form.Files()->topLevelItem(0)->toolTip(colStatus).contains("File too large"))
      << form.Files()->topLevelItem(0)->toolTip(colStatus).toStdString();
  QFile f(existing);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), "the old song");
  EXPECT_EQ(QDir(out_).entryList(QDir::Files | QDir::Hidden), QStringList{"first.mp3"});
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

// Names that read like the encoder's own lines ("Duration:", a progress
// line) steer nothing: the progress follows the clip's real length.
TEST_F(ConvertEndToEnd, NamesWithLineBreaksDoNotSteerTheProgress) {
  const QString folder = dir_.path() + "/out\nsize= time=99:00:00.00 bitrate= 1k";
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString clip = dir_.path() + "/src/clip\nDuration: 00:00:01.00, start: 0.\n.avi";
  ASSERT_TRUE(QFile::copy(clips_[0], clip));
  Tmainform form(QStringList{});
  AppConfig.output = folder;
  form.addfile(clip);
  form.Convert();
  ASSERT_TRUE(form.BatchRunning());
  std::vector<int> percents;
  TConverter* converter = form.Converter();
  const TConvertCallback shown = converter->OnStatus;
  converter->OnStatus = [&](TObject* Sender, TPortalStatus status, int AMin, int AMax, int ACur) {
    percents.push_back(ACur);
    shown(Sender, status, AMin, AMax, ACur);
  };
  ASSERT_TRUE(BatchDone(form));
  EXPECT_EQ(form.ItemStatus(0), "Done!");
  ASSERT_FALSE(percents.empty());
  EXPECT_LE(*std::max_element(percents.begin(), percents.end()), 110);
  const QString output = folder + "/clip\nDuration: 00:00:01.00, start: 0.\n.mp3";
  EXPECT_NEAR(TMediaInfoDll(output).GetLength(), 3000, 300);
}
