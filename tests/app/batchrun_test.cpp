// The batch of the main window against a converter that the test finishes.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "app/application.h"
#include "app/batch.h"
#include "app/filelistview.h"
#include "app/mainform.h"
#include "engine/cmdline.h"
#include "platform/qt/shell.h"
#include "testutil.h"
#include "ui_mainform.h"

using namespace mevane;

namespace {

class FakeConverter : public TConverter {
 public:
  struct Job {
    std::string in, out, ffmpeg, profile;
    // The output file named in the profile.
    QString Output() const { return QString::fromStdString(SplitCommandLine(profile).back()); }
  };

  void DoConvert(const std::string& InFile, const std::string& OutFile, const std::string& FFmpegPath,
                 const std::string& Profile) override {
    EXPECT_FALSE(running) << "a second job started before the first ended";
    if (failToStart) throw Exception("Cannot start the job");
    jobs.push_back({InFile, OutFile, FFmpegPath, Profile});
    running = true;
  }
  void Cancel() override {
    if (running) cancelRequested = true;
  }
  bool Running() const override { return running; }
  bool LastJobCancelled() const override { return cancelled; }
  std::string LastErrorText() const override { return error; }

  // Ends the running job as the engine does: state first, then the event.
  void Finish(TConvertResult result, bool wasCancelled = false, const std::string& why = "") {
    ASSERT_TRUE(running);
    running = false;
    cancelled = wasCancelled;
    error = why;
    if (result == cError && OnError)
      OnError(this);
    else if (OnFinished)
      OnFinished(this, result);
  }
  void Progress(int AMin, int AMax, int ACur) {
    if (OnStatus) OnStatus(this, tpDownProgress, AMin, AMax, ACur);
  }

  std::vector<Job> jobs;
  bool running = false;
  bool cancelRequested = false;
  bool cancelled = false;
  bool failToStart = false;
  std::string error;
};

class BatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = Tmainform::SetConverterFactory([this] {
      auto fake = std::make_unique<FakeConverter>();
      fake_ = fake.get();
      return fake;
    });
    out_ = dir_.path() + "/out";
    QDir().mkpath(out_);
  }
  void TearDown() override {
    Tmainform::SetConverterFactory(std::move(previous_));
    AppConfig = config();
  }

  // A window with n listed sources, converting into out_.
  std::unique_ptr<Tmainform> Form(int n) {
    auto form = std::make_unique<Tmainform>(QStringList{});
    AppConfig.output = out_;
    for (int i = 0; i < n; ++i) form->addfile(test::Touch(dir_.path() + QString("/src/clip%1.avi").arg(i)));
    return form;
  }
  QStringList Statuses(const Tmainform& form) {
    QStringList s;
    for (int i = 0; i < form.ItemCount(); ++i) s << form.ItemStatus(i);
    return s;
  }

  test::CleanSettings clean_;
  test::ScriptedDialogs dialogs_;
  QTemporaryDir dir_;
  QString out_;
  FakeConverter* fake_ = nullptr;
  Tmainform::TConverterFactory previous_;
};

}  // namespace

TEST_F(BatchTest, ConvertsEveryItemInListOrder) {
  auto form = Form(3);
  form->Convert();
  EXPECT_TRUE(form->BatchRunning());
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(fake_->jobs.size(), static_cast<size_t>(i + 1));
    const FakeConverter::Job& job = fake_->jobs.back();
    EXPECT_EQ(QString::fromStdString(job.in), form->ItemPath(i));
    EXPECT_EQ(job.out, "out");
    EXPECT_EQ(QString::fromStdString(job.ffmpeg), EncoderPath());
    EXPECT_EQ(job.profile, "-acodec libmp3lame -ab 128k -ac 2 -ar 44100 " +
                               QuoteArgument((out_ + QString("/clip%1.mp3").arg(i)).toStdString()));
    EXPECT_EQ(form->ItemStatus(i), "Processing...");
    fake_->Finish(cOk);
    EXPECT_EQ(form->ItemStatus(i), "Done!");
  }
  EXPECT_FALSE(form->BatchRunning());
  EXPECT_TRUE(dialogs_.messages.empty());
}

TEST_F(BatchTest, FirstFailureEndsTheBatchAndRemovesItsPartialFile) {
  auto form = Form(3);
  form->Convert();
  fake_->Finish(cOk);
  fake_->Progress(0, 100, 40);
  EXPECT_EQ(form->Form()->ProgressBar->value(), 40);
  test::Touch(fake_->jobs.back().Output());  // what the encoder wrote before it failed
  fake_->Finish(cError, false, "Invalid data found when processing input\n");
  EXPECT_EQ(Statuses(*form), (QStringList{"Done!", "Failed", "Ready"}));
  EXPECT_EQ(form->Files()->topLevelItem(1)->toolTip(colStatus), "Invalid data found when processing input");
  EXPECT_FALSE(QFile::exists(fake_->jobs.back().Output()));
  EXPECT_EQ(form->Form()->ProgressBar->value(), 0);
  EXPECT_FALSE(form->BatchRunning());
  EXPECT_EQ(fake_->jobs.size(), 2u);
}

TEST_F(BatchTest, FailureKeepsAnExistingFileTheEncoderNeverTouched) {
  auto form = Form(1);
  AppConfig.askoverwrite = false;
  const QString existing = test::Touch(out_ + "/clip0.mp3");
  {
    QFile f(existing);
    f.open(QIODevice::WriteOnly);
    f.write("keep me");
  }
  form->Convert();
  fake_->Finish(cError, false, "could not start");
  EXPECT_TRUE(QFile::exists(existing));
  EXPECT_EQ(QFileInfo(existing).size(), 7);
}

TEST_F(BatchTest, AJobThatCannotStartEndsTheBatch) {
  auto form = Form(2);
  fake_->failToStart = true;
  EXPECT_THROW(form->Convert(), Exception);
  EXPECT_EQ(Statuses(*form), (QStringList{"Failed", "Ready"}));
  EXPECT_FALSE(form->BatchRunning());
  EXPECT_TRUE(form->close());
  // The next Convert starts afresh.
  fake_->failToStart = false;
  form->Convert();
  EXPECT_TRUE(form->BatchRunning());
  fake_->Finish(cOk);
  fake_->Finish(cOk);
  EXPECT_EQ(Statuses(*form), (QStringList{"Done!", "Done!"}));
}

TEST_F(BatchTest, StopDuringItemTwoOfFiveThenConvertStartsAgainAtTheTop) {
  auto form = Form(5);
  form->Convert();
  fake_->Finish(cOk);
  ASSERT_EQ(fake_->jobs.size(), 2u);
  test::Touch(fake_->jobs.back().Output());
  form->Cancel();
  EXPECT_TRUE(fake_->cancelRequested);
  fake_->Finish(cError, true);
  // A stopped item shows no success and leaves no truncated file.
  EXPECT_EQ(Statuses(*form), (QStringList{"Done!", "Ready", "Ready", "Ready", "Ready"}));
  EXPECT_FALSE(QFile::exists(fake_->jobs.back().Output()));
  EXPECT_FALSE(form->BatchRunning());
  EXPECT_EQ(fake_->jobs.size(), 2u);

  AppConfig.askoverwrite = false;
  form->Convert();
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(QString::fromStdString(fake_->jobs.back().in), form->ItemPath(i));
    fake_->Finish(cOk);
  }
  EXPECT_EQ(fake_->jobs.size(), 7u);
  EXPECT_EQ(Statuses(*form), (QStringList{"Done!", "Done!", "Done!", "Done!", "Done!"}));
}

TEST_F(BatchTest, StopAfterTheEncoderFinishedEndsTheBatchAfterThatItem) {
  auto form = Form(3);
  form->Convert();
  form->Cancel();
  fake_->Finish(cOk);  // the encoder was done before the stop reached it
  EXPECT_EQ(Statuses(*form), (QStringList{"Done!", "Ready", "Ready"}));
  EXPECT_FALSE(form->BatchRunning());
}

TEST_F(BatchTest, OverwriteQuestionWithItsThreeAnswers) {
  auto form = Form(3);
  AppConfig.askoverwrite = true;
  for (int i = 0; i < 3; ++i) test::Touch(out_ + QString("/clip%1.mp3").arg(i));
  const QString other = dir_.path() + "/elsewhere/picked.mp3";
  dialogs_.answers = {QMessageBox::Yes, QMessageBox::No, QMessageBox::No};
  form->Convert();
  // Yes: the existing file is converted over.
  ASSERT_EQ(fake_->jobs.size(), 1u);
  EXPECT_EQ(fake_->jobs[0].Output(), out_ + "/clip0.mp3");
  // No, then a name in the save dialog: that name is used.
  dialogs_.saveFile = other;
  fake_->Finish(cOk);
  ASSERT_EQ(fake_->jobs.size(), 2u);
  EXPECT_EQ(fake_->jobs[1].Output(), other);
  EXPECT_EQ(dialogs_.saveFolder, out_);
  EXPECT_EQ(dialogs_.saveFilter, "MP3 files (*.mp3)|*.mp3");
  EXPECT_EQ(dialogs_.saveExt, "mp3");
  // No, then the save dialog cancelled: the item is skipped, nothing touched.
  dialogs_.saveFile.clear();
  fake_->Finish(cOk);
  EXPECT_EQ(fake_->jobs.size(), 2u);
  EXPECT_EQ(Statuses(*form), (QStringList{"Done!", "Done!", "Ready"}));
  EXPECT_TRUE(QFile::exists(out_ + "/clip2.mp3"));
  EXPECT_FALSE(form->BatchRunning());
  ASSERT_EQ(dialogs_.messages.size(), 3u);
  EXPECT_EQ(dialogs_.messages[0].text, "This file already exists. Overwrite?");
  EXPECT_EQ(dialogs_.messages[0].caption, "Confirmation");
  EXPECT_EQ(dialogs_.messages[0].icon, QMessageBox::Question);
}

TEST_F(BatchTest, ExistingOutputIsOverwrittenWithoutAQuestionWhenAskingIsOff) {
  auto form = Form(1);
  AppConfig.askoverwrite = false;
  test::Touch(out_ + "/clip0.mp3");
  form->Convert();
  ASSERT_EQ(fake_->jobs.size(), 1u);
  EXPECT_TRUE(dialogs_.messages.empty());
}

TEST_F(BatchTest, SameBaseNameInTwoFoldersAsksBeforeTheSecondReplacesTheFirst) {
  auto form = std::make_unique<Tmainform>(QStringList{});
  AppConfig.output = out_;
  AppConfig.askoverwrite = false;
  form->addfile(test::Touch(dir_.path() + "/a/clip.avi"));
  form->addfile(test::Touch(dir_.path() + "/b/clip.mkv"));
  form->Convert();
  test::Touch(fake_->jobs[0].Output());
  dialogs_.answers = {QMessageBox::No};
  dialogs_.saveFile.clear();
  fake_->Finish(cOk);
  ASSERT_EQ(dialogs_.messages.size(), 1u);
  EXPECT_EQ(dialogs_.messages[0].text, "This file already exists. Overwrite?");
  EXPECT_EQ(fake_->jobs.size(), 1u);
  EXPECT_EQ(form->ItemStatus(1), "Ready");
}

TEST_F(BatchTest, AnAudioSourceIsNeverItsOwnOutput) {
  auto form = std::make_unique<Tmainform>(QStringList{});
  AppConfig.samefolder = true;
  const QString song = test::Touch(dir_.path() + "/music/song.mp3");
  form->addfile(song);
  form->addfile(test::Touch(dir_.path() + "/music/film.avi"));
  // The save dialog is offered straight away (no "overwrite" question);
  // picking the source again is refused as well.
  dialogs_.saveFile = song;
  form->Convert();
  EXPECT_TRUE(dialogs_.messages.empty());
  EXPECT_EQ(dialogs_.saveCalls, 1);
  ASSERT_EQ(fake_->jobs.size(), 1u);
  EXPECT_EQ(QString::fromStdString(fake_->jobs[0].in), dir_.path() + "/music/film.avi");
  EXPECT_EQ(fake_->jobs[0].Output(), dir_.path() + "/music/film.mp3");
  EXPECT_EQ(form->ItemStatus(0), "Ready");
}

TEST_F(BatchTest, ConvertChecksInOrder) {
  auto form = Form(0);
  AppConfig.output = dir_.path() + "/no such folder";
  form->Convert();
  AppConfig.output = out_;
  form->Convert();
  form->addfile(test::Touch(dir_.path() + "/x.avi"));
  form->Convert();
  form->Convert();
  ASSERT_EQ(dialogs_.messages.size(), 3u);
  EXPECT_EQ(dialogs_.messages[0].text, "Output folder does not exists! Please select another folder.");
  EXPECT_EQ(dialogs_.messages[0].caption, "Error!");
  EXPECT_EQ(dialogs_.messages[0].icon, QMessageBox::Critical);
  EXPECT_EQ(dialogs_.messages[1].text, "Conversion list is empty. Please add files before start conversion.");
  EXPECT_EQ(dialogs_.messages[1].caption, "Warning!");
  EXPECT_EQ(dialogs_.messages[2].text, "Conversion already started");
  EXPECT_EQ(dialogs_.messages[2].caption, "Operation in progress");
  EXPECT_EQ(fake_->jobs.size(), 1u);
  fake_->Finish(cOk);
}

TEST_F(BatchTest, SameFolderModeNeedsNoOutputFolder) {
  auto form = Form(1);
  AppConfig.samefolder = true;
  AppConfig.output = dir_.path() + "/no such folder";
  form->Convert();
  ASSERT_EQ(fake_->jobs.size(), 1u);
  EXPECT_EQ(fake_->jobs[0].Output(), dir_.path() + "/src/clip0.mp3");
}

TEST_F(BatchTest, AScanAloneIsNoRunningConversion) {
  for (int i = 0; i < 20; ++i) test::Touch(dir_.path() + QString("/scan/%1.avi").arg(i));
  auto form = Form(1);
  form->WMDropFiles({dir_.path() + "/scan"});
  ASSERT_TRUE(form->Scanning());
  form->Convert();
  ASSERT_EQ(dialogs_.messages.size(), 1u);
  EXPECT_EQ(dialogs_.messages[0].text, "Operation in progress. Please wait...");
  ASSERT_TRUE(test::WaitUntil([&] { return !form->Scanning(); }));
  form->Convert();
  EXPECT_EQ(fake_->jobs.size(), 1u);
  // A scan ending during the batch leaves the batch's state alone.
  form->WMDropFiles({dir_.path() + "/scan"});
  ASSERT_TRUE(test::WaitUntil([&] { return !form->Scanning(); }));
  EXPECT_TRUE(form->BatchRunning());
  EXPECT_TRUE(form->Busy());
  EXPECT_FALSE(form->close());
  form->Cancel();
  fake_->Finish(cError, true);
}

TEST_F(BatchTest, ProgressFollowsThePercentageWithinItsRange) {
  auto form = Form(1);
  form->Convert();
  QProgressBar* bar = form->Form()->ProgressBar;
  const struct {
    int max, cur, value, barMax;
  } cases[] = {{100, 20, 20, 100}, {100, 150, 100, 100}, {100, -3, 0, 100}, {0, 0, 0, 0}, {100, 60, 60, 100}};
  for (const auto& c : cases) {
    fake_->Progress(0, c.max, c.cur);
    EXPECT_EQ(bar->maximum(), c.barMax) << c.cur;
    if (c.barMax) {
      EXPECT_EQ(bar->value(), c.value) << c.cur;
    }
  }
  fake_->Finish(cOk);
  EXPECT_EQ(bar->value(), 0);
  EXPECT_EQ(bar->maximum(), 100);
}

TEST_F(BatchTest, UnattendedRunStartsTheBatchWithoutConvert) {
  const QString a = test::Touch(dir_.path() + "/cmd/a.avi");
  test::Touch(dir_.path() + "/cmd/inner/b.avi");
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(SettingsKey, true));
    reg.WriteString("output", out_.toStdString());
  }
  Tmainform form({"/AUTOMATE", a, dir_.path() + "/cmd/inner"});
  EXPECT_TRUE(form.automate);
  // The scan of the folder runs first; its end starts the batch.
  ASSERT_TRUE(test::WaitUntil([&] { return !fake_->jobs.empty(); }));
  EXPECT_EQ(form.ItemCount(), 2);
  fake_->Finish(cOk);
  fake_->Finish(cOk);
  EXPECT_EQ(Statuses(form), (QStringList{"Done!", "Done!"}));
  EXPECT_FALSE(form.BatchRunning());
}

TEST_F(BatchTest, AfterTheUnattendedIntakeTheUsersIntakesStartNothing) {
  const QString a = test::Touch(dir_.path() + "/cmd/a.avi");
  AppConfig.output = out_;
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(SettingsKey, true));
    reg.WriteString("output", out_.toStdString());
  }
  Tmainform form({"/AUTOMATE", a});
  ASSERT_EQ(fake_->jobs.size(), 1u);
  fake_->Finish(cOk);
  ASSERT_FALSE(form.BatchRunning());

  // A file dropped later is listed; no batch starts without Convert.
  form.WMDropFiles({test::Touch(dir_.path() + "/later/b.avi")});
  EXPECT_EQ(form.ItemCount(), 2);
  EXPECT_EQ(fake_->jobs.size(), 1u);
  EXPECT_FALSE(form.BatchRunning());
  // An intake that leaves the list empty does not end the program.
  form.Clear();
  form.WMDropFiles({test::Touch(dir_.path() + "/later/notes.txt")});
  EXPECT_FALSE(TApplication::Terminated());
  EXPECT_TRUE(dialogs_.messages.empty());
}

TEST_F(BatchTest, CommandsReachTheBatch) {
  auto form = Form(0);
  form->Form()->mnuConvert->trigger();  // F5
  ASSERT_EQ(dialogs_.messages.size(), 1u);
  EXPECT_EQ(dialogs_.messages[0].text, "Conversion list is empty. Please add files before start conversion.");

  dialogs_.directory = dir_.path() + "/picked";
  form->Form()->selectpath->click();  // Browse
  EXPECT_EQ(dialogs_.directoryCaption, "Select Directory");
  EXPECT_EQ(dialogs_.directoryStart, out_);
  EXPECT_EQ(AppConfig.output, dir_.path() + "/picked");
  EXPECT_EQ(form->Form()->pathedit->text(), dir_.path() + "/picked");
  dialogs_.directory.clear();
  form->Form()->selectpath->click();  // cancelled: nothing changes
  EXPECT_EQ(AppConfig.output, dir_.path() + "/picked");

  std::vector<QUrl> opened;
  const TShellOpener previous = SetShellOpener([&](const QUrl& url) {
    opened.push_back(url);
    return true;
  });
  form->Form()->pathedit->setText(out_);
  form->Form()->openfolder->click();  // Open Folder
  SetShellOpener(previous);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].toLocalFile(), out_);
}

TEST_F(BatchTest, RelativeNamesReachTheEncoderAsAbsoluteFiles) {
  struct CurrentFolder {
    const QString previous = QDir::currentPath();
    explicit CurrentFolder(const QString& folder) { QDir::setCurrent(folder); }
    ~CurrentFolder() { QDir::setCurrent(previous); }
  } inside(dir_.path());
  for (const char* name : {"-y.avi", "http:clip.avi"}) test::Touch(dir_.path() + "/" + name);
  Tmainform form(QStringList{"-y.avi", "http:clip.avi"});
  ASSERT_EQ(form.ItemCount(), 2);
  AppConfig.samefolder = true;
  form.Convert();
  for (const char* name : {"-y", "http:clip"}) {
    ASSERT_FALSE(fake_->jobs.empty());
    EXPECT_EQ(QString::fromStdString(fake_->jobs.back().in), dir_.path() + "/" + name + ".avi");
    EXPECT_EQ(fake_->jobs.back().Output(), dir_.path() + "/" + name + ".mp3");
    fake_->Finish(cOk);
  }
}
